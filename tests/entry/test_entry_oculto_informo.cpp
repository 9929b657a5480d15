// A screen hidden while its detail screen is in use, and the sentences that
// report an unexpected failure on an entry screen.

#include "db/Database.h"
#include "entry/ui/CombosCodigo.h"
#include "entry/ui/InformoError.h"
#include "entry/ui/OcultoFormulario.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using namespace quelnor;
using quelnor::test::InteraccionGuionada;

namespace {

// Builds a QString from UTF-8 bytes so that accented texts such as "línea" compare correctly.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// ------------------------------------------------------------------- OcultoFormulario

class Oculto : public ::testing::Test {
protected:
    // Builds a dialog with a label and two line edits and places it at a known spot, so the tests
    // can compare its geometry before and after it is hidden.
    void SetUp() override
    {
        // The layout and every widget are parented to pantalla, so the dialog owns them and
        // deletes them.
        auto* columna = new QVBoxLayout(&pantalla);
        columna->addWidget(new QLabel(s("Carga manual de los Datos de sujeto No Residente")));
        // campo is the first edit; the tests give it focus and then check that focus comes back to
        // it after restoring.
        campo = new QLineEdit(&pantalla);
        columna->addWidget(campo);
        columna->addWidget(new QLineEdit(&pantalla));
        // A fixed rectangle of 120,90 with size 640x420 gives the saved geometry a value to
        // compare against.
        pantalla.setGeometry(120, 90, 640, 420);
    }
    QDialog pantalla;
    QLineEdit* campo = nullptr;
    // Hiding writes the geometry into guardada and restoring reads it back, so the same object
    // must be passed to both calls.
    GeometriaGuardada guardada;
};

TEST_F(Oculto, ScreenIsHiddenForRealAndComesBackWithItsPlaceAndFocus)
{
    pantalla.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pantalla));
    campo->setFocus(Qt::OtherFocusReason);
    const QRect antes = pantalla.geometry();

    // Hiding stores the current rectangle in guardada before the dialog leaves the screen.
    OcultoFormulario(true, &pantalla, guardada);
    EXPECT_EQ(guardada.geometria, antes);
    EXPECT_FALSE(pantalla.isVisible());  // no window manager shows it or gives it keys

    // Restoring shows the dialog again at the stored rectangle and returns focus to the widget
    // that had it.
    OcultoFormulario(false, &pantalla, guardada);
    EXPECT_TRUE(pantalla.isVisible());
    EXPECT_EQ(pantalla.geometry(), antes);
    EXPECT_EQ(pantalla.focusWidget(), campo);
}

TEST_F(Oculto, HidingTwiceKeepsTheFirstGeometryAndRestoringAloneDoesNothing)
{
    pantalla.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pantalla));
    const QRect antes = pantalla.geometry();
    // A restore with no hide before it must leave an already visible screen where it is.
    OcultoFormulario(false, &pantalla, guardada);
    EXPECT_EQ(pantalla.geometry(), antes);
    EXPECT_TRUE(pantalla.isVisible());

    OcultoFormulario(true, &pantalla, guardada);
    // A second hide while the screen is already hidden must not overwrite the first saved
    // geometry.
    OcultoFormulario(true, &pantalla, guardada);
    OcultoFormulario(false, &pantalla, guardada);
    EXPECT_EQ(pantalla.geometry(), antes);
    EXPECT_TRUE(pantalla.isVisible());
}

// exec() would end when the screen is hidden; MuestroModal runs until the screen finishes.
TEST_F(Oculto, ModalScreenKeepsRunningWhileHidden)
{
    // Modal, so that activeModalWidget can later be compared with this dialog.
    pantalla.setModal(true);
    bool visibleOculta = true;
    QWidget* modalDurante = nullptr;
    QRect vuelta;
    // A zero timer runs once the event loop of MuestroModal has started, so every step below
    // happens while that call is still waiting.
    QTimer::singleShot(0, &pantalla, [&] {
        OcultoFormulario(true, &pantalla, guardada);
        // The detail screen would run here, modal, while this one is hidden.
        QDialog detalle;
        detalle.setModal(true);
        // The inner timer runs inside detalle.exec(); it records which modal widget is active and
        // then closes detalle so that exec returns.
        QTimer::singleShot(0, &detalle, [&] {
            modalDurante = QApplication::activeModalWidget();
            detalle.accept();
        });
        detalle.exec();
        // Read before restoring, to prove the screen really was hidden while the detail screen
        // ran.
        visibleOculta = pantalla.isVisible();
        OcultoFormulario(false, &pantalla, guardada);
        vuelta = pantalla.geometry();
        EXPECT_EQ(QApplication::activeModalWidget(), &pantalla);
        // done(7) is the only thing that ends MuestroModal here, and it returns 7 to the check
        // below.
        pantalla.done(7);
    });
    EXPECT_EQ(MuestroModal(&pantalla), 7);
    EXPECT_FALSE(visibleOculta);
    EXPECT_NE(modalDurante, nullptr);
    EXPECT_NE(modalDurante, &pantalla);
    EXPECT_EQ(vuelta, guardada.geometria);
    // After done the dialog is hidden again, even though it had just been restored.
    EXPECT_FALSE(pantalla.isVisible());
}

// ------------------------------------------------------------------------ InformoError

TEST(InformoError, SentenceWithTheNumberGroupedAsTheSystemWritesIt)
{
    // The fields are the number, the description and the line.
    const ErrorEjecucion e{3021, s("No hay ningún registro activo."), 4};
    // The second argument is the group separator, so 3021 is written 3.021 with '.' and 3,021 with
    // ','.
    EXPECT_EQ(TextoInformoError(e, u'.'),
              s("Se produjo el error No hay ningún registro activo. (3.021) en la línea 4"));
    EXPECT_EQ(TextoInformoError(e, u','),
              s("Se produjo el error No hay ningún registro activo. (3,021) en la línea 4"));
    // The start-up sentence prints the number without grouping.
    EXPECT_EQ(TextoErrorInicio(e), s("Ocurrió el siguiente error 3021 - No hay ningún registro activo."));

    // Groups of three digits are counted from the right and the sign stays in front. For example,
    // 1234567 becomes 1.234.567, -12345 becomes -12.345, and 999 gets no separator.
    const struct {
        qint64 numero;
        const char* agrupado;
    } numeros[] = {{5, "5"}, {999, "999"}, {1000, "1.000"}, {2067, "2.067"},
                   {1234567, "1.234.567"}, {-1, "-1"}, {-12345, "-12.345"}};
    for (const auto& n : numeros)
        EXPECT_EQ(NumeroAgrupado(n.numero, u'.'), s(n.agrupado)) << n.numero;
}

TEST(InformoError, ShownAsAnErrorBoxUnlessTheNumberIsZero)
{
    // The scripted interaction records each box in mensajes instead of showing it.
    InteraccionGuionada interaccion;
    // Number 0 means no failure, so nothing is shown.
    InformoError(ErrorEjecucion{0, s("nada"), 3}, u'.');
    EXPECT_TRUE(interaccion.mensajes.empty());

    InformoError(ErrorEjecucion{2067, s("Clave repetida."), 0}, u'.');
    ASSERT_EQ(interaccion.mensajes.size(), 1u);
    EXPECT_EQ(interaccion.mensajes[0].titulo, s("ERROR"));
    EXPECT_EQ(interaccion.mensajes[0].icono, Icono::Error);
    EXPECT_EQ(interaccion.mensajes[0].botones, Botones::Aceptar);
    EXPECT_EQ(interaccion.mensajes[0].texto,
              s("Se produjo el error Clave repetida. (2.067) en la línea 0"));

    // The expected text shows that kSinRegistroActual is reported as 3021.
    InformoErrorInicio(ErrorEjecucion{kSinRegistroActual, kTextoSinRegistroActual, 0});
    EXPECT_EQ(interaccion.mensajes.back().texto,
              s("Ocurrió el siguiente error 3021 - No hay ningún registro activo."));
}

TEST(InformoError, EveryCaughtFailureIsReportedWithANumber)
{
    // A database error keeps its number and text, and the line is passed through.
    const ErrorEjecucion base = ErrorDe(db::DbError(2067, s("Clave repetida.")), 5);
    EXPECT_EQ(base.numero, 2067);
    EXPECT_EQ(base.descripcion, s("Clave repetida."));
    EXPECT_EQ(base.linea, 5);

    // A failure numbered 0 would read as "no failure" and be shown as a success.
    EXPECT_NE(ErrorDe(db::DbError(0, s("raro"))).numero, 0);

    // A failure that is not a database error takes kErrorInterno and keeps its what() text.
    const ErrorEjecucion otro = ErrorDe(std::runtime_error("falla"), 2);
    EXPECT_EQ(otro.numero, kErrorInterno);
    EXPECT_EQ(otro.descripcion, s("falla"));

    // ErrorActual reads the exception currently being handled, so it is called only inside the
    // catch blocks.
    ErrorEjecucion atrapado;
    try {
        throw db::DbError(kSinRegistroActual, kTextoSinRegistroActual);
    } catch (...) {
        atrapado = ErrorActual(9);
    }
    EXPECT_EQ(TextoInformoError(atrapado, u'.'),
              s("Se produjo el error No hay ningún registro activo. (3.021) en la línea 9"));
    try {
        // A thrown value that is not an exception object still gets a number, kErrorInterno.
        throw 42;
    } catch (...) {
        atrapado = ErrorActual(1);
    }
    EXPECT_EQ(atrapado.numero, kErrorInterno);
}

}  // namespace

// The QApplication must exist before any test creates a widget; InitGoogleTest then consumes its
// own flags.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
