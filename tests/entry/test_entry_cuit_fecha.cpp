// The CUIT and date entry controls driven by keys on a screen laid out like the subjects
// screen's part that holds them: what they take, what text() gives, the check on leaving
// and on Enter, the exception lists of the host suite (real sistema.mdb), the common
// clearing and enabling routines, and accessibility.

#include "comun/RutinasComunes.h"
#include "base/ExcepcionesSistema.h"
#include "entry/ui/CuitEdit.h"
#include "entry/ui/FechaEdit.h"
#include "tests/support/InteraccionGuionada.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quelnor;
using quelnor::test::InteraccionGuionada;

namespace {

// Drives CuitEdit and FechaEdit with simulated keys, mouse clicks and clipboard pastes on a
// dialog, then checks both the shown text (QLineEdit::text) and the value text() returns. SetUp
// gives every test a fresh dialog that is shown and active, with the controls created in the order
// txtCDI, CUIT1, FechaNacimiento, txtDireccion and then a default button, so Tab follows that
// order. Messages the controls raise are recorded by the InteraccionGuionada member, and tests
// read them through mensajes and textosMostrados and reset them with limpiar between steps. s
// turns UTF-8 literals into QString.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Eleven digits that the controls accept with no message.
const char* const kCuitValida = "20123456786";
// The same digits with only the last one changed, which makes the check fail.
const char* const kCuitDigitoMal = "20123456780";
const char* const kCuitListada = "20176543215";  // wrong check digit, in sistema.mdb CUITS

class Controles : public ::testing::Test {
protected:
    // Focus changes and key events need an active window, so the dialog is shown and activated;
    // the ASSERT aborts set-up if activation never happens.
    void SetUp() override
    {
        pantalla = std::make_unique<QDialog>();
        auto* columna = new QVBoxLayout(pantalla.get());
        txtCDI = new CuitEdit(pantalla.get());
        txtCDI->setObjectName(s("txtCDI"));
        txtCDI->setAccessibleName(s("Clave de Identificación (CDI)"));
        // txtCDI reports this custom text on failure, whereas CUIT1 sets none and is expected to
        // report "CUIT Inválida".
        txtCDI->setMensajeerr(s("CDI Inválido"));
        CUIT1 = new CuitEdit(pantalla.get());
        CUIT1->setObjectName(s("CUIT1"));
        CUIT1->setAccessibleName(s("CUIT Representante Legal"));
        // CUIT1 shows dashes as the user types, while txtCDI shows plain digits.
        CUIT1->setConseparador(true);
        FechaNacimiento = new FechaEdit(pantalla.get());
        FechaNacimiento->setObjectName(s("FechaNacimiento"));
        FechaNacimiento->setAccessibleName(s("Fecha de Nacimiento"));
        txtDireccion = new QLineEdit(pantalla.get());
        txtDireccion->setObjectName(s("txtDireccion"));
        BtnSi = new QPushButton(s("Aceptar"), pantalla.get());
        BtnSi->setObjectName(s("BtnSi"));
        // BtnSi is the default button, so Return in an edit would press it. Because it takes focus
        // only by Tab, a mouse click on it leaves the focus where it was.
        BtnSi->setDefault(true);
        BtnSi->setFocusPolicy(Qt::TabFocus);
        for (QWidget* w : std::initializer_list<QWidget*>{txtCDI, CUIT1, FechaNacimiento,
                                                          txtDireccion, BtnSi})
            columna->addWidget(w);
        pantalla->show();
        pantalla->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pantalla.get()));
    }

    // Gives focus with the tab reason, as a user tabbing in would. A failed ASSERT ends only this
    // helper, not the test that called it.
    void entroEn(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus());
    }
    void tecleo(QWidget* w, const char* teclas)
    {
        entroEn(w);
        QTest::keyClicks(w, s(teclas));
    }
    // Tab from whatever has focus is the leaving event that triggers the control's check.
    void salgo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    QString enFoco() const
    {
        // Returns the focused widget's objectName, or an empty string when nothing has focus.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Declared first, so it is built before the dialog and destroyed after it and its controls.
    InteraccionGuionada interaccion;
    std::unique_ptr<QDialog> pantalla;
    CuitEdit* txtCDI = nullptr;
    CuitEdit* CUIT1 = nullptr;
    FechaEdit* FechaNacimiento = nullptr;
    QLineEdit* txtDireccion = nullptr;
    QPushButton* BtnSi = nullptr;
};

// ------------------------------------------------------------------------------- CUIT

TEST_F(Controles, CuitTakesOnlyElevenDigits)
{
    // Each case types keys and expects only digits to be kept, at most eleven: dashes, slashes,
    // spaces and letters are dropped, and "201234567869999" is cut to its first eleven digits.
    struct Caso {
        const char* teclas;
        const char* texto;
    } casos[] = {
        {"20123456786", "20123456786"},
        {"20-12345678-6", "20123456786"},
        {"2x0 1-2345678/6", "20123456786"},
        {"201234567869999", "20123456786"},
        {"", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        txtCDI->clear();
        tecleo(txtCDI, c.teclas);
        EXPECT_EQ(txtCDI->text(), s(c.texto));
        EXPECT_EQ(txtCDI->QLineEdit::text(), s(c.texto));  // shown without separators
    }
}

TEST_F(Controles, ValidCuitLeavesQuietly)
{
    // salida must fire exactly once, on a valid exit.
    QSignalSpy salida(txtCDI, &CampoDigitos::salida);
    tecleo(txtCDI, kCuitValida);
    salgo();
    EXPECT_TRUE(interaccion.mensajes.empty());
    EXPECT_EQ(enFoco(), s("CUIT1"));
    EXPECT_EQ(txtCDI->text(), s(kCuitValida));
    EXPECT_EQ(salida.count(), 1);
}

TEST_F(Controles, IncompleteOrFailingCuitShowsItsMessageAndKeepsTheFocus)
{
    // Three failing entries: a wrong last digit, only ten digits, and all zeros.
    for (const char* teclas : {kCuitDigitoMal, "2012345678", "00000000000"}) {
        SCOPED_TRACE(teclas);
        interaccion.limpiar();
        txtCDI->clear();
        tecleo(txtCDI, teclas);
        salgo();
        ASSERT_EQ(interaccion.mensajes.size(), 1u);
        EXPECT_EQ(interaccion.mensajes[0].titulo, s("ERROR"));
        EXPECT_EQ(interaccion.mensajes[0].texto, s("CDI Inválido"));
        EXPECT_EQ(interaccion.mensajes[0].icono, Icono::Error);
        EXPECT_EQ(enFoco(), s("txtCDI"));
        // On failure the whole shown text is selected, so the next keys replace it.
        EXPECT_EQ(txtCDI->selectedText(), txtCDI->QLineEdit::text());
        EXPECT_FALSE(txtCDI->valida());
    }
    // Emptying it lets the user go on.
    QTest::keyClick(txtCDI, Qt::Key_Backspace);
    // With everything selected, one Backspace empties the entry, and an empty entry passes the
    // check.
    EXPECT_EQ(txtCDI->text(), QString());
    interaccion.limpiar();
    salgo();
    EXPECT_TRUE(interaccion.mensajes.empty());
    EXPECT_EQ(enFoco(), s("CUIT1"));
}

TEST_F(Controles, EnterOnAFailingCuitDoesNotRunTheDefaultButton)
{
    QSignalSpy pulsado(BtnSi, &QPushButton::clicked);
    tecleo(txtCDI, kCuitDigitoMal);
    // Return on a failing entry runs the check and stops there, so the default button's clicked
    // signal never fires.
    QTest::keyClick(txtCDI, Qt::Key_Return);
    EXPECT_EQ(pulsado.count(), 0);
    EXPECT_EQ(interaccion.textosMostrados(), QStringList{s("CDI Inválido")});

    txtCDI->clear();
    // No refocus is needed, because txtCDI kept the focus after the failed Return.
    QTest::keyClicks(txtCDI, s(kCuitValida));
    QTest::keyClick(txtCDI, Qt::Key_Return);
    EXPECT_EQ(pulsado.count(), 1);
}

TEST_F(Controles, ScreenAcceptChecksAControlTheUserNeverLeft)
{
    tecleo(CUIT1, kCuitDigitoMal);
    // A click on a button that takes no focus does not leave the control: nothing is
    // checked, so the screen's accept asks the control before reading it.
    QTest::mouseClick(BtnSi, Qt::LeftButton);
    EXPECT_EQ(enFoco(), s("CUIT1"));
    EXPECT_TRUE(interaccion.mensajes.empty());
    // The control still has focus and no message has been shown, so this call is what catches the
    // bad entry: it shows CUIT1's default message and returns false.
    EXPECT_FALSE(CUIT1->VerificoEntrada());
    EXPECT_EQ(interaccion.textosMostrados(), QStringList{s("CUIT Inválida")});
    EXPECT_EQ(enFoco(), s("CUIT1"));
    // Once a valid value is set, the same call passes and shows nothing.
    CUIT1->setText(s(kCuitValida));
    interaccion.limpiar();
    EXPECT_TRUE(CUIT1->VerificoEntrada());
    EXPECT_TRUE(interaccion.mensajes.empty());
}

TEST_F(Controles, CuitWithSeparatorsShowsDashesAndGivesDigits)
{
    entroEn(CUIT1);
    QTest::keyClicks(CUIT1, s("201"));
    // The dash appears as soon as a third digit is typed: "201" shows as "20-1".
    EXPECT_EQ(CUIT1->QLineEdit::text(), s("20-1"));
    QTest::keyClicks(CUIT1, s("23456786"));
    EXPECT_EQ(CUIT1->QLineEdit::text(), s("20-12345678-6"));
    EXPECT_EQ(CUIT1->text(), s(kCuitValida));
    // The "text" property gives the same dash-free digits as text().
    EXPECT_EQ(CUIT1->property("text").toString(), s(kCuitValida));

    // Backspace right after a dash erases the digit before it.
    CUIT1->setCursorPosition(3);
    QTest::keyClick(CUIT1, Qt::Key_Backspace);
    EXPECT_EQ(CUIT1->text(), s("2123456786"));
    EXPECT_EQ(CUIT1->QLineEdit::text(), s("21-23456786"));
    // Delete right before a dash erases the digit after it.
    CUIT1->setCursorPosition(2);
    QTest::keyClick(CUIT1, Qt::Key_Delete);
    EXPECT_EQ(CUIT1->text(), s("213456786"));

    // A pasted CUIT with dashes, over the whole entry.
    QApplication::clipboard()->setText(s("27-17654321-9"));
    CUIT1->selectAll();
    QTest::keyClick(CUIT1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(CUIT1->text(), s("27176543219"));

    // Turning separators off redraws the current value without dashes.
    CUIT1->setConseparador(false);
    EXPECT_EQ(CUIT1->QLineEdit::text(), s("27176543219"));
}

TEST_F(Controles, CuitSetByTheScreen)
{
    // setText keeps only the digits and turns "0" or eleven zeros into an empty value, whereas
    // eleven typed zeros fail the check.
    struct Caso {
        const char* puesto;
        const char* texto;
    } casos[] = {
        {kCuitValida, kCuitValida},
        {"20-12345678-6", kCuitValida},
        {"", ""},
        {"0", ""},            // a CUIT not informed, as stored
        {"00000000000", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.puesto);
        txtCDI->setText(s(c.puesto));
        EXPECT_EQ(txtCDI->text(), s(c.texto));
    }
    // A value the screen puts is not the user's entry: leaving it unchanged shows nothing.
    txtCDI->setText(s(kCuitDigitoMal));
    entroEn(txtCDI);
    salgo();
    EXPECT_TRUE(interaccion.mensajes.empty());
}

TEST_F(Controles, CuitExceptionListsOfTheHostSuite)
{
    // The test builds a program folder holding the exception list. A CUIT on that list passes even
    // though it fails the usual check.
    test::CarpetaPrueba carpeta;
    carpeta.ArmoCarpetaPrograma();
    ExcepcionesSistema excepciones(carpeta.raiz(), test::kClavePrueba);
    txtCDI->setExcepciones(&excepciones);
    tecleo(txtCDI, kCuitListada);
    salgo();
    EXPECT_TRUE(interaccion.mensajes.empty());
    EXPECT_EQ(txtCDI->text(), s(kCuitListada));

    // A list that cannot be read accepts nothing on its word, and says why.
    test::CarpetaPrueba vacia;
    // An empty folder has no list file, so the check fails and the message names that file.
    ExcepcionesSistema sinArchivo(vacia.raiz(), test::kClavePrueba);
    CUIT1->setExcepciones(&sinArchivo);
    tecleo(CUIT1, kCuitListada);
    salgo();
    ASSERT_EQ(interaccion.mensajes.size(), 1u);
    EXPECT_TRUE(interaccion.mensajes[0].texto.contains(s("sistema.mdb")))
        << interaccion.mensajes[0].texto.toStdString();
    EXPECT_EQ(enFoco(), s("CUIT1"));
}

// ------------------------------------------------------------------------------- Date

TEST_F(Controles, DateTypedAsDigitsIsShownAndGivenAsDdMmYyyy)
{
    // Digits are laid out as dd/mm/yyyy, with slashes inserted, other characters dropped and
    // anything past eight digits ignored. valida() accepts 29/02/2000 and an empty entry but
    // rejects 29/02/1900, 31/02/2014, a zero day and month, the year 1849 and partial dates.
    struct Caso {
        const char* teclas;
        const char* texto;
        bool valida;
    } casos[] = {
        {"15031980", "15/03/1980", true},
        {"15/03/1980", "15/03/1980", true},
        {"15-03-1980 99", "15/03/1980", true},
        {"29022000", "29/02/2000", true},
        {"29021900", "29/02/1900", false},
        {"31022014", "31/02/2014", false},
        {"00001980", "00/00/1980", false},
        {"01011849", "01/01/1849", false},
        {"1503", "15/03", false},
        {"1", "1", false},
        {"", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        FechaNacimiento->clear();
        tecleo(FechaNacimiento, c.teclas);
        EXPECT_EQ(FechaNacimiento->text(), s(c.texto));
        EXPECT_EQ(FechaNacimiento->valida(), c.valida);
    }
}

TEST_F(Controles, InvalidDateIsNotTakenSilently)
{
    // salida must stay at zero while the date fails and become one after a valid exit.
    QSignalSpy salida(FechaNacimiento, &CampoDigitos::salida);
    tecleo(FechaNacimiento, "31022014");
    salgo();
    EXPECT_EQ(interaccion.textosMostrados(), QStringList{s("Fecha Inválida")});
    EXPECT_EQ(enFoco(), s("FechaNacimiento"));
    EXPECT_EQ(salida.count(), 0);

    // Correcting the day by keys: select all, type again.
    interaccion.limpiar();
    QTest::keyClicks(FechaNacimiento, s("28022014"));
    salgo();
    EXPECT_TRUE(interaccion.mensajes.empty());
    EXPECT_EQ(FechaNacimiento->text(), s("28/02/2014"));
    EXPECT_EQ(enFoco(), s("txtDireccion"));
    EXPECT_EQ(salida.count(), 1);
}

TEST_F(Controles, DateErasingAcrossTheSlashes)
{
    tecleo(FechaNacimiento, "150");
    // A slash appears once a third digit is typed.
    EXPECT_EQ(FechaNacimiento->text(), s("15/0"));
    QTest::keyClick(FechaNacimiento, Qt::Key_Backspace);
    // Removing the '0' also removes the slash that no longer has a digit after it.
    EXPECT_EQ(FechaNacimiento->text(), s("15"));
    QTest::keyClicks(FechaNacimiento, s("03"));
    FechaNacimiento->setCursorPosition(3);  // right after the slash
    // In "15/03" with the cursor after the slash, Backspace removes the '5'. The remaining digits
    // 1, 0, 3 are laid out again as "10/3".
    QTest::keyClick(FechaNacimiento, Qt::Key_Backspace);
    EXPECT_EQ(FechaNacimiento->text(), s("10/3"));
    // A digit typed in the middle moves the rest along.
    FechaNacimiento->setCursorPosition(1);
    // Typing '2' at position 1 of "10/3" gives the digits 1, 2, 0, 3, shown as "12/03".
    QTest::keyClick(FechaNacimiento, Qt::Key_2);
    EXPECT_EQ(FechaNacimiento->text(), s("12/03"));
}

TEST_F(Controles, DateSetByTheScreen)
{
    FechaNacimiento->setText(s("20/05/1980"));
    EXPECT_EQ(FechaNacimiento->text(), s("20/05/1980"));
    // The "text" property returns the same slashed form as text().
    EXPECT_EQ(FechaNacimiento->property("text").toString(), s("20/05/1980"));
    FechaNacimiento->setText(s(""));
    EXPECT_EQ(FechaNacimiento->text(), QString());
    // The grid shows an empty stored date ("00000000") as 00/00/0000.
    FechaNacimiento->setText(s("00/00/0000"));
    EXPECT_EQ(FechaNacimiento->text(), QString());
}

// ----------------------------------------------------------- Screen routines, access

TEST_F(Controles, CommonRoutinesClearAndDisableTheControls)
{
    txtCDI->setText(s(kCuitValida));
    CUIT1->setText(s(kCuitValida));
    FechaNacimiento->setText(s("20/05/1980"));
    // The common clearing routine empties the custom controls along with the rest of the dialog.
    LimpioFormulario(pantalla.get());
    EXPECT_EQ(txtCDI->text(), QString());
    EXPECT_EQ(CUIT1->text(), QString());
    EXPECT_EQ(FechaNacimiento->text(), QString());
    // Passing false disables the custom controls, and passing true enables them again.
    HabilitoFormulario(pantalla.get(), false);
    EXPECT_FALSE(txtCDI->isEnabled());
    EXPECT_FALSE(FechaNacimiento->isEnabled());
    HabilitoFormulario(pantalla.get(), true);
    EXPECT_TRUE(CUIT1->isEnabled());
}

TEST_F(Controles, AccessibleNamesAreTheControlsOwn)
{
    // Values are typed first, so the check shows that the accessible name is not replaced by the
    // content.
    tecleo(txtCDI, kCuitValida);
    tecleo(FechaNacimiento, "15031980");
    const std::pair<QWidget*, const char*> controles[] = {
        {txtCDI, "Clave de Identificación (CDI)"},
        {CUIT1, "CUIT Representante Legal"},
        {FechaNacimiento, "Fecha de Nacimiento"},
    };
    for (const auto& [w, nombre] : controles) {
        SCOPED_TRACE(nombre);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), s(nombre));
        // Each control reports the editable-text role and accepts Tab focus.
        EXPECT_EQ(a->role(), QAccessible::EditableText);
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus);
    }
    QAccessibleInterface* fecha = QAccessible::queryAccessibleInterface(FechaNacimiento);
    // The accessible value is the shown, slashed date.
    EXPECT_EQ(fecha->text(QAccessible::Value), s("15/03/1980"));
}

}  // namespace

// QApplication is created first because the fixture builds and shows widgets.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
