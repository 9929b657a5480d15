#include "comun/PreparoAplicacion.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QStyle>
#include <QTranslator>

namespace quelnor {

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

void PreparoAplicacion(QApplication& app, const QString& nombre)
{
    QApplication::setStyle(new EstiloQuelnor(QApplication::style()->name()));
    QCoreApplication::setApplicationName(nombre);
    // The theme's icon when the package installed it, the built-in copy otherwise.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("quelnor"), QIcon(QStringLiteral(":/quelnor.svg"))));
    QCoreApplication::setOrganizationName(QStringLiteral("Kavrel"));
    CargoTraduccionesQt(app);
}

}  // namespace quelnor
