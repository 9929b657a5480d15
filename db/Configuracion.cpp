#include "db/Configuracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace quelnor::db {

std::optional<QString> LeoClaveBaseDatos(const QString& carpetaPrograma, QString* error)
{
    const QByteArray fromEnv = qgetenv(kVariableClave);
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);

    const QString ini = QDir(carpetaPrograma).filePath(QString::fromLatin1(kArchivoConfiguracion));
    if (QFileInfo(ini).isReadable()) {
        // The file holds the password of every database: one that other users may read (laid
        // out by an earlier version, or copied in) is made owner-only. Not being able to change
        // it (a read-only disk, another owner) does not stop the reading.
        const QByteArray nombre = QFile::encodeName(ini);
        struct stat estado {};
        if (::stat(nombre.constData(), &estado) == 0 && (estado.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            ::chmod(nombre.constData(), estado.st_mode & S_IRWXU);
        QSettings settings(ini, QSettings::IniFormat);
        const QString clave = settings.value(QStringLiteral("BaseDatos/Clave")).toString();
        if (!clave.isEmpty())
            return clave;
    }
    if (error) {
        *error = QStringLiteral("No se encontró la clave de la base de datos: falta la entrada "
                                "Clave del grupo [BaseDatos] en %1.")
                     .arg(QDir::toNativeSeparators(ini));
    }
    return std::nullopt;
}

}  // namespace quelnor::db
