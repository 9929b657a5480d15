// Field behaviours of the entry screens: the amount key filter and the normalising on
// leaving as tables over a text, its caret and selection, for both regional notations
// (decimal "," and decimal "."); then real line edits driven by keys offscreen.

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

const Separadores kComa{u',', u'.'};
const Separadores kPunto{u'.', u','};

// Cases are written with "," as the decimal separator; for the "." notation both characters
// are swapped in the texts and in the keys.
QString enNotacion(const char* texto, const Separadores& sep)
{
    QString t = s(texto);
    if (sep.decimal == u',')
        return t;
    for (QChar& c : t) {
        if (c == u',')
            c = u'.';
        else if (c == u'.')
            c = u',';
    }
    return t;
}

// "12|,5" has the caret after "12"; "1[2,5]" has "2,5" selected (caret at its end).
EstadoCampo Estado(const QString& marcado)
{
    EstadoCampo e;
    QString t = marcado;
    const int abre = int(t.indexOf(u'['));
    if (abre >= 0) {
        const int cierra = int(t.indexOf(u']'));
        e.inicioSeleccion = abre;
        e.largoSeleccion = cierra - abre - 1;
        t.remove(cierra, 1);
        t.remove(abre, 1);
        e.cursor = cierra - 1;
    } else {
        e.cursor = int(t.indexOf(u'|'));
        t.remove(e.cursor, 1);
    }
    e.texto = t;
    return e;
}

QString Marcado(const QString& texto, int cursor)
{
    QString t = texto;
    t.insert(cursor, u'|');
    return t;
}

// ------------------------------------------------------------------------ FiltroImporte

struct CasoFiltro {
    const char* nombre;
    const char* antes;   // text with caret or selection marks
    const char* teclas;  // "\b" Backspace, "\x7f" Delete
    const char* despues; // text with the caret mark
};

const CasoFiltro kCasosFiltro[] = {
    {"both keys act as the decimal key", "|", "12.5", "12,5|"},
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
    {"the separator key on a selection clears and goes in", "[12,50]", ".", ",|"},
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

class FiltroImporteTabla : public ::testing::TestWithParam<Separadores> {};

TEST_P(FiltroImporteTabla, KeySequences)
{
    const Separadores sep = GetParam();
    for (const CasoFiltro& c : kCasosFiltro) {
        SCOPED_TRACE(c.nombre);
        EstadoCampo e = Estado(enNotacion(c.antes, sep));
        for (QChar tecla : enNotacion(c.teclas, sep)) {
            const ResultadoTecla r = FiltroImporte(e, tecla, 2, sep);
            e = EstadoCampo{r.texto, r.cursor, 0, 0};
        }
        EXPECT_EQ(Marcado(e.texto, e.cursor), enNotacion(c.despues, sep));
    }
}

TEST_P(FiltroImporteTabla, TellsWhetherTheKeyWentIn)
{
    const Separadores sep = GetParam();
    EXPECT_TRUE(FiltroImporte(Estado(s("12|")), u'3', 2, sep).aceptada);
    EXPECT_FALSE(FiltroImporte(Estado(s("12|")), u'-', 2, sep).aceptada);
    // The selection was cleared, but the letter itself did not go in.
    const ResultadoTecla r = FiltroImporte(Estado(s("[12]")), u'x', 2, sep);
    EXPECT_FALSE(r.aceptada);
    EXPECT_EQ(r.texto, QString());
}

INSTANTIATE_TEST_SUITE_P(Notaciones, FiltroImporteTabla, ::testing::Values(kComa, kPunto),
                         [](const auto& info) {
                             return info.param.decimal == u',' ? std::string("DecimalComa")
                                                               : std::string("DecimalPunto");
                         });

TEST(FiltroImporte, LimitsFollowTheFieldLengthAndDecimals)
{
    // Without decimals a 16-character field takes 15 integer digits and no decimal digit.
    EstadoCampo e = Estado(s("|"));
    for (QChar tecla : s("1234567890123456,7")) {
        const ResultadoTecla r = FiltroImporte(e, tecla, 0, kComa);
        e = EstadoCampo{r.texto, r.cursor, 0, 0};
    }
    EXPECT_EQ(e.texto, s("123456789012345,"));
}

// ----------------------------------------------------------------------- NormalizoTexto

struct CasoNormalizo {
    const char* texto;
    const char* decimales;
    int tipo;
    const char* resultado;
};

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
    {"1.234,5", "2", 1, "1234,50"},
    {"12,344", "2", 1, "12,34"},
    {"12,345", "2", 1, "12,35"},
    {"0,005", "2", 1, "0,01"},
    {"9999999999999,995", "2", 1, "10000000000000,00"},
    {"1234567890123,45", "2", 1, "1234567890123,45"},
    {"-1,005", "2", 1, "-1,01"},
    {"-0,001", "2", 1, "0,00"},
    {"12,5", "3", 1, "12,500"},
    {"12,5", "0", 1, "13"},
    {"12,4", "", 1, "12"},
    {"12,5", "x", 1, "13"},
    {"12,5", "00", 1, "13"},
    {"12,5", "2", 0, "12,50"},
};

class NormalizoImporteTabla : public ::testing::TestWithParam<Separadores> {};

TEST_P(NormalizoImporteTabla, Amounts)
{
    const Separadores sep = GetParam();
    for (const CasoNormalizo& c : kCasosImporte) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NormalizoTexto(enNotacion(c.texto, sep), s(c.decimales), c.tipo, sep),
                  enNotacion(c.resultado, sep));
    }
}

TEST_P(NormalizoImporteTabla, AmountsReadFromTheDatabase)
{
    const Separadores sep = GetParam();
    EXPECT_EQ(FormatoImporte(0, sep), enNotacion("0,00", sep));
    EXPECT_EQ(FormatoImporte(1500, sep), enNotacion("1500,00", sep));
    EXPECT_EQ(FormatoImporte(1234.5, sep), enNotacion("1234,50", sep));
    EXPECT_EQ(FormatoImporte(1.005, sep), enNotacion("1,01", sep));
    EXPECT_EQ(FormatoImporte(1234567890123.45, sep), enNotacion("1234567890123,45", sep));
    EXPECT_EQ(FormatoImporte(0.1 + 0.2, sep), enNotacion("0,30", sep));
}

INSTANTIATE_TEST_SUITE_P(Notaciones, NormalizoImporteTabla, ::testing::Values(kComa, kPunto),
                         [](const auto& info) {
                             return info.param.decimal == u',' ? std::string("DecimalComa")
                                                               : std::string("DecimalPunto");
                         });

TEST(NormalizoTexto, TextsBecomeCapitalsKeepingBlanksAndLength)
{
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
        EXPECT_EQ(NormalizoTexto(s(c.texto), s(c.decimales), c.tipo, kComa), s(c.resultado));
    }
}

// ------------------------------------------------------------------ Real line edits

class CamposEnPantalla : public ::testing::TestWithParam<Separadores> {
protected:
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
        ConfiguroCampoImporte(txtMonto, GetParam(), 2, [this] { ++salidasMonto; });
        ConfiguroCampoTexto(txtDeno, [this] { textoAlSalir = txtDeno->text(); });
        pantalla->show();
        pantalla->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pantalla.get()));
    }

    QString n(const char* texto) { return enNotacion(texto, GetParam()); }

    // The field gets the focus from the other one (the window gave it to the first field
    // when it was activated).
    void entroEn(QLineEdit* campo)
    {
        if (campo->hasFocus())
            (campo == txtMonto ? txtDeno : txtMonto)->setFocus(Qt::OtherFocusReason);
        campo->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(campo->hasFocus());
    }
    void salgo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    // Typing that may hold letters outside ASCII, which QTest::keyClicks cannot map to keys.
    void escribo(QWidget* w, const QString& texto)
    {
        for (QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    std::unique_ptr<QWidget> pantalla;
    QLineEdit* txtMonto = nullptr;
    QLineEdit* txtDeno = nullptr;
    int salidasMonto = 0;
    QString textoAlSalir;
};

TEST_P(CamposEnPantalla, AmountFieldIsSetUpAsAnAmount)
{
    EXPECT_EQ(txtMonto->maxLength(), 16);
    EXPECT_TRUE(txtMonto->alignment() & Qt::AlignRight);
    EXPECT_EQ(txtMonto->accessibleName(), s("Monto en Pesos"));
}

TEST_P(CamposEnPantalla, FocusSelectsAndTheFirstDigitReplacesTheAmount)
{
    txtMonto->setText(n("45,00"));
    entroEn(txtMonto);
    EXPECT_EQ(txtMonto->selectedText(), n("45,00"));
    QTest::keyClicks(txtMonto, s("12.5"));
    EXPECT_EQ(txtMonto->text(), n("12,5"));
    QTest::keyClicks(txtMonto, s(",.9"));
    EXPECT_EQ(txtMonto->text(), n("12,59"));
    QTest::keyClick(txtMonto, Qt::Key_Backspace);
    const int salidas = salidasMonto;
    salgo();
    EXPECT_EQ(txtMonto->text(), n("12,50"));
    EXPECT_EQ(salidasMonto, salidas + 1);
    EXPECT_TRUE(txtDeno->hasFocus());
}

TEST_P(CamposEnPantalla, LetterOnTheSelectedAmountClearsItAndLeavingShowsZero)
{
    txtMonto->setText(n("45,00"));
    entroEn(txtMonto);
    QTest::keyClick(txtMonto, Qt::Key_A);
    EXPECT_EQ(txtMonto->text(), QString());
    salgo();
    EXPECT_EQ(txtMonto->text(), n("0,00"));
}

TEST_P(CamposEnPantalla, FourteenthDigitDiscardedThenSeparatorAndDecimals)
{
    entroEn(txtMonto);
    QTest::keyClicks(txtMonto, s("99999999999999"));
    EXPECT_EQ(txtMonto->text(), s("9999999999999"));
    QTest::keyClicks(txtMonto, s(".999"));
    EXPECT_EQ(txtMonto->text(), n("9999999999999,99"));
    EXPECT_EQ(txtMonto->text().size(), 16);
    // With the caret back in the integer part nothing more goes in.
    QTest::keyClick(txtMonto, Qt::Key_Home);
    QTest::keyClicks(txtMonto, s("1-"));
    EXPECT_EQ(txtMonto->text(), n("9999999999999,99"));
}

TEST_P(CamposEnPantalla, MinusIsNeverTyped)
{
    entroEn(txtMonto);
    QTest::keyClicks(txtMonto, s("-5"));
    QTest::keyClick(txtMonto, Qt::Key_Home);
    QTest::keyClick(txtMonto, Qt::Key_Minus);
    EXPECT_EQ(txtMonto->text(), s("5"));
}

TEST_P(CamposEnPantalla, PartOfTheAmountSelectedByHandIsReplacedWhole)
{
    txtMonto->setText(n("1234,56"));
    entroEn(txtMonto);
    txtMonto->setSelection(1, 2);  // "23", as a mouse drag selects it
    QTest::keyClick(txtMonto, Qt::Key_7);
    EXPECT_EQ(txtMonto->text(), s("7"));
}

TEST_P(CamposEnPantalla, PasteAndCutCannotBypassTheFilter)
{
    QApplication::clipboard()->setText(s("-12a34"));
    txtMonto->setText(n("5,00"));
    entroEn(txtMonto);
    QTest::keyClick(txtMonto, Qt::Key_End);
    QTest::keyClick(txtMonto, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(txtMonto->text(), n("5,00"));
    txtMonto->selectAll();
    QTest::keyClick(txtMonto, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(txtMonto->text(), n("5,00"));
}

TEST_P(CamposEnPantalla, TextFieldIsUpperCasedOnLeavingBeforeTheScreensStep)
{
    entroEn(txtDeno);
    escribo(txtDeno, s("  banco ñandú "));
    salgo();
    EXPECT_EQ(txtDeno->text(), s("  BANCO ÑANDÚ "));
    EXPECT_EQ(textoAlSalir, s("  BANCO ÑANDÚ "));

    txtDeno->clear();
    entroEn(txtDeno);
    salgo();
    EXPECT_EQ(txtDeno->text(), QString());
}

TEST_P(CamposEnPantalla, FocusGoingToAnotherWindowIsNotLeaving)
{
    entroEn(txtMonto);
    QTest::keyClicks(txtMonto, s("12"));
    const int salidas = salidasMonto;
    QFocusEvent fuera(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(txtMonto, &fuera);
    EXPECT_EQ(txtMonto->text(), s("12"));
    EXPECT_EQ(salidasMonto, salidas);
}

INSTANTIATE_TEST_SUITE_P(Notaciones, CamposEnPantalla, ::testing::Values(kComa, kPunto),
                         [](const auto& info) {
                             return info.param.decimal == u',' ? std::string("DecimalComa")
                                                               : std::string("DecimalPunto");
                         });

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
