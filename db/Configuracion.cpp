#include "db/Configuracion.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quelnor::db {

std::optional<QString> LeoClaveBaseDatos(const QString& carpetaPrograma, QString* error)
{
    const QByteArray fromEnv = qgetenv(kVariableClave);
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);

    const QString ini = QDir(carpetaPrograma).filePath(QString::fromLatin1(kArchivoConfiguracion));
    if (QFileInfo(ini).isReadable()) {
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
