// Field behaviours of the entry screens: the amount key filter and the normalising on
// leaving as tables over a text, its caret and selection, in the one notation amounts are
// typed in ("1.234,56", whatever the system's locale); then real line edits driven by keys
// offscreen.

#include "entry/ui/CamposEntrada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace quelnor;

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// "12|,5" has the caret after "12"; "1[2,5]" has "2,5" selected (caret at its end).
EstadoCampo Estado(const QString& marcado)
{
    EstadoCampo e;
    QString t = marcado;
    // A '[' in the marked text means a selection; without one, the single '|' marks the caret.
    const int abre = int(t.indexOf(u'['));
    if (abre >= 0) {
        const int cierra = int(t.indexOf(u']'));
        e.inicioSeleccion = abre;
        // For "1[2,]50": abre is 1 and cierra is 4, so the selection starts at 1 and spans 2
        // characters, "2,".
        e.largoSeleccion = cierra - abre - 1;
        // The ']' is removed before the '[' so that abre still points at the same place. After
        // both removals the caret sits at cierra - 1, the selection's end: 3 in "12,50".
        t.remove(cierra, 1);
        t.remove(abre, 1);
        e.cursor = cierra - 1;
    } else {
        // The caret is wherever the '|' stood, for example 2 in "12|,5", and the mark is then
        // dropped from the text.
        e.cursor = int(t.indexOf(u'|'));
        t.remove(e.cursor, 1);
    }
    e.texto = t;
    return e;
}

// This undoes Estado for a caret only: it writes '|' at the caret so results compare as marked
// strings. For example, "12" with caret 2 gives "12|".
QString Marcado(const QString& texto, int cursor)
{
    QString t = texto;
    t.insert(cursor, u'|');
    return t;
}

// ------------------------------------------------------------------------ FiltroImporte

struct CasoFiltro {
    // This is the label SCOPED_TRACE reports when the case fails.
    const char* nombre;
    const char* antes;   // text with caret or selection marks
    const char* teclas;  // "\b" Backspace, "\x7f" Delete
    const char* despues; // text with the caret mark
};

// Each case starts from `antes`, feeds the keys of `teclas` one by one through the filter with two
// decimals, and compares the final text and caret with `despues`.
const CasoFiltro kCasosFiltro[] = {
    {"the keypad's dot stays as typed (twelve and a half until the field is left)", "|",
     "12.5", "12.5|"},
    {"grouping dots and the comma go in as written", "|", "1.234.567,89", "1.234.567,89|"},
    {"after a dot and one or two digits neither mark goes in", "12.5|", ",.", "12.5|"},
    {"13 integer digits grouped, then the comma and two decimals", "|",
     "9.999.999.999.999,999", "9.999.999.999.999,99|"},
    {"a 14th integer digit is discarded among the groups", "9.999.999.999.999|", "9",
     "9.999.999.999.999|"},
    {"no dot after the comma", "1.234,5|", ".", "1.234,5|"},
    {"a second separator is discarded, either key", "12,5|", ",.", "12,5|"},
    {"two decimals, the third discarded", "|", "12,509", "12,50|"},
    {"decimals complete: a digit in the integer part is discarded", "1|2,50", "3", "1|2,50"},
    {"decimals not complete: a digit in the integer part goes in", "1|2,5", "3", "13|2,5"},
    {"13 integer digits, the 14th discarded", "|", "12345678901234", "1234567890123|"},
    {"after 13 integer digits the separator and two decimals follow", "1234567890123|",
     ",456", "1234567890123,45|"},
    {"no digit into a full integer part before the separator", "123456789012|3,4", "5",
     "123456789012|3,4"},
    {"minus discarded at the start", "|", "-", "|"},
    {"minus discarded after digits", "12|", "-5", "125|"},
    {"letters, blanks and signs discarded", "12|", "a +e$", "12|"},
    {"a whole selection is replaced by the digit", "[12,50]", "7", "7|"},
    {"a partial selection replaces the whole text", "1[2,]50", "7", "7|"},
    {"a letter on a selection clears and is discarded", "[12,50]", "x", "|"},
    {"the separator key on a selection clears and goes in", "[12,50]", ",", ",|"},
    {"the dot key on a selection clears and goes in", "[12,50]", ".", ".|"},
    {"Backspace on a grouping dot", "1.|234,56", "\b", "1|234,56"},
    {"Backspace on a selection clears everything", "1[2],50", "\b", "|"},
    {"Backspace erases the character before the caret", "12,5|", "\b\b", "12|"},
    {"Backspace at the start does nothing", "|12", "\b", "|12"},
    {"Backspace joining more than 13 integer digits is refused", "1234567890123,|45", "\b",
     "1234567890123,|45"},
    {"Backspace on the separator when the digits fit", "12,|45", "\b", "12|45"},
    {"Delete erases the character after the caret", "1|2,5", "\x7f", "1|,5"},
    {"Delete removing the separator past 13 digits is refused", "1234567890123|,45", "\x7f",
     "1234567890123|,45"},
    {"Delete on a selection removes only the selection", "1[2],50", "\x7f", "1|,50"},
    {"separator inside the digits when two or fewer follow", "1|23", ",", "1,|23"},
    {"separator refused when more than two digits would follow", "1|234", ",", "1|234"},
};

TEST(FiltroImporteTabla, KeySequences)
{
    for (const CasoFiltro& c : kCasosFiltro) {
        SCOPED_TRACE(c.nombre);
        EstadoCampo e = Estado(s(c.antes));
        // Each QChar of `teclas` is one key, so "\b" and "\x7f" reach the filter as Backspace and
        // Delete.
        for (QChar tecla : s(c.teclas)) {
            const ResultadoTecla r = FiltroImporte(e, tecla, 2);
            // The state is rebuilt from the filter's text and caret only, with the other two
            // fields zero, so each following key works on the result just produced.
            e = EstadoCampo{r.texto, r.cursor, 0, 0};
        }
        EXPECT_EQ(Marcado(e.texto, e.cursor), s(c.despues));
    }
}

TEST(FiltroImporteTabla, TellsWhetherTheKeyWentIn)
{
    // aceptada tells whether the key itself went in: a digit after "12" does, a minus does not.
    EXPECT_TRUE(FiltroImporte(Estado(s("12|")), u'3', 2).aceptada);
    EXPECT_FALSE(FiltroImporte(Estado(s("12|")), u'-', 2).aceptada);
    // The selection was cleared, but the letter itself did not go in.
    const ResultadoTecla r = FiltroImporte(Estado(s("[12]")), u'x', 2);
    EXPECT_FALSE(r.aceptada);
    EXPECT_EQ(r.texto, QString());
}

TEST(FiltroImporte, LimitsFollowTheFieldLengthAndDecimals)
{
    // Without decimals a 16-character field takes 15 integer digits and no decimal digit.
    EstadoCampo e = Estado(s("|"));
    // With zero decimals the 16th digit is discarded. The comma still goes in and the 7 after it
    // is discarded, which leaves 15 digits and the comma.
    for (QChar tecla : s("1234567890123456,7")) {
        const ResultadoTecla r = FiltroImporte(e, tecla, 0);
        e = EstadoCampo{r.texto, r.cursor, 0, 0};
    }
    EXPECT_EQ(e.texto, s("123456789012345,"));
}

// ----------------------------------------------------------------------- NormalizoTexto

struct CasoNormalizo {
    const char* texto;
    // This is the number of decimals as text. In the table, "", "x" and "00" all give none, so
    // 12,5 becomes 13.
    const char* decimales;
    // As the rows show, kinds 1 and 0 format an amount, 2 upper-cases a text and 3 returns it
    // unchanged.
    int tipo;
    const char* resultado;
};

// A dot followed by exactly three digits groups, so "1.234" is 1.234,00, while one or two digits
// make it the decimal mark, as in "12.34". Digits past the decimals round half up, so "12,345"
// gives 12,35. A text that cannot be read, or a mix like "1,234.5", gives zero. A result that
// rounds to zero loses its minus, as with "-0,001".
const CasoNormalizo kCasosImporte[] = {
    {"", "2", 1, "0,00"},
    {"   ", "2", 1, "0,00"},
    {"abc", "2", 1, "0,00"},
    {",", "2", 1, "0,00"},
    {"1,2,3", "2", 1, "0,00"},
    {"12,5", "2", 1, "12,50"},
    {"12", "2", 1, "12,00"},
    {",5", "2", 1, "0,50"},
    {"5,", "2", 1, "5,00"},
    {"007", "2", 1, "7,00"},
    {" 7 ", "2", 1, "7,00"},
    {"1.234,5", "2", 1, "1.234,50"},
    {"1234,56", "2", 1, "1.234,56"},
    {"1.234,56", "2", 1, "1.234,56"},
    {"12.5", "2", 1, "12,50"},
    {"12.34", "2", 1, "12,34"},
    {"1.234", "2", 1, "1.234,00"},
    {"1.234.5", "2", 1, "1.234,50"},
    {"1.234.567", "2", 1, "1.234.567,00"},
    {"1,234.5", "2", 1, "0,00"},
    {"12,344", "2", 1, "12,34"},
    {"12,345", "2", 1, "12,35"},
    {"0,005", "2", 1, "0,01"},
    {"9999999999999,995", "2", 1, "10.000.000.000.000,00"},
    {"1234567890123,45", "2", 1, "1.234.567.890.123,45"},
    {"-1234,5", "2", 1, "-1.234,50"},
    {"-1,005", "2", 1, "-1,01"},
    {"-0,001", "2", 1, "0,00"},
    {"12,5", "3", 1, "12,500"},
    {"1234,4", "0", 1, "1.234"},
    {"12,5", "0", 1, "13"},
    {"12,4", "", 1, "12"},
    {"12,5", "x", 1, "13"},
    {"12,5", "00", 1, "13"},
    {"12,5", "2", 0, "12,50"},
};

TEST(NormalizoImporteTabla, Amounts)
{
    for (const CasoNormalizo& c : kCasosImporte) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NormalizoTexto(s(c.texto), s(c.decimales), c.tipo),
                  s(c.resultado));
    }
}

TEST(NormalizoImporteTabla, AmountsReadFromTheDatabase)
{
    // Values read from the database use the same notation. Halves round up even where the double
    // lies just below them, as 1.005 and 999.995 show, and 0.1 + 0.2 prints 0,30.
    EXPECT_EQ(FormatoImporte(0), s("0,00"));
    EXPECT_EQ(FormatoImporte(1500), s("1.500,00"));
    EXPECT_EQ(FormatoImporte(1234.5), s("1.234,50"));
    EXPECT_EQ(FormatoImporte(-1000.37), s("-1.000,37"));
    EXPECT_EQ(FormatoImporte(999.995), s("1.000,00"));
    EXPECT_EQ(FormatoImporte(1.005), s("1,01"));
    EXPECT_EQ(FormatoImporte(1234567890123.45), s("1.234.567.890.123,45"));
    // FormatoCentavos takes whole cents: 31670550 is 316705.50, and -5 keeps its sign as -0,05.
    EXPECT_EQ(FormatoCentavos(31670550), s("316.705,50"));
    EXPECT_EQ(FormatoCentavos(-5), s("-0,05"));
    EXPECT_EQ(FormatoEntero(1234567), s("1.234.567"));
    EXPECT_EQ(FormatoImporte(0.1 + 0.2), s("0,30"));
}

TEST(NormalizoTexto, TextsBecomeCapitalsKeepingBlanksAndLength)
{
    // Kind 2 only upper-cases. Blanks at either end stay and each character maps to one character,
    // so the length never changes; kind 3 returns the text as given.
    const CasoNormalizo casos[] = {
        {"", "", 2, ""},
        {"   ", "", 2, "   "},
        {"  hola mundo  ", "", 2, "  HOLA MUNDO  "},
        {"peña ñandú çà", "", 2, "PEÑA ÑANDÚ ÇÀ"},
        {"straße", "", 2, "STRAßE"},        // no "SS": the length is kept
        {"5µm", "", 2, "5µM"},             // the capital mu has no Windows-1252 byte
        {"o'brien", "", 2, "O'BRIEN"},
        {"sin cambio", "", 3, "sin cambio"},
    };
    for (const CasoNormalizo& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NormalizoTexto(s(c.texto), s(c.decimales), c.tipo), s(c.resultado));
    }
}

// ------------------------------------------------------------------ Real line edits

class CamposEnPantalla : public ::testing::Test {
protected:
    // The layout and both line edits are children of pantalla, so deleting it through the
    // unique_ptr frees them, and the raw pointers need no delete.
    void SetUp() override
    {
        pantalla = std::make_unique<QWidget>();
        auto* fila = new QHBoxLayout(pantalla.get());
        txtMonto = new QLineEdit(pantalla.get());
        txtMonto->setObjectName(s("txtMonto"));
        txtMonto->setAccessibleName(s("Monto en Pesos"));
        txtDeno = new QLineEdit(pantalla.get());
        txtDeno->setObjectName(s("txtDeno"));
        txtDeno->setAccessibleName(s("Denominación"));
        fila->addWidget(txtMonto);
        fila->addWidget(txtDeno);
        // The amount field's leaving step only counts its calls, so a test can check that it ran
        // once per leave. The text field's step records the text it sees, to show that
        // upper-casing came first.
        ConfiguroCampoImporte(txtMonto, 2, [this] { ++salidasMonto; });
        ConfiguroCampoTexto(txtDeno, [this] { textoAlSalir = txtDeno->text(); });
        pantalla->show();
        pantalla->activateWindow();
        // The window must be active, offscreen too, before focus changes and key clicks reach the
        // fields; the test stops here otherwise.
        ASSERT_TRUE(QTest::qWaitForWindowActive(pantalla.get()));
    }

    QString n(const char* texto) { return s(texto); }

    // The field gets the focus from the other one (the window gave it to the first field
    // when it was activated).
    void entroEn(QLineEdit* campo)
    {
        // When the field already has the focus it is moved away first, so every entry makes a
        // fresh focus-in, which is what selects the amount.
        if (campo->hasFocus())
            (campo == txtMonto ? txtDeno : txtMonto)->setFocus(Qt::OtherFocusReason);
        campo->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(campo->hasFocus());
    }
    // Tab moves the focus to the other field, and that is the leaving that normalises the text and
    // runs the field's step.
    void salgo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    // Typing that may hold letters outside ASCII, which QTest::keyClicks cannot map to keys.
    void escribo(QWidget* w, const QString& texto)
    {
        // Each character is sent as its own key event that carries the text but no key code.
        for (QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    std::unique_ptr<QWidget> pantalla;
    QLineEdit* txtMonto = nullptr;
    QLineEdit* txtDeno = nullptr;
    int salidasMonto = 0;
    QString textoAlSalir;
};

TEST_F(CamposEnPantalla, AmountFieldIsSetUpAsAnAmount)
{
    EXPECT_EQ(txtMonto->maxLength(), 20);  // 13 digits, 4 grouping dots, the comma, 2 decimals
    EXPECT_TRUE(txtMonto->alignment() & Qt::AlignRight);
    EXPECT_EQ(txtMonto->accessibleName(), s("Monto en Pesos"));
}

TEST_F(CamposEnPantalla, FocusSelectsAndTheFirstDigitReplacesTheAmount)
{
    txtMonto->setText(n("45,00"));
    entroEn(txtMonto);
    // Entering selects the whole amount, so the first digit replaces "45,00".
    EXPECT_EQ(txtMonto->selectedText(), n("45,00"));
    QTest::keyClicks(txtMonto, s("12.5"));
    EXPECT_EQ(txtMonto->text(), n("12.5"));
    // After a dot and one digit neither mark goes in, so only the 9 is added.
    QTest::keyClicks(txtMonto, s(",.9"));
    EXPECT_EQ(txtMonto->text(), n("12.59"));
    QTest::keyClick(txtMonto, Qt::Key_Backspace);
    const int salidas = salidasMonto;
    // Backspace dropped the 9. Leaving turns "12.5" into 12,50, runs the leaving step exactly once
    // and moves the focus to the text field.
    salgo();
    EXPECT_EQ(txtMonto->text(), n("12,50"));
    EXPECT_EQ(salidasMonto, salidas + 1);
    EXPECT_TRUE(txtDeno->hasFocus());
}

TEST_F(CamposEnPantalla, LetterOnTheSelectedAmountClearsItAndLeavingShowsZero)
{
    txtMonto->setText(n("45,00"));
    entroEn(txtMonto);
    // A letter on the selection clears it without going in, and leaving then shows the empty
    // amount as 0,00.
    QTest::keyClick(txtMonto, Qt::Key_A);
    EXPECT_EQ(txtMonto->text(), QString());
    salgo();
    EXPECT_EQ(txtMonto->text(), n("0,00"));
}

TEST_F(CamposEnPantalla, FourteenthDigitDiscardedThenSeparatorAndDecimals)
{
    entroEn(txtMonto);
    QTest::keyClicks(txtMonto, s("99999999999999"));
    EXPECT_EQ(txtMonto->text(), s("9999999999999"));
    // The dot goes in as the separator and the third decimal is discarded.
    QTest::keyClicks(txtMonto, s(".999"));
    EXPECT_EQ(txtMonto->text(), s("9999999999999.99"));
    // With the caret back in the integer part nothing more goes in.
    QTest::keyClick(txtMonto, Qt::Key_Home);
    QTest::keyClicks(txtMonto, s("1-"));
    EXPECT_EQ(txtMonto->text(), s("9999999999999.99"));
    // On leaving, the dot with two digits after it reads as the decimal mark, and the 13 integer
    // digits are grouped.
    salgo();
    EXPECT_EQ(txtMonto->text(), s("9.999.999.999.999,99"));
}

// What is typed keeps its value and is shown in the one notation once the field is left,
// whatever the system's locale.
TEST_F(CamposEnPantalla, TypedAmountsKeepTheirValueAndAreShownGrouped)
{
    struct Caso {
        const char* teclas;
        const char* mostrado;
    };
    const Caso casos[] = {
        {"1234,56", "1.234,56"},  {"1.234,56", "1.234,56"}, {"12.5", "12,50"},
        {"1.234", "1.234,00"},    {"1000,37", "1.000,37"},  {"0,5", "0,50"},
        {"316705,5", "316.705,50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        entroEn(txtMonto);
        QTest::keyClicks(txtMonto, s(c.teclas));
        salgo();
        EXPECT_EQ(txtMonto->text(), s(c.mostrado));
        // The shown text and the same text without grouping dots read as the same value, so
        // grouping does not change the amount.
        EXPECT_EQ(ValorCampoImporte(txtMonto->text()),
                  ValorCampoImporte(s(c.mostrado).remove(u'.')));
    }
    EXPECT_EQ(ValorCampoImporte(s("1.234,56")), 1234.56);
    // A dot with one digit after it reads as the decimal mark, so "12.5" is twelve and a half.
    EXPECT_EQ(ValorCampoImporte(s("12.5")), 12.5);
}

TEST_F(CamposEnPantalla, MinusIsNeverTyped)
{
    entroEn(txtMonto);
    // Minus is refused both as the first key and at the start of an existing amount.
    QTest::keyClicks(txtMonto, s("-5"));
    QTest::keyClick(txtMonto, Qt::Key_Home);
    QTest::keyClick(txtMonto, Qt::Key_Minus);
    EXPECT_EQ(txtMonto->text(), s("5"));
}

TEST_F(CamposEnPantalla, PartOfTheAmountSelectedByHandIsReplacedWhole)
{
    txtMonto->setText(n("1234,56"));
    entroEn(txtMonto);
    txtMonto->setSelection(1, 2);  // "23", as a mouse drag selects it
    // A key that goes in on a partial selection replaces the whole text, not just "23".
    QTest::keyClick(txtMonto, Qt::Key_7);
    EXPECT_EQ(txtMonto->text(), s("7"));
}

TEST_F(CamposEnPantalla, PasteAndCutCannotBypassTheFilter)
{
    QApplication::clipboard()->setText(s("-12a34"));
    txtMonto->setText(n("5,00"));
    entroEn(txtMonto);
    QTest::keyClick(txtMonto, Qt::Key_End);
    // Pasting "-12a34" at the end, and cutting the whole selection, both leave "5,00" as it was.
    QTest::keyClick(txtMonto, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(txtMonto->text(), n("5,00"));
    txtMonto->selectAll();
    QTest::keyClick(txtMonto, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(txtMonto->text(), n("5,00"));
}

TEST_F(CamposEnPantalla, TextFieldIsUpperCasedOnLeavingBeforeTheScreensStep)
{
    entroEn(txtDeno);
    escribo(txtDeno, s("  banco ñandú "));
    salgo();
    // Blanks at either end are kept and ñ and ú become capitals. The step sees the upper-cased
    // text, so upper-casing runs before it.
    EXPECT_EQ(txtDeno->text(), s("  BANCO ÑANDÚ "));
    EXPECT_EQ(textoAlSalir, s("  BANCO ÑANDÚ "));

    txtDeno->clear();
    entroEn(txtDeno);
    // An empty text field stays empty on leaving, unlike an amount, which becomes 0,00.
    salgo();
    EXPECT_EQ(txtDeno->text(), QString());
}

TEST_F(CamposEnPantalla, FocusGoingToAnotherWindowIsNotLeaving)
{
    entroEn(txtMonto);
    QTest::keyClicks(txtMonto, s("12"));
    const int salidas = salidasMonto;
    // Losing the focus because another window became active is not a leave: the text stays as
    // typed and the step does not run.
    QFocusEvent fuera(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(txtMonto, &fuera);
    EXPECT_EQ(txtMonto->text(), s("12"));
    EXPECT_EQ(salidasMonto, salidas);
}


}  // namespace

int main(int argc, char** argv)
{
    // A QApplication must exist before any widget is created, so it is built before the tests run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
