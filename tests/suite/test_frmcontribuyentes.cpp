// The host suite's window "Contribuyentes", driven offscreen: the invitation of an empty
// registry, an informant added through the form and refused data kept in it, the discard
// question, the delete (refused with declarations, asked with No as the default otherwise),
// search and keyboard, and the start of Quelnor with the informant's CUIT (a stand-in program
// that records its command line) followed by a fresh board, or the refusal while Quelnor runs.

#include "comun/VentanaAyuda.h"
#include "db/BloqueoExclusivo.h"
#include "suite/ui/FrmContribuyentes.h"
#include "suite/ui/FrmInformante.h"
#include "suite/ui/ModeloTablero.h"
#include "tests/suite/FixtureSuite.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace quelnor;
using namespace quelnor::test;

namespace {

template <typename T>
T* Hijo(QWidget* w, const char* nombre)
{
    T* h = w->findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_NE(h, nullptr) << nombre;
    return h;
}

// Runs `accion` on the modal form as soon as it is shown.
void EnElFormulario(std::function<void(suite::FrmInformante*)> accion)
{
    QTimer::singleShot(0, [accion] {
        auto* frm = qobject_cast<suite::FrmInformante*>(QApplication::activeModalWidget());
        ASSERT_NE(frm, nullptr);
        accion(frm);
    });
}

void Escribo(suite::FrmInformante* frm, const suite::Informante& i)
{
    frm->campo(suite::Campo::Cuit)->setText(i.cuit);
    frm->campo(suite::Campo::Nombre)->setText(i.nombre);
    for (std::size_t c = 0; c < 12; ++c)
        frm->campo(suite::Campo(c + 2))->setText(i.domicilio[c]);
}

class FrmContribuyentesTest : public ::testing::Test {
protected:
    std::unique_ptr<suite::FrmContribuyentes> Ventana()
    {
        auto v = std::make_unique<suite::FrmContribuyentes>(s.Registro());
        v->setHoy(QDate(2026, 12, 13));
        v->Actualizo();
        v->show();
        QApplication::setActiveWindow(v.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
        return v;
    }
    SuiteVacia s;
    InteraccionGuionada ui;
};

TEST_F(FrmContribuyentesTest, AnEmptyRegistryInvitesAndTheFormAddsTheFirstInformant)
{
    auto v = Ventana();
    EXPECT_TRUE(Hijo<QLabel>(v.get(), "lblVacio")->isVisible());
    EXPECT_FALSE(Hijo<QPushButton>(v.get(), "btnAbrir")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Hijo<QLineEdit>(v.get(), "txtBuscar"));

    // First a refused CUIT: the message names it, the form stays open with everything typed
    // and the CUIT focused; then corrected and accepted with Enter.
    bool visto = false;
    EnElFormulario([&](suite::FrmInformante* frm) {
        suite::Informante i = Valido();
        i.cuit = u8("20-12345678-5");
        Escribo(frm, i);
        QTest::keyClick(frm->campo(suite::Campo::Calle), Qt::Key_Return);
        ASSERT_NE(ui.ultimo(), nullptr);
        EXPECT_TRUE(ui.ultimo()->texto.contains(u8("no es válida")));
        EXPECT_TRUE(frm->isVisible());
        EXPECT_EQ(frm->focusWidget(), frm->campo(suite::Campo::Cuit));
        EXPECT_EQ(frm->campo(suite::Campo::Calle)->text(), u8("Av. de Mayo"));
        frm->campo(suite::Campo::Cuit)->setText(u8("20123456786"));
        QTest::keyClick(frm->campo(suite::Campo::Nombre), Qt::Key_Return);
        visto = true;
    });
    QTest::keyClick(v.get(), Qt::Key_Insert);
    ASSERT_TRUE(visto);
    EXPECT_FALSE(Hijo<QLabel>(v.get(), "lblVacio")->isVisible());
    ASSERT_EQ(v->modelo()->rowCount(), 1);
    EXPECT_EQ(v->modelo()->index(0, suite::ModeloTablero::Cuit).data().toString(),
              u8("20-12345678-6"));
    EXPECT_EQ(v->modelo()->index(0, suite::ModeloTablero::Pendientes).data().toString(),
              u8("12/2025 a 11/2026"));
    EXPECT_TRUE(Hijo<QPushButton>(v.get(), "btnAbrir")->isEnabled());

    // A modify changed and then cancelled asks whether to discard, No by default: No keeps
    // the form, Yes closes it with nothing written.
    ui.respuestas = {Respuesta::No, Respuesta::Si};
    int preguntas = 0;
    EnElFormulario([&](suite::FrmInformante* frm) {
        EXPECT_TRUE(frm->campo(suite::Campo::Cuit)->isReadOnly());
        frm->campo(suite::Campo::Nombre)->setText(u8("Otro nombre"));
        QTest::keyClick(frm, Qt::Key_Escape);
        EXPECT_TRUE(frm->isVisible());
        QTest::keyClick(frm, Qt::Key_Escape);
        for (const auto& m : ui.mensajes) {
            if (m.texto == suite::kPreguntaDescarte) {
                ++preguntas;
                EXPECT_EQ(m.botones, Botones::SiNoPorDefectoNo);
            }
        }
    });
    QTest::keyClick(v->grilla(), Qt::Key_F2);
    EXPECT_EQ(preguntas, 2);
    EXPECT_EQ(v->modelo()->index(0, suite::ModeloTablero::Nombre).data().toString(),
              u8("Pérez, Ana"));
}

TEST_F(FrmContribuyentesTest, DeleteIsRefusedWithTheCountOrAskedWithNoAsTheDefault)
{
    {
        suite::RegistroInformantes r = s.Registro();
        ASSERT_TRUE(r.Agrego(Valido("20-12345678-6", "Sin Declaraciones")).ok);
        ASSERT_TRUE(r.Agrego(Valido("30-70000000-8", "Con Declaraciones")).ok);
        db::Database local = s.Local();
        Cabecera(local, 30700000008, 202611, "00");
    }
    auto v = Ventana();
    ASSERT_EQ(v->modelo()->rowCount(), 2);
    v->grilla()->setFocus();
    v->grilla()->setCurrentIndex(v->filtro()->index(1, 0));
    QTest::keyClick(v->grilla(), Qt::Key_Delete);
    ASSERT_NE(ui.ultimo(), nullptr);
    EXPECT_EQ(ui.ultimo()->icono, Icono::Error);
    EXPECT_TRUE(ui.ultimo()->texto.contains(u8("tiene 1 declaración en Quelnor.MDB")));
    EXPECT_EQ(v->modelo()->rowCount(), 2);

    v->grilla()->setCurrentIndex(v->filtro()->index(0, 0));
    ui.respuestas = {Respuesta::No};
    QTest::keyClick(v->grilla(), Qt::Key_Delete);
    EXPECT_EQ(ui.ultimo()->botones, Botones::SiNoPorDefectoNo);
    EXPECT_TRUE(ui.ultimo()->texto.contains(u8("20-12345678-6, Sin Declaraciones")));
    EXPECT_EQ(v->modelo()->rowCount(), 2);
    ui.respuestas = {Respuesta::Si};
    QTest::keyClick(v->grilla(), Qt::Key_Delete);
    ASSERT_EQ(v->modelo()->rowCount(), 1);
    EXPECT_EQ(v->modelo()->index(0, suite::ModeloTablero::Nombre).data().toString(),
              u8("Con Declaraciones"));
}

TEST_F(FrmContribuyentesTest, EnterStartsQuelnorWithTheCuitAndTheBoardIsReadAgainWhenItEnds)
{
    {
        suite::RegistroInformantes r = s.Registro();
        ASSERT_TRUE(r.Agrego(Valido("20-12345678-6", "Primero")).ok);
        ASSERT_TRUE(r.Agrego(Valido("30-70000000-8", "Segundo")).ok);
    }
    // A stand-in for Quelnor that records its command line and working folder, and declares
    // a generated period meanwhile, as a real run would.
    const QString registro = s.carpeta.path(QStringLiteral("argumentos.txt"));
    const QString programa = s.carpeta.EscriboArchivo(
        QStringLiteral("quelnor-falso.sh"),
        ("#!/bin/sh\nprintf '%s|%s|' \"$#\" \"$1\" > '" + registro.toUtf8() + "'\npwd >> '" +
         registro.toUtf8() + "'\nsleep 0.3\n"));
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto v = Ventana();
    v->setPrograma(programa);
    // The search box has the focus: typing finds, Enter starts Quelnor for the row found.
    QTest::keyClicks(QApplication::focusWidget(), u8("segun"));
    ASSERT_EQ(v->filtro()->rowCount(), 1);
    QSignalSpy fin(v.get(), &suite::FrmContribuyentes::quelnorTerminado);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A second start while it runs is refused with a message, not a second process.
    ASSERT_EQ(v->proceso()->state() != QProcess::NotRunning, true);
    v->Abro();
    ASSERT_NE(ui.ultimo(), nullptr);
    EXPECT_TRUE(
        ui.ultimo()->texto.contains(u8("Quelnor ya está abierto para el contribuyente "
                                       "30-70000000-8")));
    {
        db::Database local = s.Local();
        Cabecera(local, 30700000008, 202611, "00", "20261210");
    }
    ASSERT_TRUE(fin.wait(10000));
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(),
              u8("1|30-70000000-8|") + QDir(s.programa()).canonicalPath());
    // Read again: the period declared meanwhile shows, on the same informant.
    v->filtro()->Busco({});
    const int fila = v->filtro()->mapToSource(v->grilla()->currentIndex()).row();
    EXPECT_EQ(v->modelo()->index(fila, suite::ModeloTablero::Periodo).data().toString(),
              u8("11/2026"));
    EXPECT_EQ(v->modelo()->index(fila, suite::ModeloTablero::Generada).data().toString(), u8("Sí"));
}

TEST_F(FrmContribuyentesTest, WhileAnotherProcessHoldsQuelnorsDatabaseNothingIsStarted)
{
    {
        suite::RegistroInformantes r = s.Registro();
        ASSERT_TRUE(r.Agrego(Valido()).ok);
        s.Local();
    }
    const QString registro = s.carpeta.path(QStringLiteral("argumentos.txt"));
    const QString programa = s.carpeta.EscriboArchivo(
        QStringLiteral("quelnor-falso.sh"), "#!/bin/sh\ntouch '" + registro.toUtf8() + "'\n");
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    db::BloqueoExclusivo otro;
    ASSERT_EQ(otro.tomar(db::RutaLocal(s.programa())), db::BloqueoExclusivo::Resultado::Tomado);

    auto v = Ventana();
    v->setPrograma(programa);
    QTest::mouseClick(Hijo<QPushButton>(v.get(), "btnAbrir"), Qt::LeftButton);
    ASSERT_NE(ui.ultimo(), nullptr);
    EXPECT_TRUE(ui.ultimo()->texto.startsWith(u8("Quelnor ya está abierto")));
    EXPECT_EQ(v->proceso()->state(), QProcess::NotRunning);
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(registro));

    // Once it is let go, the same click starts it.
    otro.liberar();
    QSignalSpy fin(v.get(), &suite::FrmContribuyentes::quelnorTerminado);
    QTest::mouseClick(Hijo<QPushButton>(v.get(), "btnAbrir"), Qt::LeftButton);
    ASSERT_TRUE(fin.wait(10000));
    EXPECT_TRUE(QFile::exists(registro));
}

TEST_F(FrmContribuyentesTest, EveryControlHasAnAccessibleName)
{
    auto v = Ventana();
    for (QWidget* w : v->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
            qobject_cast<QTableView*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
    suite::RegistroInformantes r = s.Registro();
    suite::FrmInformante frm(r, std::nullopt);
    for (const auto& d : suite::Campos()) {
        QLineEdit* c = frm.campo(d.campo);
        EXPECT_EQ(c->objectName(), QString::fromLatin1(d.control));
        EXPECT_EQ(c->accessibleName(), QString::fromUtf8(d.rotulo));
        EXPECT_EQ(c->maxLength(), d.largo);
    }
}

// F1 opens the guide at the suite's chapter, and on a field of the form at that field's entry.
TEST_F(FrmContribuyentesTest, F1FindsTheSuitesTopicAndEachFieldsEntryInTheBuiltGuide)
{
    QFile f(QDir(qEnvironmentVariable("QUELNOR_SUITE_DIR")).filePath(u8("Quelnor/") + kArchivoGuia));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QSet<QString> anclas = VentanaAyuda::AnclasDe(QString::fromUtf8(f.readAll()));
    auto v = Ventana();
    EXPECT_EQ(VentanaAyuda::AnclaPara(v->grilla(), anclas), u8("frmContribuyentes"));
    suite::RegistroInformantes r = s.Registro();
    suite::FrmInformante frm(r, std::nullopt);
    for (const auto& d : suite::Campos()) {
        EXPECT_EQ(VentanaAyuda::AnclaPara(frm.campo(d.campo), anclas),
                  u8("frmInformante.") + QString::fromLatin1(d.control));
    }
    EXPECT_EQ(VentanaAyuda::AnclaPara(frm.findChild<QPushButton*>(u8("btnAceptar")), anclas),
              u8("frmInformante"));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
