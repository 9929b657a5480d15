/*
 * Maps errno values to the submission error numbers, builds the user's messages, compares folder
 * paths and copies the submission file. ConSeparador normalises the paths used by the comparisons,
 * the copy's target and the clean-up. The copy uses POSIX calls and writes to a temporary file
 * that is renamed over the target. It reports its own numbers, 53 and 57, when the source cannot
 * be opened or read; every other failure goes through ErrorDeSistema.
 */
#include "generation/core/Soporte.h"

#include "generation/core/TextosGeneracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quelnor::generacion {

namespace {

// Spanish texts for the errno values that fall outside groups 52, 61, 70 and 71; any other value
// falls back to strerror in the local encoding.
QString descripcionSistema(int errnum)
{
    switch (errnum) {
    case EISDIR:
        return QStringLiteral("Ya existe una carpeta con el nombre del archivo");
    case EEXIST:
        return QStringLiteral("El archivo ya existe");
    case EBUSY:
        return QStringLiteral("El dispositivo o el archivo está en uso");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Demasiados archivos abiertos");
    case ENOMEM:
        return QStringLiteral("No hay memoria suficiente");
    case ELOOP:
        return QStringLiteral("Demasiados vínculos simbólicos en la ruta");
    default:
        return QStringLiteral("Error del sistema: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}

// True only for a call that a signal interrupted, so the caller repeats it.
int reintento(ssize_t r)
{
    return r < 0 && errno == EINTR;
}

}  // namespace

// errno 0 gives ok(), and the #ifdef cases exist only where the platform defines those codes. A
// value outside the groups keeps its own errno as numero; for example, EMFILE gives numero EMFILE
// with "Demasiados archivos abiertos".
ErrorSoporte ErrorDeSistema(int errnum)
{
    switch (errnum) {
    case 0:
        return {};
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
#ifdef EUCLEAN
    case EUCLEAN:
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
#endif
        return {52, kError52};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {61, kError61};
    case EROFS:
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return {70, kError70};
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
    case ENOTCONN:
    case ESTALE:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return {71, kError71};
    default:
        return {errnum, descripcionSistema(errnum)};
    }
}

QString MensajeSoporte(const ErrorSoporte& error)
{
    switch (error.numero) {
    case 52:
        return kError52;
    case 61:
        return kError61;
    case 70:
        return kError70;
    case 71:
        return kError71;
    default:
        return error.descripcion + QStringLiteral(" (") + QString::number(error.numero) + u')';
    }
}

QString ConSeparador(const QString& carpeta)
{
    // cleanPath drops doubled and trailing separators, so "C:/Windows//" and "C:/Windows" both
    // become "C:/Windows/". "/" keeps its single separator.
    QString c = QDir::cleanPath(QDir::fromNativeSeparators(carpeta));
    if (!c.endsWith(u'/'))
        c.append(u'/');
    return c;
}

bool EsCarpetaSistema(const QString& destino, const QString& carpetaSistema)
{
    if (destino.trimmed().isEmpty() || carpetaSistema.trimmed().isEmpty())
        return false;
    return ConSeparador(destino).compare(ConSeparador(carpetaSistema), Qt::CaseInsensitive) == 0;
}

bool MismaCarpeta(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, and the comparison then falls
    // back to absolute paths. Unlike EsCarpetaSistema, that fallback is case-sensitive.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return ConSeparador(QDir(a).absolutePath()) == ConSeparador(QDir(b).absolutePath());
}

ErrorSoporte CopioSoporte(const QString& origen, const QString& carpetaDestino)
{
    const QByteArray desde = QFile::encodeName(origen);
    const QString destino = ConSeparador(carpetaDestino) + QFileInfo(origen).fileName();
    const QByteArray hacia = QFile::encodeName(destino);
    // The temporary file sits beside the target in the destination folder, so the final rename
    // stays within one file system and replaces the target in a single step.
    const QByteArray temporal = hacia + ".tmp";

    const int entrada = ::open(desde.constData(), O_RDONLY | O_CLOEXEC);
    if (entrada < 0) {
        const int e = errno;
        return {53, QStringLiteral("No se puede leer el archivo %1: %2")
                        .arg(QDir::toNativeSeparators(origen), descripcionSistema(e))};
    }
    // O_TRUNC overwrites a temporary file left by an earlier attempt, and 0600 applies when the
    // file is created.
    const int salida = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (salida < 0) {
        const int e = errno;
        ::close(entrada);
        return ErrorDeSistema(e);
    }
    // The copy holds the informant's data: owner-only whatever the umask, and also when a
    // temporary of an earlier attempt was there with another mode. A medium without owners
    // (a FAT drive) refuses the change, which is no reason to refuse the copy.
    ::fchmod(salida, S_IRUSR | S_IWUSR);

    int error = 0;
    bool errorLectura = false;
    // The source is read in 64 KiB chunks. The inner loop resumes at `hecho` after a short write
    // until the whole chunk is out.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t leidos;
        do
            leidos = ::read(entrada, buffer.data(), buffer.size());
        while (reintento(leidos));
        if (leidos < 0) {
            error = errno;
            errorLectura = true;
            break;
        }
        if (leidos == 0)
            break;
        ssize_t hecho = 0;
        while (hecho < leidos) {
            const ssize_t w = ::write(salida, buffer.data() + hecho, size_t(leidos - hecho));
            if (reintento(w))
                continue;
            if (w < 0) {
                error = errno;
                break;
            }
            hecho += w;
        }
        if (error)
            break;
    }
    // The data must be on the medium before the copy counts as made: a removable medium
    // reports a full or failing device only here.
    if (!error && ::fsync(salida) != 0 && errno != EINVAL)
        error = errno;
    // A close failure counts only when nothing failed before it, so the first error is the one
    // reported.
    if (::close(salida) != 0 && !error)
        error = errno;
    ::close(entrada);
    // The rename runs only after the write, sync and close all succeeded. On any error the
    // temporary file is unlinked, and an earlier target stays as it was.
    if (!error && ::rename(temporal.constData(), hacia.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporal.constData());
        // A failure to read the source is reported as 57 with the source's path instead of as a
        // medium error.
        if (errorLectura) {
            return {57, QStringLiteral("No se puede leer el archivo %1: %2")
                            .arg(QDir::toNativeSeparators(origen), descripcionSistema(error))};
        }
        return ErrorDeSistema(error);
    }
    return {};
}

void LimpioCarpetaSistema(const ContextoEjecucion& ctx, const QString& destino,
                          const QString& nombreSoporte)
{
    // Nothing is cleaned when the system folder is unknown, or when the destination is that
    // folder, because the files just copied there would be deleted.
    if (ctx.CarpetaWindows.isEmpty() || EsCarpetaSistema(destino, ctx.CarpetaWindows))
        return;
    for (const QString& nombre : {ctx.ArchivoPresentacion, nombreSoporte}) {
        // Plain file names only: nothing outside the system folder is ever touched.
        if (nombre.isEmpty() || nombre.contains(u'/') || nombre.contains(u'\\') ||
            nombre == QStringLiteral(".") || nombre == QStringLiteral(".."))
            continue;
        const QString ruta = ConSeparador(ctx.CarpetaWindows) + nombre;
        if (QFileInfo(ruta).isFile())
            QFile::remove(ruta);
    }
}

}  // namespace quelnor::generacion
