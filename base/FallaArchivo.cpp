/*
 * Turns a failed open, read or write into a Spanish reason by checking the path on disk first (a
 * folder in its place, a missing folder or file, no permission) and only then the device's own
 * error code, so a reason from the disk's state is preferred over a generic one.
 */
#include "base/FallaArchivo.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

namespace quelnor {

QString MotivoFallaArchivo(const QFileDevice& archivo, const QString& ruta, bool escritura)
{
    const QFileInfo info(ruta);
    const QFileInfo carpeta(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("es una carpeta, no un archivo");
    if (!carpeta.exists())
        return QStringLiteral("la carpeta %1 no existe")
            .arg(QDir::toNativeSeparators(carpeta.filePath()));
    if (!escritura && !info.exists())
        return QStringLiteral("el archivo no existe");
    // For writing, a missing file is allowed but its folder must be writable; the message names
    // the file when it exists, otherwise the folder.
    if (escritura && (!carpeta.isWritable() || (info.exists() && !info.isWritable())))
        return QStringLiteral("no tiene permiso para escribir en %1")
            .arg(QDir::toNativeSeparators(info.exists() ? info.filePath() : carpeta.filePath()));
    if (!escritura && !info.isReadable())
        return QStringLiteral("no tiene permiso para leerlo");
    switch (archivo.error()) {
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError: {
        const QStorageInfo disco(carpeta.absoluteFilePath());
        // Less than 1024 × 1024 bytes free is read as a full disk; storage info that is not valid
        // skips both disk checks and gives the generic write failure.
        if (disco.isValid() && disco.bytesAvailable() < 1024 * 1024)
            return QStringLiteral("no queda espacio en el disco");
        if (disco.isValid() && disco.isReadOnly())
            return QStringLiteral("el disco es de sólo lectura");
        return QStringLiteral("falló la escritura en el disco");
    }
    case QFileDevice::ReadError:
        return QStringLiteral("falló la lectura del disco");
    case QFileDevice::OpenError:
        return escritura ? QStringLiteral("no se pudo crear el archivo")
                         : QStringLiteral("no se pudo abrir el archivo");
    default:
        return escritura ? QStringLiteral("falló la escritura del archivo")
                         : QStringLiteral("falló la lectura del archivo");
    }
}

}  // namespace quelnor
