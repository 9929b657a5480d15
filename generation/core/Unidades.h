#pragma once

// The drives the submission screen offers: the mounted file systems, each known by its
// mount point, and their kind, which decides what the screen lets the user do with them.
//
// The kind comes from the file-system type and the device's removable flag
// (/sys/class/block/<device>/removable, or its parent disk's): an ISO 9660 or UDF file
// system is a CD-ROM; tmpfs and ramfs are RAM disks; NFS, CIFS/SMB, SSHFS and the like are
// network drives; a device flagged removable is a removable drive; anything else with a
// device is a fixed drive; an unreadable answer is "other".
//
// Error contract: never throws; a drive that cannot be read is still listed, with
// `lista` false.

#include <QByteArray>
#include <QString>

#include <vector>

namespace quelnor::generacion {

enum class TipoUnidad { Removible, Fija, Red, CdRom, RamDisk, Otra };

struct Unidad {
    QString raiz;  // the mount point, ending in "/"
    TipoUnidad tipo = TipoUnidad::Otra;
    bool lista = true;  // mounted and readable
};

TipoUnidad ClasificoUnidad(const QByteArray& tipoSistemaArchivos, const QByteArray& dispositivo,
                           bool removible);

// The mounted file systems, by mount point in alphabetical order (files mounted on their own
// are left out).
std::vector<Unidad> LeoUnidades();

// The drive holding a folder: the one whose mount point is the longest leading part of the
// folder's path; -1 when none is.
int UnidadDe(const QString& carpeta, const std::vector<Unidad>& unidades);

}  // namespace quelnor::generacion
