// Code combos filled from the real code-table database (SI010000.MDB built from the data
// folder, opened as the program opens it) and their drop-down lists widened.

#include "comun/RutinasComunes.h"
#include "db/Apertura.h"
#include "entry/ui/CombosCodigo.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quelnor;

namespace {

// Runs the entry screens' code queries through CargoCombo against the code-table database and
// checks the items it fills. It also checks how PosicionoCombo selects an item by its leading
// code, how a failed load leaves the combo, and what width AnchoCombo gives the drop-down. The
// program folder and its databases are built once in SetUpTestSuite and shared through static
// pointers, while SetUp gives each test a fresh screen holding one combo. Expected widths are
// measured with QFontMetrics of the screen's font, so they follow whatever font the platform
// supplies. s turns UTF-8 literals into QString so accented text compares exactly.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// The code queries of the entry screens, as they run on the code-table database.
const QString kConsultaPaises = s(
    "SELECT printf('%03d', Codigo) AS Cdgo, mayusculas(Descripcion) AS Deno FROM tblPais "
    "ORDER BY Codigo");
// The code is not padded here, so these items start with a single digit, as in 1-PERSONA FÍSICA.
const QString kConsultaTipoPersona =
    s("SELECT Codigo, mayusculas(Descripcion) AS Deno FROM tblTipoPersona ORDER BY Codigo");
// Codes are padded to two digits, which is why the second document is expected to start with 02-.
const QString kConsultaDocumentos = s(
    "SELECT printf('%02d', Codigo) AS Cdgo, mayusculas(Descripcion) AS Deno FROM tblDocumentos "
    "ORDER BY Codigo");

// Suite state is created once and deleted in TearDownTestSuite, with the databases deleted before
// the folder they were opened from; tablas() hands tests the code-table connection.
class CombosCodigo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        carpeta = new test::CarpetaPrueba();
        const QString programa = carpeta->ArmoCarpetaPrograma();
        // The local base is prepared before AbroBases, and both calls use the same program folder
        // and test key.
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        bases = new db::Bases(db::AbroBases(programa, test::kClavePrueba));
    }
    static void TearDownTestSuite()
    {
        delete bases;
        delete carpeta;
    }

    // Each test gets a new parent owned by the unique_ptr, and the layout and combo are its Qt
    // children. The combo's names mirror the residence-country field, so a test can confirm that
    // loading leaves the accessible name alone.
    void SetUp() override
    {
        pantalla = std::make_unique<QWidget>();
        auto* columna = new QVBoxLayout(pantalla.get());
        combo = new QComboBox(pantalla.get());
        combo->setObjectName(s("cmbPaisResidencia"));
        combo->setAccessibleName(s("País de Residencia"));
        columna->addWidget(combo);
    }

    db::Database& tablas() { return bases->tablas; }

    // Reads every item text in order, so whole lists can be compared at once.
    QStringList entradas() const
    {
        QStringList r;
        for (int i = 0; i < combo->count(); ++i)
            r << combo->itemText(i);
        return r;
    }

    // Inline statics let suite state live in the fixture; they are null outside the suite's
    // lifetime.
    static inline test::CarpetaPrueba* carpeta = nullptr;
    static inline db::Bases* bases = nullptr;
    std::unique_ptr<QWidget> pantalla;
    QComboBox* combo = nullptr;
};

TEST_F(CombosCodigo, CountriesAreCodeHyphenDescriptionInCodeOrder)
{
    CargoCombo(combo, tablas(), kConsultaPaises);
    const QStringList e = entradas();
    // The item count must equal the table's row count, so no row is dropped or repeated.
    EXPECT_EQ(e.size(), tablas().scalar(s("SELECT count(*) FROM tblPais")).toInt());
    EXPECT_TRUE(e.contains(s("032-ARGENTINA")));
    EXPECT_EQ(e.first(), s("004-AFGANISTÁN"));
    // Each item must be three digits, a hyphen and then a non-blank: printf supplies the digits
    // and CargoCombo joins the two columns with '-'.
    const QRegularExpression forma(s("^[0-9]{3}-\\S"));
    for (const QString& x : e)
        EXPECT_TRUE(forma.match(x).hasMatch()) << x.toStdString();
    // Zero padding makes text order match code order: "004" sorts before "032", whereas unpadded
    // "4" would sort after "32".
    QStringList ordenadas = e;
    ordenadas.sort();
    EXPECT_EQ(e, ordenadas);
    // Nothing chosen yet, and the screens take the code back from the first characters.
    EXPECT_EQ(combo->currentIndex(), -1);
    // Given "032" and a length of 3, this selects the item whose leading characters are that code.
    PosicionoCombo(combo, s("032"), 3);
    EXPECT_EQ(combo->currentText(), s("032-ARGENTINA"));
    EXPECT_EQ(combo->accessibleName(), s("País de Residencia"));
}

TEST_F(CombosCodigo, DescriptionsAreInCapitalsAccentsIncluded)
{
    CargoCombo(combo, tablas(), kConsultaTipoPersona);
    // The expected items keep accents in capitals (Í), so the mayusculas uppercasing must cover
    // accented letters as well.
    EXPECT_EQ(entradas(), QStringList({s("1-PERSONA FÍSICA"), s("2-PERSONA JURÍDICA"),
                                       s("3-OTRAS ENTIDADES SIN PERSONERÍA JURÍDICA")}));
    // Reloading the same combo replaces its earlier items, so index 1 is the second document row.
    CargoCombo(combo, tablas(), kConsultaDocumentos);
    EXPECT_EQ(combo->itemText(1), s("02-CÉDULA DE IDENTIDAD DEL PAÍS DE RESIDENCIA"));
}

TEST_F(CombosCodigo, OneColumnGivesBareValuesAndFurtherColumnsAreIgnored)
{
    CargoCombo(combo, tablas(), s("SELECT Codigo FROM tblTipoMoneda ORDER BY Codigo"));
    EXPECT_TRUE(entradas().contains(s("PES")));
    // With a single column each item is the bare value, so no hyphen appears in any item.
    EXPECT_FALSE(entradas().join(QString()).contains(u'-'));

    // A third column is ignored, and without mayusculas the description keeps its stored case.
    CargoCombo(combo, tablas(),
               s("SELECT Codigo, Descripcion, 'extra' FROM tblTipoPersona ORDER BY Codigo"));
    EXPECT_EQ(combo->itemText(0), s("1-Persona física"));
}

TEST_F(CombosCodigo, ValuesAreBoundNeverSpliced)
{
    // The placeholder is bound to "99", so the WHERE clause yields exactly one row.
    CargoCombo(combo, tablas(), s("SELECT Codigo, Descripcion FROM tblTipoEntidad WHERE Codigo = ?"),
               {s("99")});
    ASSERT_EQ(combo->count(), 1);
    EXPECT_TRUE(combo->itemText(0).startsWith(s("99-")));

    // Values containing quotes come back verbatim, joined by '-'. Had they been spliced into the
    // SQL text, the query would have broken or changed its meaning.
    CargoCombo(combo, tablas(), s("SELECT ?, ?"), {s("O'Brien"), s("x' OR '1'='1")});
    EXPECT_EQ(entradas(), QStringList{s("O'Brien-x' OR '1'='1")});
}

TEST_F(CombosCodigo, FailuresLeaveTheComboEmptyAndAreReported)
{
    CargoCombo(combo, tablas(), kConsultaTipoPersona);
    ASSERT_EQ(combo->count(), 3);
    try {
        // A bound code that matches no row is reported as an error rather than returned as an
        // empty list.
        CargoCombo(combo, tablas(), s("SELECT Codigo, Descripcion FROM tblPais WHERE Codigo = ?"),
                   {s("ZZZ")});
        FAIL() << "an empty code query must be reported";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), kSinRegistroActual);
        EXPECT_EQ(e.message(), kTextoSinRegistroActual);
    }
    // The combo held three items before the call and is empty after it: a failed load still clears
    // it.
    EXPECT_EQ(combo->count(), 0);

    CargoCombo(combo, tablas(), kConsultaTipoPersona);
    // A query on a missing table throws the same exception type and also leaves the combo empty.
    EXPECT_THROW(CargoCombo(combo, tablas(), s("SELECT Codigo FROM tblNoExiste")), db::DbError);
    EXPECT_EQ(combo->count(), 0);
}

TEST_F(CombosCodigo, ShortListIsWidenedToWidestEntryPlusTwelve)
{
    CargoCombo(combo, tablas(), kConsultaTipoPersona);
    // The 60-pixel fixed width is narrower than the items, so the expected result cannot come from
    // the combo's own width.
    combo->setFixedWidth(60);
    const QFontMetrics medida(pantalla->font());
    int mayor = 0;
    // Recomputes the widest item with the screen font; both the returned width and the view's
    // minimum width must equal that value plus 12.
    for (const QString& x : entradas())
        mayor = std::max(mayor, medida.horizontalAdvance(x));
    EXPECT_EQ(AnchoCombo(combo, pantalla.get()), mayor + 12);
    EXPECT_EQ(combo->view()->minimumWidth(), mayor + 12);
}

TEST_F(CombosCodigo, LongListShowsItsWidestEntryWholeBesideTheScrollBar)
{
    CargoCombo(combo, tablas(), kConsultaPaises);
    combo->setFixedWidth(80);
    const QFontMetrics medida(pantalla->font());
    int mayor = 0;
    int fila = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const int ancho = medida.horizontalAdvance(combo->itemText(i));
        if (ancho > mayor) {
            mayor = ancho;
            fila = i;
        }
    }
    const int ancho = AnchoCombo(combo, pantalla.get());
    // Only a lower bound is checked here, because a long list also needs room for its scroll bar;
    // the fit is checked below once the popup is shown.
    EXPECT_GE(ancho, mayor + 12);

    // The real viewport width is known only after the screen and the popup window have been
    // exposed.
    pantalla->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pantalla.get()));
    combo->showPopup();
    QAbstractItemView* lista = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista->window()));
    const QModelIndex widest = lista->model()->index(fila, 0);
    // The viewport excludes the scroll bar, and it must still fit the size hint of the widest row.
    EXPECT_GE(lista->viewport()->width(), lista->sizeHintForIndex(widest).width());
    combo->hidePopup();
}

TEST_F(CombosCodigo, EmptyComboGetsTheMarginOnly)
{
    // With no items and a null screen the call still succeeds and returns only the margin.
    EXPECT_EQ(AnchoCombo(combo, nullptr), 12);
}

}  // namespace

// QApplication is created first because the fixtures build widgets and measure fonts.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
