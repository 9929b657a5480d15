/*
 * Builds the window program's fixed texts (the compaction question, the about box and the
 * help-desk box), reads the help desk's entries from the settings file in the program folder,
 * decides whether the beta banner shows, and prepares the Qt application. LeoMesaAyuda fills a
 * MesaAyuda, and TextoAcercaDe and TextoMesaAyuda turn it into lines that UnoLineas joins with a
 * single newline. The compaction question alone joins its fragments with CR LF.
 */
#include "app/Aplicacion.h"

#include "db/Apertura.h"
#include "db/Configuracion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace quelnor {

QString UnoLineas(const QStringList& lineas) { return lineas.join(u'\n'); }

QString TextoConfirmacionCompactar()
{
    // Each fragment becomes its own line in the box. A fragment that ends in a space keeps that
    // space before the line break.
    return QStringList({QStringLiteral("Luego de compactar la base de datos el "),
                      QStringLiteral("sistema se cerrará."),
                      QStringLiteral("Este proceso puede demorar varios minutos, "),
                      QStringLiteral("dependiendo del tamaño de su Base de Datos "),
                      QStringLiteral("y las características de su equipo."),
                      QStringLiteral("¿Desea Ud. compactar ahora?")}).join(QStringLiteral("\r\n"));
}

QString TextoAcercaDe(const QString& archivoPrograma, const MesaAyuda& mesa)
{
    QStringList lineas{kTituloAplicacion + kVersionTexto};
    const QFileInfo programa(archivoPrograma);
    // The path is tested for emptiness before QFileInfo is asked, so a blank path skips both the
    // date line and the empty line after it.
    if (!archivoPrograma.isEmpty() && programa.isFile()) {
        // The format already yields exactly ten characters, so left(10) only caps the result.
        lineas << QStringLiteral("(Fecha compilación: ") +
                      programa.lastModified().toString(QStringLiteral("dd/MM/yyyy")).left(10) +
                      u')'
               << QString();
    }
    lineas << QStringLiteral("Desarrollado por") << QStringLiteral("Kavrel")
           << mesa.direccion << mesa.departamento;
    return UnoLineas(lineas);
}

MesaAyuda LeoMesaAyuda(const QString& carpetaPrograma)
{
    MesaAyuda mesa;
    const QString ini =
        QDir(carpetaPrograma).filePath(QString::fromLatin1(db::kArchivoConfiguracion));
    // A missing or unreadable file returns the defaults without opening QSettings.
    if (!QFileInfo(ini).isReadable())
        return mesa;
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("MesaAyuda"));
    // A missing key reads as an empty string. Because the value is trimmed first, a blank or
    // whitespace-only entry also keeps the field's default.
    auto leo = [&settings](const char* clave, QString& valor) {
        const QString leido = settings.value(QString::fromLatin1(clave)).toString().trimmed();
        if (!leido.isEmpty())
            valor = leido;
    };
    leo("Nombre", mesa.nombre);
    leo("Telefono", mesa.telefono);
    leo("Horario", mesa.horario);
    leo("Correo", mesa.correo);
    leo("Direccion", mesa.direccion);
    leo("Departamento", mesa.departamento);
    return mesa;
}

QString TextoMesaAyuda(const MesaAyuda& mesa)
{
    // The two empty strings become blank lines, one after the phone heading and one before the
    // e-mail line.
    return UnoLineas({QStringLiteral("Teléfono de la ") + mesa.nombre, QString(), mesa.telefono,
                      QStringLiteral("Horario de atención de las consultas ") + mesa.horario,
                      QString(), QStringLiteral("Correo Electrónico: ") + mesa.correo});
}

bool MuestroBeta(const QString& version)
{
    // Example: "2.1 Beta" gives " Beta", then "Beta", then "BETA", so the banner shows. A version
    // of five characters or fewer is compared whole, so "beta" alone also matches.
    return version.right(5).trimmed().toUpper() == QStringLiteral("BETA");
}

void PreparoAplicacion(QApplication& app)
{
    // Delegates to the general overload with this program's application name.
    PreparoAplicacion(app, QStringLiteral("Quelnor"));
}

}  // namespace quelnor
