/*
 * Lists the mounted file systems as drives, tells what kind each one is, and finds the drive that
 * holds a folder. LeoUnidades walks QStorageInfo's volumes and asks Removible for the device's
 * kernel removable flag and ClasificoUnidad for the kind. It then sorts the list by mount point
 * and drops repeats. UnidadDe matches a folder against that list by the longest mount-point
 * prefix.
 */
#include "generation/core/Unidades.h"

#include "generation/core/Soporte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace quelnor::generacion {

namespace {

// Answers false for anything that is not a /dev path. For a device path it resolves symlinks to
// the kernel's device name and reads the flag under /sys/class/block.
bool Removible(const QByteArray& dispositivo)
{
    if (!dispositivo.startsWith("/dev/"))
        return false;
    const QString nombre =
        QFileInfo(QFile::decodeName(dispositivo)).canonicalFilePath().section(u'/', -1);
    if (nombre.isEmpty())
        return false;
    // A partition's flag lives on its disk, one folder up.
    QString bloque = QFileInfo(QStringLiteral("/sys/class/block/") + nombre).canonicalFilePath();
    // At most two folders are tried: the device's own, then its parent. For a partition whose
    // folder has no removable file, the parent disk's folder is read instead.
    for (int i = 0; i < 2 && !bloque.isEmpty(); ++i) {
        QFile f(bloque + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
        bloque = QFileInfo(bloque).path();
    }
    return false;
}

}  // namespace

// The order of tests matters: the file-system type wins over the removable flag, so a UDF file
// system on a removable device is a CdRom. An empty type or device ends as Otra.
TipoUnidad ClasificoUnidad(const QByteArray& tipo, const QByteArray& dispositivo, bool removible)
{
    const QByteArray t = tipo.toLower();
    if (t == "iso9660" || t == "udf")
        return TipoUnidad::CdRom;
    if (t == "tmpfs" || t == "ramfs")
        return TipoUnidad::RamDisk;
    if (t.startsWith("nfs") || t == "cifs" || t == "smb3" || t == "smbfs" || t == "fuse.sshfs" ||
        t == "sshfs" || t == "9p" || t == "afs" || t == "ceph" || t == "davfs" || t == "fuse.davfs")
        return TipoUnidad::Red;
    if (removible)
        return TipoUnidad::Removible;
    if (!t.isEmpty() && !dispositivo.isEmpty())
        return TipoUnidad::Fija;
    return TipoUnidad::Otra;
}

std::vector<Unidad> LeoUnidades()
{
    std::vector<Unidad> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        // A file mounted on its own (a container's /etc/hosts) is no drive.
        if (!QFileInfo(s.rootPath()).isDir())
            continue;
        Unidad u;
        // The mount point keeps a trailing separator here, which UnidadDe's prefix test needs.
        u.raiz = ConSeparador(s.rootPath());
        u.tipo = ClasificoUnidad(s.fileSystemType(), s.device(), Removible(s.device()));
        u.lista = s.isValid() && s.isReady() && QFileInfo(u.raiz).isReadable();
        out.push_back(u);
    }
    // std::unique only drops adjacent repeats, so the sort must come first. That way one mount
    // point listed twice is kept once.
    std::sort(out.begin(), out.end(),
              [](const Unidad& a, const Unidad& b) { return a.raiz < b.raiz; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Unidad& a, const Unidad& b) { return a.raiz == b.raiz; }),
              out.end());
    return out;
}

int UnidadDe(const QString& carpeta, const std::vector<Unidad>& unidades)
{
    // Both paths end in a separator, so drive "/mnt/usb/" does not match folder "/mnt/usb2/x/".
    // For "/home/a/" with drives "/" and "/home/", both match and the longer "/home/" wins.
    const QString c = ConSeparador(QDir(carpeta).absolutePath());
    int mejor = -1;
    for (int i = 0; i < int(unidades.size()); ++i) {
        const QString& r = unidades[size_t(i)].raiz;
        if (c.startsWith(r) && (mejor < 0 || r.size() > unidades[size_t(mejor)].raiz.size()))
            mejor = i;
    }
    return mejor;
}

}  // namespace quelnor::generacion
