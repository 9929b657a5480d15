// A screen stepped out of view while its detail screen is in use, and the sentences that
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
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using namespace quelnor;
using quelnor::test::InteraccionGuionada;

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// ------------------------------------------------------------------- OcultoFormulario

class Oculto : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* columna = new QVBoxLayout(&pantalla);
        columna->addWidget(new QLabel(s("Carga manual de los Datos de sujeto No Residente")));
        pantalla.setGeometry(120, 90, 640, 420);
    }
    QDialog pantalla;
    GeometriaGuardada guardada;
};

TEST_F(Oculto, ScreenComesBackWithExactlyItsSizeAndPlace)
{
    pantalla.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pantalla));
    const QRect antes = pantalla.geometry();
    const QSize minimo = pantalla.minimumSize();

    OcultoFormulario(true, &pantalla, guardada);
    EXPECT_EQ(guardada.geometria, antes);
    const QRect area = pantalla.screen()->geometry();
    EXPECT_EQ(pantalla.geometry().topLeft(),
              QPoint(area.x() + area.width() / 2, area.y() + area.height() / 2));
    EXPECT_LE(pantalla.width(), 1);
    EXPECT_LE(pantalla.height(), 1);
    EXPECT_TRUE(pantalla.isVisible());  // still loaded and shown, only out of sight

    OcultoFormulario(false, &pantalla, guardada);
    EXPECT_EQ(pantalla.geometry(), antes);
    EXPECT_EQ(pantalla.minimumSize(), minimo);
    EXPECT_EQ(pantalla.windowOpacity(), 1.0);
}

TEST_F(Oculto, HidingTwiceKeepsTheFirstGeometryAndRestoringAloneDoesNothing)
{
    pantalla.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pantalla));
    const QRect antes = pantalla.geometry();
    OcultoFormulario(false, &pantalla, guardada);
    EXPECT_EQ(pantalla.geometry(), antes);

    OcultoFormulario(true, &pantalla, guardada);
    OcultoFormulario(true, &pantalla, guardada);
    OcultoFormulario(false, &pantalla, guardada);
    EXPECT_EQ(pantalla.geometry(), antes);
}

TEST_F(Oculto, ModalScreenKeepsRunningWhileOutOfView)
{
    bool visibleOculta = false;
    QRect vuelta;
    QTimer::singleShot(0, &pantalla, [&] {
        OcultoFormulario(true, &pantalla, guardada);
        // The detail screen would run here, modal over this one.
        QDialog detalle(&pantalla);
        QTimer::singleShot(0, &detalle, [&] { detalle.accept(); });
        detalle.exec();
        visibleOculta = pantalla.isVisible();
        OcultoFormulario(false, &pantalla, guardada);
        vuelta = pantalla.geometry();
        pantalla.done(7);
    });
    EXPECT_EQ(pantalla.exec(), 7);
    EXPECT_TRUE(visibleOculta);
    EXPECT_EQ(vuelta, guardada.geometria);
}

// ------------------------------------------------------------------------ InformoError

TEST(InformoError, SentenceWithTheNumberGroupedAsTheSystemWritesIt)
{
    const ErrorEjecucion e{3021, s("No hay ningún registro activo."), 4};
    EXPECT_EQ(TextoInformoError(e, u'.'),
              s("Se produjo el error No hay ningún registro activo. (3.021) en la línea 4"));
    EXPECT_EQ(TextoInformoError(e, u','),
              s("Se produjo el error No hay ningún registro activo. (3,021) en la línea 4"));
    EXPECT_EQ(TextoErrorInicio(e), s("Ocurrió el siguiente error 3021 - No hay ningún registro activo."));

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
    InteraccionGuionada interaccion;
    InformoError(ErrorEjecucion{0, s("nada"), 3}, u'.');
    EXPECT_TRUE(interaccion.mensajes.empty());

    InformoError(ErrorEjecucion{2067, s("Clave repetida."), 0}, u'.');
    ASSERT_EQ(interaccion.mensajes.size(), 1u);
    EXPECT_EQ(interaccion.mensajes[0].titulo, s("ERROR"));
    EXPECT_EQ(interaccion.mensajes[0].icono, Icono::Error);
    EXPECT_EQ(interaccion.mensajes[0].botones, Botones::Aceptar);
    EXPECT_EQ(interaccion.mensajes[0].texto,
              s("Se produjo el error Clave repetida. (2.067) en la línea 0"));

    InformoErrorInicio(ErrorEjecucion{kSinRegistroActual, kTextoSinRegistroActual, 0});
    EXPECT_EQ(interaccion.mensajes.back().texto,
              s("Ocurrió el siguiente error 3021 - No hay ningún registro activo."));
}

TEST(InformoError, EveryCaughtFailureIsReportedWithANumber)
{
    const ErrorEjecucion base = ErrorDe(db::DbError(2067, s("Clave repetida.")), 5);
    EXPECT_EQ(base.numero, 2067);
    EXPECT_EQ(base.descripcion, s("Clave repetida."));
    EXPECT_EQ(base.linea, 5);

    // A failure numbered 0 would read as "no failure" and be shown as a success.
    EXPECT_NE(ErrorDe(db::DbError(0, s("raro"))).numero, 0);

    const ErrorEjecucion otro = ErrorDe(std::runtime_error("falla"), 2);
    EXPECT_EQ(otro.numero, kErrorInterno);
    EXPECT_EQ(otro.descripcion, s("falla"));

    ErrorEjecucion atrapado;
    try {
        throw db::DbError(kSinRegistroActual, kTextoSinRegistroActual);
    } catch (...) {
        atrapado = ErrorActual(9);
    }
    EXPECT_EQ(TextoInformoError(atrapado, u'.'),
              s("Se produjo el error No hay ningún registro activo. (3.021) en la línea 9"));
    try {
        throw 42;
    } catch (...) {
        atrapado = ErrorActual(1);
    }
    EXPECT_EQ(atrapado.numero, kErrorInterno);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
