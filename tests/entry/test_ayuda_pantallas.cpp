// The help inside the program, on the real entry screens: the guide generated into the test's
// program folder as the build generates it, F1 (through the application's help filter) on
// the subjects screen opening the help window on the subjects topic, and on a focused field
// on that field's entry; the window's title, named controls, contents tree, search, back and
// forward, its place and size kept when it is opened again, and Escape closing it. Then every control the
// guide's field tables name exists on its screen, and each entry screen's title is a topic.

#include "comun/VentanaAyuda.h"
#include "entry/ui/FrmCgaColocaciones.h"
#include "entry/ui/FrmCgaRetribuciones.h"
#include "entry/ui/FrmCgaSujetos.h"
#include "tests/support/EntornoPantalla.h"
#include "tools/GuiaAyuda.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class AyudaTest : public test::PantallaEnPrueba<FrmCgaSujetos> {
protected:
    void SetUp() override
    {
        programa = QDir(carpeta.raiz()).filePath(s("Quelnor"));
        QString error;
        ASSERT_TRUE(tools::GeneroAyuda(test::CarpetaDatos() + s("/ayuda/QuelnorAyuda.html"),
                                       QDir(programa).filePath(s("SI010000.MDB")),
                                       test::kClavePrueba, QDir(programa).filePath(kArchivoGuia),
                                       QDir(programa).filePath(s("quelnor-lote.1")), &error))
            << error.toStdString();
        filtro = std::make_unique<FiltroAyuda>(programa);
        qApp->installEventFilter(filtro.get());
    }
    void TearDown() override
    {
        qApp->removeEventFilter(filtro.get());
        if (VentanaAyuda* v = VentanaAyuda::Actual())
            delete v;
        test::PantallaEnPrueba<FrmCgaSujetos>::TearDown();
    }

    void abro()
    {
        frm = std::make_unique<FrmCgaSujetos>(sesion);
        frm->Cargo();
        muestro();
    }
    // F1 on a control of the screen, with the screen active again.
    VentanaAyuda* f1(QWidget* control)
    {
        frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
        return VentanaAyuda::Actual();
    }

    QString programa;
    std::unique_ptr<FiltroAyuda> filtro;
};

TEST_F(AyudaTest, F1EnLaPantallaDeSujetosAbreSuTemaYSobreUnCampoSuEntrada)
{
    abro();
    // On the grid: the screen's topic.
    VentanaAyuda* v = f1(w<QWidget>("Planilla"));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), s("Ayuda de Quelnor"));
    EXPECT_EQ(v->anclaActual(), s("frmCgaSujetos"));
    EXPECT_EQ(v->temaActual(), s("frmCgaSujetos"));
    EXPECT_EQ(v->contenido()->currentItem()->text(0),
              s("Carga manual de los Datos de sujeto No Residente"));
    EXPECT_TRUE(v->navegador()->toPlainText().contains(s("Campos de la carga de sujetos")));
    // Named, accessible controls.
    for (const char* nombre :
         {"arbolContenido", "txtBuscar", "txtAyuda", "BtnAtras", "BtnAdelante", "BtnContenido"}) {
        QWidget* c = v->findChild<QWidget*>(s(nombre));
        ASSERT_NE(c, nullptr) << nombre;
        EXPECT_FALSE(c->accessibleName().isEmpty()) << nombre;
    }

    // On a field being typed: the field's entry, in the same window.
    click("BtnAgregar");
    EXPECT_EQ(f1(txt("txtNIF")), v);
    EXPECT_EQ(v->anclaActual(), s("frmCgaSujetos.txtNIF"));
    EXPECT_EQ(v->temaActual(), s("frmCgaSujetos"));
    EXPECT_EQ(f1(w<QWidget>("cmbTipoPersona")), v);
    EXPECT_EQ(v->anclaActual(), s("frmCgaSujetos.cmbTipoPersona"));
    // A control without an entry of its own (a button): the screen's topic.
    EXPECT_EQ(f1(w<QWidget>("BtnNo")), v);
    EXPECT_EQ(v->anclaActual(), s("frmCgaSujetos"));
    // Asking for help judges nothing: no message about the fields left empty.
    EXPECT_TRUE(ui.mensajes.empty()) << ui.mensajes.front().texto.toStdString();

    // Back and forward walk the topics shown.
    auto* atras = v->findChild<QToolButton*>(s("BtnAtras"));
    auto* adelante = v->findChild<QToolButton*>(s("BtnAdelante"));
    ASSERT_TRUE(atras->isEnabled());
    QTest::mouseClick(atras, Qt::LeftButton);
    EXPECT_EQ(v->anclaActual(), s("frmCgaSujetos.cmbTipoPersona"));
    ASSERT_TRUE(adelante->isEnabled());
    QTest::mouseClick(adelante, Qt::LeftButton);
    EXPECT_EQ(v->anclaActual(), s("frmCgaSujetos"));
    // Contents.
    QTest::mouseClick(v->findChild<QToolButton*>(s("BtnContenido")), Qt::LeftButton);
    EXPECT_EQ(v->anclaActual(), kAnclaContenido);
    EXPECT_EQ(v->contenido()->currentItem()->text(0), s("Contenido"));
}

TEST_F(AyudaTest, LaBusquedaDejaLosTemasConTodasLasPalabrasYElLugarSeConserva)
{
    QString error;
    VentanaAyuda* v = VentanaAyuda::Abro(programa, QString(), nullptr, &error);
    ASSERT_NE(v, nullptr) << error.toStdString();
    EXPECT_EQ(v->anclaActual(), kAnclaContenido);
    const int todos = v->Busco(QString());
    EXPECT_GT(todos, 30);

    // Letter case and accents aside; every word must be in the topic.
    QTest::keyClicks(v->busqueda(), s("compactacion"));
    const int compactacion = v->Busco(v->busqueda()->text());
    EXPECT_GE(compactacion, 1);
    EXPECT_LT(compactacion, todos);
    EXPECT_EQ(v->Busco(s("COMPACTACIÓN pp.cmp")), 1);
    EXPECT_EQ(v->Busco(s("palabrasinexistente")), 0);
    // Enter opens the first topic found.
    v->busqueda()->setText(s("pp.cmp"));
    QTest::keyClick(v->busqueda(), Qt::Key_Return);
    EXPECT_EQ(v->temaActual(), s("compactar"));
    // The rule messages can be searched by their words.
    EXPECT_GE(v->Busco(s("pertenece a un País")), 1);
    v->busqueda()->clear();
    EXPECT_EQ(v->Busco(QString()), todos);

    // Closed and opened again: the same place and size, the same topic.
    v->setGeometry(QRect(60, 50, 700, 500));
    const QRect lugar = v->geometry();
    v->close();
    QApplication::processEvents();
    EXPECT_EQ(VentanaAyuda::Actual(), nullptr);
    v = VentanaAyuda::Abro(programa, QString(), nullptr, &error);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->geometry().size(), lugar.size());
    EXPECT_EQ(v->anclaActual(), s("compactar"));
}

// Opened over a modal screen, the window goes with it; opened again, it comes back with the
// place, size and topic it had.
TEST_F(AyudaTest, AbiertaSobreUnaPantallaQueSeCierraVuelveConSuLugar)
{
    QString error;
    auto pantalla = std::make_unique<QDialog>();
    pantalla->show();
    VentanaAyuda* v =
        VentanaAyuda::Abro(programa, s("frmCgaSujetos.txtCDI"), pantalla.get(), &error);
    ASSERT_NE(v, nullptr) << error.toStdString();
    EXPECT_EQ(v->parentWidget(), pantalla.get());
    v->setGeometry(QRect(80, 70, 640, 480));
    const QSize tamanio = v->geometry().size();
    pantalla.reset();
    EXPECT_EQ(VentanaAyuda::Actual(), nullptr);

    v = VentanaAyuda::Abro(programa, QString(), nullptr, &error);
    ASSERT_NE(v, nullptr) << error.toStdString();
    EXPECT_EQ(v->geometry().size(), tamanio);
    EXPECT_EQ(v->anclaActual(), s("frmCgaSujetos.txtCDI"));
}

// Escape closes the help window wherever its focus is: the search box (with or without
// words in it), the contents tree or the text.
TEST_F(AyudaTest, EscapeCierraLaAyudaDesdeCualquierControl)
{
    abro();
    struct Caso {
        const char* control;
        const char* escrito;  // typed into the search box first
    };
    const Caso casos[] = {
        {"txtBuscar", ""}, {"txtBuscar", "importe"}, {"arbolContenido", ""}, {"txtAyuda", ""}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.control) + " " + caso.escrito);
        VentanaAyuda* v = f1(frm.get());
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
        if (*caso.escrito)
            QTest::keyClicks(v->busqueda(), s(caso.escrito));
        QWidget* control = v->findChild<QWidget*>(s(caso.control));
        ASSERT_NE(control, nullptr);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([] { return VentanaAyuda::Actual() == nullptr; }, 2000));
        if (VentanaAyuda* queda = VentanaAyuda::Actual())
            delete queda;
    }
    EXPECT_TRUE(ui.mensajes.empty());
}

TEST_F(AyudaTest, SinElArchivoDeAyudaElMensajeLoNombra)
{
    QFile::remove(QDir(programa).filePath(kArchivoGuia));
    QString error;
    EXPECT_EQ(VentanaAyuda::Abro(programa, QString(), nullptr, &error), nullptr);
    EXPECT_TRUE(error.startsWith(s("No se encuentra el archivo de ayuda"))) << error.toStdString();
    EXPECT_TRUE(error.contains(kArchivoGuia));
}

// The guide's field tables name the real screens and controls, and each entry screen's
// window title is the heading of its topic.
TEST_F(AyudaTest, LasTablasDeCamposNombranPantallasYControlesReales)
{
    QFile f(QDir(programa).filePath(kArchivoGuia));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString guia = QString::fromUtf8(f.readAll());
    const QSet<QString> anclas = VentanaAyuda::AnclasDe(guia);

    std::vector<std::unique_ptr<QWidget>> pantallas;
    pantallas.push_back(std::make_unique<FrmCgaSujetos>(sesion));
    auto retribuciones = std::make_unique<FrmCgaRetribuciones>(sesion);
    auto colocaciones = std::make_unique<FrmCgaColocaciones>(sesion);
    for (FrmDetalleSujeto* detalle : {static_cast<FrmDetalleSujeto*>(retribuciones.get()),
                                      static_cast<FrmDetalleSujeto*>(colocaciones.get())}) {
        detalle->pNIF = s("NIF1");
        detalle->Preparo();  // titled as when shown
    }
    pantallas.push_back(std::move(retribuciones));
    pantallas.push_back(std::move(colocaciones));
    for (const tools::PantallaCampos& p : tools::PantallasConCampos()) {
        QWidget* pantalla = nullptr;
        for (const auto& candidata : pantallas) {
            if (candidata->objectName() == p.pantalla)
                pantalla = candidata.get();
        }
        ASSERT_NE(pantalla, nullptr) << p.pantalla.toStdString();
        EXPECT_TRUE(guia.contains(s("<h2><a name=\"%1\"></a>%2</h2>")
                                      .arg(p.pantalla, pantalla->windowTitle().toHtmlEscaped())))
            << pantalla->windowTitle().toStdString();
        for (const tools::ControlCampo& c : p.controles) {
            QWidget* control = pantalla->findChild<QWidget*>(c.control);
            ASSERT_NE(control, nullptr)
                << p.pantalla.toStdString() << "." << c.control.toStdString();
            EXPECT_EQ(VentanaAyuda::AnclaPara(control, anclas), p.pantalla + u'.' + c.control);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
