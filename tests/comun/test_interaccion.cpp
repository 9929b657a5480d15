// The real Qt boxes behind the interaction interface, driven offscreen: which button Enter
// presses (Yes for an ordinary question, No for one whose Yes deletes data) and how the
// program's line ends (CR LF, and the lone CR of the February question) show in the box.

#include "comun/Interaccion.h"
#include "comun/RutinasComunes.h"
#include "generation/core/TextosGeneracion.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Shows a box through InteraccionQt and presses Enter on it as soon as it is up; *visto
// receives the text the box showed.
Respuesta EnterEn(Botones botones, const QString& texto, QString* visto)
{
    QTimer::singleShot(0, [visto] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no box is up";
        *visto = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    InteraccionQt qt;
    return qt.mensaje(nullptr, s("TÍTULO"), texto, Icono::Pregunta, botones);
}

TEST(InteraccionQt, EnterAnswersNoOnlyWhenYesWouldDeleteData)
{
    const struct {
        Botones botones;
        Respuesta enter;
    } casos[] = {
        {Botones::SiNo, Respuesta::Si},
        {Botones::SiNoPorDefectoNo, Respuesta::No},
        {Botones::Aceptar, Respuesta::Aceptar},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.botones));
        QString visto;
        EXPECT_EQ(EnterEn(c.botones, s("¿Continúa?"), &visto), c.enter);
    }
}

TEST(InteraccionQt, CarriageReturnsBreakTheLine)
{
    const struct {
        QString texto;
        QString mostrado;
    } casos[] = {
        {s("Una línea."), s("Una línea.")},
        {s("Primera.\r\nSegunda."), s("Primera.\nSegunda.")},
        {s("Primera.\rSegunda.\r\nTercera.\n"), s("Primera.\nSegunda.\nTercera.\n")},
        {generacion::kPreguntaColocaciones,
         s("¿No ha efectuado carga de datos en la ventana 'Detallar colocaciones, inversiones o "
           "tenencias'.\nDesea Continuar la generación")},
    };
    for (const auto& c : casos) {
        QString visto;
        EnterEn(Botones::Aceptar, c.texto, &visto);
        EXPECT_EQ(visto, c.mostrado);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
