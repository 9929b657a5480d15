/*
 * Finds where the program's files lie and, for a packaged installation, builds each user's data
 * folders. DetectoInstalacion tells the layout from the executable's folder and fills Instalacion.
 * PreparoCarpetaUsuario takes that result, creates the owner-only folders, copies the settings'
 * template once, and links the shipped files and the window program into the user's program
 * folder.
 */
#include "base/Instalacion.h"

#include "base/ArchivoPrivado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quelnor {

namespace {

inline constexpr const char* kCarpetaPrograma = "Quelnor";
inline constexpr const char* kTablas = "SI010000.MDB";
inline constexpr const char* kConfiguracion = "Quelnor.ini";

bool HagoCarpeta(const QString& ruta, QString* error)
{
    // mkpath also succeeds when the folder already exists, so this runs on every start, and the
    // owner-only permissions are set again each time.
    if (!QDir().mkpath(ruta)) {
        if (error)
            *error = QStringLiteral("No se pudo crear la carpeta de datos %1.")
                         .arg(QDir::toNativeSeparators(ruta));
        return false;
    }
    // The folder holds the informants' data: no one else may list or enter it.
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner);
    return true;
}

// Makes enlace a link to destino unless it already is one; a regular file of the user's own
// under that name is kept.
bool Enlazo(const QString& destino, const QString& enlace, QString* error)
{
    const QFileInfo actual(enlace);
    if (actual.isSymLink()) {
        if (actual.symLinkTarget() == destino)
            return true;
        // A link pointing elsewhere is removed first, so that the new link can be made under the
        // same name.
        QFile::remove(enlace);
    } else if (actual.exists()) {
        return true;
    }
    if (!QFile::link(destino, enlace)) {
        if (error)
            *error = QStringLiteral("No se pudo preparar %1 en la carpeta de datos %2.")
                         .arg(QFileInfo(destino).fileName(),
                              QDir::toNativeSeparators(QFileInfo(enlace).absolutePath()));
        return false;
    }
    return true;
}

}  // namespace

QString CarpetaDatosUsuario()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(base).filePath(QString::fromLatin1(kCarpetaDatos));
}

Instalacion DetectoInstalacion(const QString& carpetaEjecutable, bool suiteEnEjecutable)
{
    Instalacion i;
    i.carpetaEjecutable = QDir(carpetaEjecutable).absolutePath();
    const QDir bin(i.carpetaEjecutable);
    const QString compartida = QDir::cleanPath(
        bin.absoluteFilePath(QStringLiteral("../share/") + QString::fromLatin1(kCarpetaDatos)));
    // Both checks must pass: /usr/bin counts as an installation only when
    // /usr/share/quelnor/SI010000.MDB is a file.
    if (bin.dirName() == QStringLiteral("bin") &&
        QFileInfo(QDir(compartida).filePath(QString::fromLatin1(kTablas))).isFile()) {
        i.instalado = true;
        i.carpetaCompartida = compartida;
        i.carpetaSuite = CarpetaDatosUsuario();
        i.carpetaPrograma = QDir(i.carpetaSuite).filePath(QString::fromLatin1(kCarpetaPrograma));
        return i;
    }
    // In a build tree, the suite's executable lies in the suite folder, with the program folder
    // Quelnor under it; any other executable lies in the program folder, whose parent is the suite
    // folder.
    if (suiteEnEjecutable) {
        i.carpetaSuite = i.carpetaEjecutable;
        i.carpetaPrograma = bin.filePath(QString::fromLatin1(kCarpetaPrograma));
    } else {
        i.carpetaPrograma = i.carpetaEjecutable;
        i.carpetaSuite = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("..")));
    }
    return i;
}

bool PreparoCarpetaUsuario(const Instalacion& i, QString* error)
{
    // A build tree already holds everything in place, so nothing is created there.
    if (!i.instalado)
        return true;
    if (!HagoCarpeta(i.carpetaSuite, error) || !HagoCarpeta(i.carpetaPrograma, error))
        return false;
    const QDir programa(i.carpetaPrograma);
    const QDir compartida(i.carpetaCompartida);

    const QString ini = programa.filePath(QString::fromLatin1(kConfiguracion));
    if (!QFileInfo::exists(ini)) {
        // The template is copied under a ".nuevo" name, made private and then renamed, so
        // Quelnor.ini only ever appears complete and owner-only; a temporary left over from an
        // interrupted start is removed first.
        const QString temporal = ini + QStringLiteral(".nuevo");
        QFile::remove(temporal);
        if (!QFile::copy(compartida.filePath(QString::fromLatin1(kConfiguracion)), temporal) ||
            !HagoPrivado(temporal) || !QFile::rename(temporal, ini)) {
            QFile::remove(temporal);
            // When a step failed but Quelnor.ini exists by now, that file is kept and the
            // preparation goes on.
            if (!QFileInfo::exists(ini)) {
                if (error)
                    *error = QStringLiteral("No se pudo crear la configuración %1.")
                                 .arg(QDir::toNativeSeparators(ini));
                return false;
            }
        }
    }
    // Every shipped file except the template is linked rather than copied, so an upgrade's files
    // are seen at the next start; the first link that fails stops the preparation with its reason.
    for (const QFileInfo& archivo : compartida.entryInfoList(QDir::Files)) {
        if (archivo.fileName() == QString::fromLatin1(kConfiguracion))
            continue;
        if (!Enlazo(archivo.absoluteFilePath(), programa.filePath(archivo.fileName()), error))
            return false;
    }
    // The window program under its name in a program folder: the suite starts it from there,
    // and the presentation file's closing record reads its date.
    return Enlazo(QDir(i.carpetaEjecutable).filePath(QString::fromLatin1(kEjecutableInstalado)),
                  programa.filePath(QStringLiteral("Quelnor")), error);
}

}  // namespace quelnor
