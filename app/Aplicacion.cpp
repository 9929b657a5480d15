#include "app/Aplicacion.h"

#include "db/Apertura.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <QLibraryInfo>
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

QString TextoAcercaDe(const QString& archivoPrograma)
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
           << kDireccionDesarrollo << kDepartamentoDesarrollo;
    return UnoLineas(lineas);
}

QString TextoMesaAyuda()
{
    return UnoLineas({QStringLiteral("Teléfono de la Mesa de Ayuda Kavrel"), QString(),
                      kTelefonoMesaAyuda,
                      QStringLiteral("Horario de atención de las consultas de lunes a viernes, "
                                     "de 08:00 a 19:00"),
                      QString(), QStringLiteral("Correo Electrónico: ") + kCorreoMesaAyuda});
}

bool MuestroBeta(const QString& version)
{
    return version.right(5).trimmed().toUpper() == QStringLiteral("BETA");
}

QUrl UrlAyuda(const QString& carpetaPrograma, int tema)
{
    QUrl url = QUrl::fromLocalFile(QDir(carpetaPrograma).absoluteFilePath(kArchivoAyuda));
    url.setFragment(QStringLiteral("tema%1").arg(tema));
    return url;
}

bool CargoTraduccionesQt(QCoreApplication& app)
{
    auto* traductor = new QTranslator(&app);
    if (!traductor->load(QStringLiteral("qtbase_es"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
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

    // Without a desktop (a bare X server, say) Qt names only the basic "hicolor" theme, which
    // has none of the buttons' icons; an installed theme that has them reads better than the
    // style's generic pictures.
    if (QIcon::fromTheme(QStringLiteral("list-add")).isNull()) {
        for (const QString& tema : {QStringLiteral("Adwaita"), QStringLiteral("breeze")}) {
            const QString anterior = QIcon::themeName();
            QIcon::setThemeName(tema);
            if (!QIcon::fromTheme(QStringLiteral("list-add")).isNull())
                break;
            QIcon::setThemeName(anterior);
        }
    }
}

}  // namespace quelnor
