// The import screen FrmImportacion driven offscreen through its real widgets: the layout grid
// and its help line, a successful import, the error report of a faulty file, the path and
// extension checks, the replace question answered No, the layout print, cancelling while the
// file is read, and the controls' names and keyboard use. Boxes and the file picker are
// answered by a scripted interaction; the error report and the print are recorded.

#include "import/core/Importacion.h"
#include "import/ui/FrmImportacion.h"
#include "tests/import/EntornoImportacion.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quelnor;
using importacion::Tipo;
using quelnor::test::InteraccionGuionada;

namespace {

// The fixture points a Sesion at the test databases and at a status label it owns. abro then
// builds FrmImportacion, swaps its error-list and layout-print callbacks for lambdas that only
// record the titles they get, and calls Preparo before it shows the window and makes it active.
// Each test queues the picker paths and Yes/No answers it needs before it clicks. The click
// returns only after the import has ended, so the assertions that follow see the finished state of
// the widgets, the boxes and R2_Sujetos. s turns the UTF-8 literals into QString so that accented
// texts compare equal.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The default title for abro. The print test expects the print callback to receive this same text.
const QString kTituloSujetos = s("Importación Sujetos No Residentes");

// frm is declared after sesion and panel, so even without TearDown the form would be destroyed
// before the session and the label it points to.
class PantallaImportacion : public ::testing::Test {
protected:
    // The session only borrows these databases and the label. panel is owned here, so its pointer
    // stays valid for as long as the form lives.
    void SetUp() override
    {
        sesion.contexto = e.contexto;
        sesion.BaseLocal = &e.local();
        sesion.BaseTablas = &e.tablas();
        panel = std::make_unique<QLabel>();
        sesion.panelEstado = panel.get();
    }

    // Destroys the form first, while the session, the label and the recorded lists it may touch
    // are all still intact.
    void TearDown() override { frm.reset(); }

    // tipo is the layout code as text ("1" subjects, "2" retributions in these tests).
    // muestro=false lets a test inspect the form after Preparo but before it is shown, as the
    // layout test does with lblHelp.
    void abro(const char* tipo = "1", const QString& titulo = kTituloSujetos, bool muestro = true)
    {
        frm = std::make_unique<FrmImportacion>(sesion);
        frm->pTitulo = titulo;
        frm->pTipo = QString::fromLatin1(tipo);
        // Records the title instead of opening the error list. An empty listados therefore means
        // the list was never requested.
        frm->listadoErrores = [this](Sesion&, const QString& t, QWidget*) { listados << t; };
        frm->imprimoDisenio = [this](Sesion&, const QString& t, QWidget*) {
            impresiones << t;
            // Takes a snapshot of the texts shown up to the moment of printing, so the print test
            // can prove that the warning box came first.
            mensajesAlImprimir = ui.textosMostrados();
        };
        // Preparo runs before show, so everything it sets up (layout grid, hidden help) already
        // holds when the window first appears.
        frm->Preparo();
        if (!muestro)
            return;
        frm->show();
        QApplication::setActiveWindow(frm.get());
    }

    // Finds a child by objectName. A missing name is reported as a non-fatal failure that carries
    // the name.
    template <class T>
    T* control(const char* nombre)
    {
        T* c = frm->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }

    // QTest::mouseClick delivers the click synchronously, so the button's handler, including a
    // whole import, has run when this returns.
    void clic(const char* boton) { QTest::mouseClick(control<QPushButton>(boton), Qt::LeftButton); }

    // Returns an empty name when nothing has focus, so a focus check then fails on the comparison.
    QString foco() const
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    // Writes cuantos valid subject lines with NIFs N1..Ncuantos. For example, 2 gives N1 and N2,
    // the two NIFs the success test expects to find stored, in that order.
    QString ArchivoSujetos(int cuantos, const char* nombre = "sujetos.txt")
    {
        QStringList lineas;
        for (int i = 1; i <= cuantos; ++i)
            lineas << e.Linea(Tipo::Sujetos, test::SujetoValido(QStringLiteral("N%1").arg(i)));
        return e.Archivo(QString::fromLatin1(nombre), lineas);
    }

    test::EntornoImportacion e;
    Sesion sesion;
    std::unique_ptr<QLabel> panel;
    InteraccionGuionada ui;
    std::unique_ptr<FrmImportacion> frm;
    // Titles passed to the error-list callback, one per request.
    QStringList listados;
    // Titles passed to the layout-print callback.
    QStringList impresiones;
    // The texts shown before the print callback ran, copied inside that callback.
    QStringList mensajesAlImprimir;
};

TEST_F(PantallaImportacion, ElDisenioDelTipoSeMuestraSinLasFilasDeOrdenCeroYConSuAyuda)
{
    // Built but not shown, so the hidden state of the help line can be checked as it is at load.
    abro("1", kTituloSujetos, false);
    EXPECT_TRUE(control<QLabel>("lblHelp")->isHidden());  // hidden at load
    frm->show();
    EXPECT_EQ(frm->windowTitle(), kTituloSujetos);
    // The screen offers no close button, so it is closed through BtnSale, as the keyboard test
    // does.
    EXPECT_FALSE(frm->windowFlags() & Qt::WindowCloseButtonHint);
    // Warning mode reports any breach of the model contract as a Qt warning instead of failing the
    // test on the spot.
    QAbstractItemModelTester tester(frm->modelo(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    auto* grilla = control<QTableView>("Planilla");
    // 17 rows for type "1". The layout core test expects the same count from the layout table.
    ASSERT_EQ(grilla->model()->rowCount(), 17);
    QStringList titulos;
    for (int c = 0; c < grilla->model()->columnCount(); ++c)
        titulos << grilla->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{s("Descripción"), s("Desde"), s("Hasta"), s("Tipo de Dato"),
                                    s("Longitud"), s("Observaciones")}));
    for (int f = 0; f < 17; ++f)  // the Orden 0 row describes the whole record
        EXPECT_FALSE(grilla->model()->index(f, 0).data().toString().startsWith(s("Registro de")));
    EXPECT_EQ(grilla->model()->index(0, 0).data().toString(), s("Tipo Persona"));

    auto* ayuda = control<QLabel>("lblHelp");
    // Row 0 has a remark, so the help line shows even though the selected column is 2. The help
    // follows the current row, not the column.
    grilla->setCurrentIndex(grilla->model()->index(0, 2));
    EXPECT_FALSE(ayuda->isHidden());
    EXPECT_EQ(ayuda->text(), s("Código de la tabla de Tipos de Persona: 1 persona física; otro, "
                               "persona jurídica u otras"));
    grilla->setCurrentIndex(grilla->model()->index(2, 0));  // Apellido y Nombre: no remark
    EXPECT_TRUE(ayuda->isHidden());
    grilla->setCurrentIndex(grilla->model()->index(3, 0));
    EXPECT_FALSE(ayuda->isHidden());

    // Another type shows only its rows.
    frm.reset();
    abro("2", s("Importación de Retribuciones, Ganancias y Enriquecimientos pagados"));
    EXPECT_EQ(control<QTableView>("Planilla")->model()->rowCount(), 11);
    // Neither load showed any box.
    EXPECT_TRUE(ui.mensajes.empty());
}

TEST_F(PantallaImportacion, UnArchivoCorrectoSeImportaYElFocoQuedaEnSalir)
{
    abro();
    const QString ruta = ArchivoSujetos(2);
    // Queued before the click, because the picker is opened inside the click handler.
    ui.archivos.push_back(ruta);
    clic("BtnBuscar");

    EXPECT_EQ(ui.pickers, QStringList{s("Abrir Archivo")});
    EXPECT_EQ(control<QLineEdit>("txtArchivo")->text(), ruta);
    // There is a single box, the success message. R2_Sujetos is empty, so no replace question is
    // asked.
    ASSERT_EQ(ui.mensajes.size(), 1u) << ui.textosMostrados().join(u'|').toStdString();
    EXPECT_EQ(ui.mensajes[0].titulo, s("INFORMACION"));
    EXPECT_EQ(ui.mensajes[0].texto, s("La importación finalizó con éxito."));
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), (QStringList{s("N1"), s("N2")}));
    EXPECT_TRUE(listados.isEmpty());
    EXPECT_TRUE(control<QPushButton>("BtnBuscar")->isEnabled());
    // After a successful import the focus moves to BtnSale.
    EXPECT_EQ(foco(), s("BtnSale"));
    // The counter shows the last record read: 2 for a two-line file.
    EXPECT_EQ(control<QLabel>("lblRegistro")->text(), s("N° de Registro leído: 2"));
    EXPECT_EQ(control<QProgressBar>("picBarra")->value(), 100);
    EXPECT_EQ(control<QProgressBar>("picBarra")->text(), s("100%"));
    // The cancel button only shows during the import, and it is hidden again once the import ends.
    EXPECT_TRUE(control<QPushButton>("BtnCancelar")->isHidden());
}

// A spreadsheet, as .csv or as a .txt whose first row names the columns, goes through the same
// screen; a fixed-width .txt is still read as one.
TEST_F(PantallaImportacion, UnaPlanillaSeImportaPorLaMismaPantalla)
{
    // The first row gives the column names, separated by ';' with CRLF line ends. The two data
    // rows write the date in two forms (12/04/1975 and 1975-04-13), and both must load.
    const QByteArray planilla =
        "TipoPersona;NIF;ApynRsoc;TipoDoc_Ent;NroDoc_Descripcion;PaisExpidio;Nacionalidad;"
        "PaisResidencia;EstadoProvincia;CiudadLocalidad;Direccion;LugarNacimiento_Constitucion;"
        "FechaNacimiento_Constitucion;ResidenciaTributaria\r\n"
        "1;P1;Perez Juan;1;AB1;840;724;840;NY;NY;5th Av 1;76;12/04/1975;840\r\n"
        "1;P2;Perez Ana;1;AB2;840;724;840;NY;NY;5th Av 1;76;1975-04-13;840\r\n";
    struct Caso {
        const char* archivo;
        QByteArray bytes;
        QStringList nifs;
    };
    // The same bytes under both extensions, so only the name decides how the file is read.
    const Caso casos[] = {
        {"planilla.csv", planilla, {s("P1"), s("P2")}},
        {"planilla.txt", planilla, {s("P1"), s("P2")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        abro();
        // A new form every round, but the recorded boxes would build up, so they are cleared
        // before the click.
        ui.limpiar();
        ui.archivos.push_back(e.carpeta.EscriboArchivo(s(c.archivo), c.bytes));
        ui.respuestas.push_back(Respuesta::Si);  // replacing the first one's
        clic("BtnBuscar");
        EXPECT_EQ(ui.mensajes.back().texto, s("La importación finalizó con éxito."))
            << ui.textosMostrados().join(u'|').toStdString();
        EXPECT_EQ(e.Nifs(s("R2_Sujetos")), c.nifs);
        EXPECT_EQ(control<QLabel>("lblRegistro")->text(), s("N° de Registro leído: 2"));
        // Destroys this round's form before the next abro builds another one.
        frm.reset();
    }
    abro();
    ui.limpiar();
    // Three fixed-width lines. Since P1 and P2 are stored by now, the replace question comes up
    // and is answered Yes.
    ui.archivos.push_back(ArchivoSujetos(3, "ancho.txt"));
    ui.respuestas.push_back(Respuesta::Si);
    clic("BtnBuscar");
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), (QStringList{s("N1"), s("N2"), s("N3")}));
}

// Values stored changed by the cleaning of the text: the import succeeds, its message counts
// them, and the list shows them.
TEST_F(PantallaImportacion, LosValoresQueLaLimpiezaCambiaSeCuentanYSeMuestran)
{
    abro();
    // The ñ in the name and the '-' in the document number are both changed by the cleaning, so
    // two values differ from the file.
    const QString ruta = e.carpeta.EscriboArchivo(
        s("acentos.csv"),
        "TipoPersona;NIF;ApynRsoc;TipoDoc_Ent;NroDoc_Descripcion;PaisExpidio;Nacionalidad;"
        "PaisResidencia;EstadoProvincia;CiudadLocalidad;Direccion;LugarNacimiento_Constitucion;"
        "FechaNacimiento_Constitucion;ResidenciaTributaria\r\n"
        "1;P1;Muñoz Juan;1;AB-1;840;724;840;NY;NY;5th Av 1;76;12/04/1975;840\r\n");
    ui.archivos.push_back(ruta);
    clic("BtnBuscar");
    ASSERT_FALSE(ui.mensajes.empty());
    EXPECT_EQ(ui.mensajes.back().titulo, s("INFORMACION"));
    // The outcome box joins the success text, CRLF and TextoNotas(2), one note for each of the two
    // changed values.
    EXPECT_EQ(ui.mensajes.back().texto,
              importacion::kMensajeExito + s("\r\n") + importacion::TextoNotas(2));
    // A successful import with notes still opens the list, under the notes title rather than the
    // errors title.
    EXPECT_EQ(listados, QStringList{s("Notas de la importación del archivo: ") + ruta});
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("P1")});
}

TEST_F(PantallaImportacion, UnArchivoConErroresAbreElListadoDeErrores)
{
    // A stored subject forces the replace question, which is answered Yes below.
    e.GuardoSujeto(s("VIEJO"));
    abro();
    test::Valores malo = test::SujetoValido(s("N1"));
    // A tipo persona of 0 fails its rule, so the file is refused.
    malo[0] = s("0");
    const QString ruta = e.Archivo(s("malo.txt"), {e.Linea(Tipo::Sujetos, malo)});
    ui.archivos.push_back(ruta);
    ui.respuestas.push_back(Respuesta::Si);
    clic("BtnBuscar");

    EXPECT_EQ(listados,
              QStringList{s("Errores detectados en la importación del archivo: ") + ruta});
    // With errors, the error list takes the place of an outcome box.
    ASSERT_EQ(ui.mensajes.size(), 1u);  // only the replace question
    EXPECT_EQ(ui.mensajes[0].titulo, s("CONFIRMAR"));
    // The refused file leaves the earlier record in place.
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
    EXPECT_TRUE(control<QPushButton>("BtnBuscar")->isEnabled());
}

TEST_F(PantallaImportacion, SinRutaNoPasaNadaYConOtraExtensionSeAvisa)
{
    abro();
    ui.archivos.push_back(QString());  // the picker cancelled
    clic("BtnBuscar");
    // An empty path shows nothing and puts the focus back on BtnBuscar.
    EXPECT_TRUE(ui.mensajes.empty());
    EXPECT_EQ(foco(), s("BtnBuscar"));

    // The file exists and is readable, but it is refused by its extension before any reading.
    ui.archivos.push_back(e.carpeta.EscriboArchivo(s("datos.xls"), "x"));
    clic("BtnBuscar");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_EQ(ui.mensajes[0].texto, s("Debe seleccionar un archivo TXT, PRN o CSV."));
    EXPECT_EQ(foco(), s("BtnBuscar"));
    // No error rows are written for a refused extension.
    EXPECT_TRUE(e.Errores().empty());
}

TEST_F(PantallaImportacion, LaPreguntaRespondidaNoDejaTodoComoEstaba)
{
    e.GuardoSujeto(s("VIEJO"));
    abro();
    ui.archivos.push_back(ArchivoSujetos(1));
    // No answers the replace question.
    ui.respuestas.push_back(Respuesta::No);
    clic("BtnBuscar");

    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("CONFIRMAR"));
    EXPECT_EQ(ui.mensajes[0].texto, importacion::PreguntaReemplazo(Tipo::Sujetos));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Pregunta);
    // The question's default button is No, so a stray Enter keeps the stored records.
    EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
    EXPECT_TRUE(control<QPushButton>("BtnBuscar")->isEnabled());
    EXPECT_EQ(foco(), s("BtnBuscar"));
}

// Subjects imported over the period leave a retribution and a placement without their subject:
// the screen asks whether to delete them, with No as the default, and says what it did.
TEST_F(PantallaImportacion, LosRegistrosSinSujetoSePreguntanConNoPorDefecto)
{
    for (const Respuesta respuesta : {Respuesta::No, Respuesta::Si}) {
        SCOPED_TRACE(respuesta == Respuesta::Si ? "Si" : "No");
        // The three tables are emptied every round, so the Yes round does not start from what the
        // No round left.
        for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
            e.local().exec(s("DELETE FROM ") + s(t));
        e.GuardoSujeto(s("VIEJO"));
        e.GuardoRetribucion(s("VIEJO"));
        e.GuardoColocacion(s("VIEJO"));
        abro();
        ui.limpiar();
        ui.archivos.push_back(ArchivoSujetos(1));
        // The first answer goes to the replace question, the second to the question about records
        // left without a subject.
        ui.respuestas = {Respuesta::Si, respuesta};
        clic("BtnBuscar");

        // Three boxes in order: replace question, orphan question, success message.
        ASSERT_EQ(ui.mensajes.size(), 3u) << ui.textosMostrados().join(u'|').toStdString();
        const QString cuantos = s("Quedaron 1 registro de Retribuciones y 1 registro de "
                                  "Colocaciones sin su Sujeto No Residente en el período.");
        EXPECT_EQ(ui.mensajes[1].titulo, s("CONFIRMAR"));
        EXPECT_EQ(ui.mensajes[1].texto, cuantos + s(" ¿Desea eliminarlos?"));
        EXPECT_EQ(ui.mensajes[1].botones, Botones::SiNoPorDefectoNo);
        EXPECT_EQ(ui.mensajes[2].titulo, s("INFORMACION"));
        EXPECT_TRUE(ui.mensajes[2].texto.startsWith(s("La importación finalizó con éxito.\r\n")));
        EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("N1")});
        // Only Yes deletes the old retribution and placement. No keeps both.
        const QStringList quedan = respuesta == Respuesta::Si ? QStringList() : QStringList{s("VIEJO")};
        EXPECT_EQ(e.Nifs(s("R3_Retribuciones")), quedan);
        EXPECT_EQ(e.Nifs(s("R4_Colocaciones")), quedan);
        frm.reset();
    }
}

TEST_F(PantallaImportacion, ImprimirAvisaYImprimeElDisenioConElTituloDeLaPantalla)
{
    abro();
    clic("btnImprimir");
    EXPECT_EQ(impresiones, QStringList{kTituloSujetos});
    // mensajesAlImprimir was captured inside the print callback, so a size of 1 means the warning
    // was shown before printing.
    ASSERT_EQ(mensajesAlImprimir.size(), 1);  // the warning comes first
    EXPECT_EQ(mensajesAlImprimir[0], s("Se va a proceder a imprimir el diseño de registro."));
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
}

TEST_F(PantallaImportacion, CancelarMientrasSeLeeNoCambiaNada)
{
    e.GuardoSujeto(s("VIEJO"));
    abro();
    // Enough lines that the import is still reading when the zero-delay timer fires.
    const QString ruta = ArchivoSujetos(1500);
    // Every field starts at the opposite of the value expected during the import, so a timer that
    // never fires fails each check.
    struct Durante {
        bool cancelarVisible = false, salirHabilitado = true, imprimirHabilitado = true;
        bool importando = false;
    } durante;
    // Both rounds use the same file and answer Yes, since VIEJO is still the stored record after a
    // cancel.
    for (const char* forma : {"boton", "escape"}) {
        ui.archivos.push_back(ruta);
        ui.respuestas.push_back(Respuesta::Si);
        // Runs while the file is read: the import lets pending events through.
        QTimer::singleShot(0, frm.get(), [&, forma] {
            durante.importando = frm->importando();
            durante.cancelarVisible = control<QPushButton>("BtnCancelar")->isVisible();
            durante.salirHabilitado = control<QPushButton>("BtnSale")->isEnabled();
            durante.imprimirHabilitado = control<QPushButton>("btnImprimir")->isEnabled();
            // QByteArray compares the contents of the text, not the pointers.
            if (QByteArray(forma) == "boton")
                clic("BtnCancelar");
            else
                QTest::keyClick(frm.get(), Qt::Key_Escape);
        });
        // Cleared before the click, so mensajes only holds this round's boxes.
        ui.limpiar();
        clic("BtnBuscar");

        EXPECT_TRUE(durante.importando) << forma;
        EXPECT_TRUE(durante.cancelarVisible) << forma;
        EXPECT_FALSE(durante.salirHabilitado) << forma;
        EXPECT_FALSE(durante.imprimirHabilitado) << forma;
        EXPECT_EQ(ui.mensajes.size(), 1u) << forma;  // the question; no outcome box
        EXPECT_TRUE(listados.isEmpty()) << forma;
        EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")}) << forma;
        EXPECT_TRUE(frm->isVisible()) << forma;  // Esc stopped the import, not the screen
        // When the click returns, the import has ended and the controls are back to their idle
        // state.
        EXPECT_FALSE(frm->importando());
        EXPECT_TRUE(control<QPushButton>("BtnCancelar")->isHidden());
        EXPECT_TRUE(control<QPushButton>("BtnSale")->isEnabled());
    }
}

TEST_F(PantallaImportacion, CadaControlTieneNombreAccesibleYEnterAccionaLosBotones)
{
    abro();
    // Every named child must have an accessible name. Unnamed children and the qt_-prefixed ones
    // are skipped, since they are not the screen's own controls.
    for (QWidget* w : frm->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(s("qt_")))
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_EQ(control<QPushButton>("btnImprimir")->accessibleName(), s("Imprimir"));
    EXPECT_EQ(control<QPushButton>("BtnSale")->accessibleName(), s("Salir"));
    EXPECT_EQ(control<QPushButton>("BtnBuscar")->text(),
              s("Seleccionar archivo de origen para la importación ..."));
    EXPECT_EQ(control<QPushButton>("BtnBuscar")->toolTip(), s("Examinar"));

    auto* buscar = control<QPushButton>("BtnBuscar");
    buscar->setFocus();
    // An empty path makes the picker return nothing, so Return only opens the picker and no import
    // starts.
    ui.archivos.push_back(QString());
    QTest::keyClick(buscar, Qt::Key_Return);
    EXPECT_EQ(ui.pickers, QStringList{s("Abrir Archivo")});

    auto* imprimir = control<QPushButton>("btnImprimir");
    imprimir->setFocus();
    // Key_Enter is the keypad key, and it must work just like Return.
    QTest::keyClick(imprimir, Qt::Key_Enter);
    EXPECT_EQ(impresiones.size(), 1);

    auto* salir = control<QPushButton>("BtnSale");
    salir->setFocus();
    QTest::keyClick(salir, Qt::Key_Return);
    // Salir hides the form.
    EXPECT_FALSE(frm->isVisible());
}

// FiltroDialogo turns each pair of kFiltroImportacion into one entry of the ";;"-separated string
// the file dialog takes.
TEST(FiltroDialogo, LosPatronesDeCadaParFiltranElDialogo)
{
    EXPECT_EQ(FiltroDialogo(kFiltroImportacion),
              s("Archivos de texto (*.txt *.prn);;Planilla (*.csv *.txt);;Archivos de texto "
                "(*.txt);;Archivos de texto (*.prn);;Todos los archivos (*.*)"));
}

}  // namespace

int main(int argc, char** argv)
{
    // The QApplication must exist before any widget is built. It sees argv before gtest reads its
    // own flags.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
