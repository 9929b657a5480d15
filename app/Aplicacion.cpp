#include "app/Aplicacion.h"

#include "db/Apertura.h"
#include "db/Configuracion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProxyStyle>
#include <QSettings>
#include <QStyle>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace quelnor {

QString UnoLineas(const QStringList& lineas) { return lineas.join(u'\n'); }

QString TextoConfirmacionCompactar()
{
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
    if (!archivoPrograma.isEmpty() && programa.isFile()) {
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
    if (!QFileInfo(ini).isReadable())
        return mesa;
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("MesaAyuda"));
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
    return UnoLineas({QStringLiteral("Teléfono de la ") + mesa.nombre, QString(), mesa.telefono,
                      QStringLiteral("Horario de atención de las consultas ") + mesa.horario,
                      QString(), QStringLiteral("Correo Electrónico: ") + mesa.correo});
}

bool MuestroBeta(const QString& version)
{
    return version.right(5).trimmed().toUpper() == QStringLiteral("BETA");
}

namespace {

// Qt's Spanish is that of Spain: its dialogs speak of "ficheros" where the program and its
// users say "archivos" ("Abrir Archivo" above "Nombre de fichero"). This translator answers
// with Qt's own texts in the program's words.
class TraduccionQt final : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool cargo()
    {
        return qt_.load(QStringLiteral("qtbase_es"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }

    QString translate(const char* contexto, const char* texto, const char* desambiguacion,
                      int n) const override
    {
        QString traducido = qt_.translate(contexto, texto, desambiguacion, n);
        traducido.replace(QStringLiteral("fichero"), QStringLiteral("archivo"));
        traducido.replace(QStringLiteral("Fichero"), QStringLiteral("Archivo"));
        traducido.replace(QStringLiteral("FICHERO"), QStringLiteral("ARCHIVO"));
        return traducido;
    }

    bool isEmpty() const override { return qt_.isEmpty(); }

private:
    QTranslator qt_;
};

}  // namespace

bool CargoTraduccionesQt(QCoreApplication& app)
{
    // Dates, numbers, sizes and the names of file types follow the default locale: the
    // program's own, whatever the session's language. The regional settings that decide the
    // decimal separator are read from the system locale, which this does not change.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    auto* traductor = new TraduccionQt(&app);
    if (!traductor->cargo()) {
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    return true;
}

namespace {

// Drop-down lists open as a scrolling list of a dozen entries below the combo, rather than
// the style's own popup over it, which for the 249 countries fills the whole screen height.
class EstiloQuelnor : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void PreparoAplicacion(QApplication& app)
{
    QApplication::setStyle(new EstiloQuelnor(QApplication::style()->name()));
    QCoreApplication::setApplicationName(QStringLiteral("Quelnor"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kavrel"));
    CargoTraduccionesQt(app);
}

}  // namespace quelnor
