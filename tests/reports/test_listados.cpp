// The period listings: the declaration's rows read where they are (no copy, the database no
// larger, the order served by an index), the empty-period messages, the preview that paints
// only the pages in sight and its navigation, the listing screen with its title line, print
// and PDF buttons, the refusal to close while a PDF is being written and the engine's
// failures told in words.

#include "reports/core/EstadosReporte.h"
#include "reports/core/Listados.h"
#include "reports/core/MotorReportes.h"
#include "reports/ui/FrmListado.h"
#include "reports/ui/MotorReportesPantalla.h"
#include "reports/ui/Reportes.h"
#include "reports/ui/VistaPaginas.h"
#include "tests/reports/EntornoReportes.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quelnor;
using namespace quelnor::reportes;
using quelnor::test::InteraccionGuionada;
using quelnor::test::TextoCorrido;

namespace {

// Tests the three period listings, mostly on the Listados fixture. That fixture loads subjects,
// payments and placements for the active declaration, plus rows of another period and another
// informant. Parameterised tests run each listing on a bare MotorReportes and through its command
// under test::ConListado. They check row order, counts, that no work copy is made and the file
// does not grow, and the message for an empty period. Other tests cover the screen's layout and
// print to PDF, and VistaPaginas' painting and keys. On the Pantalla fixture, which builds
// FrmListado by hand, they also cover closing during a print, engine failures and saving as PDF.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class Listados : public test::EntornoReportes {
protected:
    // Rows of every kind for the active declaration, in no particular order, and rows of
    // another period and another informant that no listing may show.
    void cargoPeriodo()
    {
        // B7 is the only subject given 2, and it comes last in the expected Sujetos order, after
        // c3.
        sujeto(s("B7"), 2, s("Beta Holdings Ltd."));
        sujeto(s("c3"), 1, s("Cooper, Ann"));
        sujeto(s("A9"), 1, s("Álvarez, José"));
        // Its trailing blank is not part of what is searched: the listing must show it as b5.
        sujeto(s("b5 "), 1, s("Brown, Bob"));
        // Z1 belongs to period 201401 and Z2 to another informant number, so neither belongs to
        // the active declaration.
        sujeto(s("Z1"), 1, s("De otro período"), 201401);
        sujeto(s("Z2"), 1, s("De otro informante"), 201402, 27176543219.0);
        for (const char* nif : {"c3", "A9", "b5"}) {
            retribucion(s(nif), s("001"), 1000, 350);
            colocacion(s(nif), s("01"), 5000);
        }
        // A second payment for A9, so A9 appears twice in the payments listing.
        retribucion(s("A9"), s("002"), 1234.5, 0.25);
        // The same subject's NIF with a blank before it: listed beside the subject's other row.
        retribucion(s(" b5"), s("002"), 10, 1);
        // The other period's payment and placement, both under Z1.
        retribucion(s("Z1"), s("001"), 99, 9, 201401);
        colocacion(s("Z1"), s("01"), 99, 201401);
    }

    QStringList nifsDe(const QString& tabla)
    {
        QStringList out;
        db::Statement st = base().prepare(QStringLiteral("SELECT NIF FROM %1").arg(tabla));
        while (st.next())
            out << st.text(0).trimmed();
        return out;
    }

    InteraccionGuionada ui;
};

// comando is the listing's screen command, called with the session and no parent. vacio is the
// exact ERROR text shown when the period has no rows.
struct CasoListado {
    const char* nombre;
    TipoListado tipo;
    void (*comando)(Sesion&, QWidget*);
    const char* titulo;  // caption of the listing screen
    const char* tituloReporte;
    const char* vacio;
    QStringList nifs;  // the work table's NIFs in order
};

class PorListado : public Listados, public ::testing::WithParamInterface<CasoListado> {};

TEST_P(PorListado, LeeLasFilasDeLaDeclaracionEnSuOrdenSinCopiarlasNiAgrandarLaBase)
{
    const CasoListado& c = GetParam();
    cargoPeriodo();
    // d gives the listing's table and its ORDER BY text, used below to delete rows and to ask for
    // the plan.
    const DefinicionListado& d = Definicion(c.tipo);
    ASSERT_TRUE(HayRegistros(base(), sesion.contexto, c.tipo));
    // The file size and the table list are taken before any run, to compare once both runs are
    // done.
    const QString archivo = QDir(programa()).filePath(s("Quelnor.MDB"));
    const qint64 tamanio = QFileInfo(archivo).size();
    const QStringList tablas = base().tableNames();
    QStringList esperados = c.nifs;

    // There are two runs, with A9 deleted between them. For Retribuciones the first run expects 5
    // rows and ": 5". The second expects b5, b5, c3 and ": 3", because removeAll drops both A9
    // entries.
    for (int vez = 0; vez < 2; ++vez) {
        MotorReportes m;
        CargoListado(m, sesion.contexto, PedidoDe(c.tipo), test::kTituloPrueba);
        auto fuente = m.abro();
        ASSERT_TRUE(fuente) << m.detalleError().toStdString();
        const QString texto = TextoCorrido(*fuente);
        qsizetype desde = 0;
        for (const QString& nif : esperados) {
            // Blanks on both sides keep a NIF from matching inside a longer word. Searching from
            // desde forces each NIF to come after the one before it.
            const qsizetype en = texto.indexOf(u' ' + nif + u' ', desde);
            EXPECT_GE(en, desde) << nif.toStdString();
            // A missing NIF gives -1, and max keeps desde from moving back, so later NIFs are
            // still searched past the last one found.
            desde = std::max(desde, en + 1);
        }
        // The count after a colon must equal the rows expected in this run.
        EXPECT_TRUE(texto.contains(QStringLiteral(": %1").arg(esperados.size())))
            << texto.toStdString();
        // A row deleted shows at once in the next listing: the rows are read where they are.
        base().exec(QStringLiteral("DELETE FROM %1 WHERE NIF = 'A9'").arg(d.tabla));
        esperados.removeAll(s("A9"));
    }
    // Neither run may leave a new table behind, a work copy or any other.
    EXPECT_EQ(base().tableNames(), tablas);
    EXPECT_FALSE(base().hasTable(s("tmp") + d.tabla));

    // The order is served by an index: a page is found without sorting the rows.
    db::Statement plan =
        base().prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE (%2) %3")
                           .arg(d.tabla == s("R2_Sujetos")         ? s("ConsultaSujetos")
                                : d.tabla == s("R3_Retribuciones") ? s("ConsultaRetribuciones")
                                                                   : s("ConsultaColocaciones"),
                                ContextoEjecucion::FiltroDeclaracion(), d.orden));
    plan.bindAll(sesion.contexto.ParametrosDeclaracion());
    QString pasos;
    while (plan.next())
        pasos += plan.text(3) + u'\n';
    EXPECT_FALSE(pasos.contains(s("TEMP B-TREE"))) << pasos.toStdString();
    EXPECT_TRUE(pasos.contains(s("INDEX"))) << pasos.toStdString();
    // The file must not have grown, even after two runs and the deletes.
    EXPECT_LE(QFileInfo(archivo).size(), tamanio);
}

TEST_F(Listados, LasTablasDeTrabajoDeVersionesAnterioresSeBorranAlArrancar)
{
    // These tables carry the tmp work tables' names, so the start-up preparation has something to
    // drop.
    for (const char* vieja : {"tmpR2_Sujetos", "tmpR3_Retribuciones", "tmpR4_Colocaciones"})
        base().exec(QStringLiteral("CREATE TABLE %1 (NIF TEXT)").arg(s(vieja)));
    // The open bases are released before PreparoBaseLocal runs on the same folder and key, and
    // then opened again. sesion's two pointers are set anew because they pointed into the released
    // object.
    bases.reset();
    db::PreparoBaseLocal(programa(), test::kClavePrueba);
    bases = std::make_unique<db::Bases>(db::AbroBases(programa(), test::kClavePrueba));
    sesion.BaseLocal = &bases->local;
    sesion.BaseTablas = &bases->tablas;
    for (const char* vieja : {"tmpR2_Sujetos", "tmpR3_Retribuciones", "tmpR4_Colocaciones"})
        EXPECT_FALSE(base().hasTable(s(vieja))) << vieja;
}

TEST_P(PorListado, ElComandoMuestraElReporteConSuTituloEnLaPantallaDeListado)
{
    const CasoListado& c = GetParam();
    cargoPeriodo();
    QString caption;
    QString texto;
    int estado = -1;
    // The second lambda reads the screen while it is still up; afterwards, only the copied values
    // are checked.
    const bool abrio = test::ConListado([&] { c.comando(sesion, nullptr); },
                                        [&](FrmListado& frm) {
                                            caption = frm.windowTitle();
                                            estado = frm.estadoVista();
                                            if (auto d = frm.motor().ultimaFuente())
                                                texto = TextoCorrido(*d);
                                        });
    ASSERT_TRUE(abrio);
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(caption, s(c.titulo));
    // Before the view appears, the first message announces the report by the screen's caption.
    ASSERT_FALSE(ui.mensajes.empty());
    EXPECT_EQ(ui.mensajes.front().titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes.front().texto,
              s("Se va proceder a visualizar el reporte ") + s(c.titulo));
    EXPECT_TRUE(texto.contains(s(c.tituloReporte))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(test::kTituloPrueba));
    // These few rows fit on a single page.
    EXPECT_TRUE(texto.contains(s("Página 1 de 1")));
    // The rows in the work table's order, none of another period or informant.
    qsizetype desde = 0;
    for (const QString& nif : c.nifs) {
        const qsizetype en = texto.indexOf(u' ' + nif + u' ', desde);
        EXPECT_GE(en, desde) << nif.toStdString();
        desde = std::max(desde, en + 1);
    }
    EXPECT_FALSE(texto.contains(s(" Z1 ")));
    EXPECT_FALSE(texto.contains(s(" Z2 ")));
}

TEST_P(PorListado, UnPeriodoSinFilasDaSuMensajeYNoAbreLaPantalla)
{
    const CasoListado& c = GetParam();
    // Only rows of another period exist, so the active declaration has no row of any kind.
    sujeto(s("Z1"), 1, s("De otro período"), 201401);
    retribucion(s("Z1"), s("001"), 1, 1, 201401);
    colocacion(s("Z1"), s("01"), 1, 201401);
    const bool abrio = test::ConListado([&] { c.comando(sesion, nullptr); }, [](FrmListado&) {});
    // The screen does not open, and the only message is the listing's empty-period error. No work
    // table is left either.
    EXPECT_FALSE(abrio);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_EQ(ui.mensajes[0].texto, s(c.vacio));
    EXPECT_FALSE(base().hasTable(s("tmp") + Definicion(c.tipo).tabla));
}

// Retribuciones lists A9 and b5 twice each. A9 has two payment codes, and b5 has a second payment
// stored as " b5".
INSTANTIATE_TEST_SUITE_P(
    Listados, PorListado,
    ::testing::Values(
        CasoListado{"Sujetos",
                    TipoListado::Sujetos,
                    ListoSujetos,
                    "Detalle de los Sujetos No Residentes",
                    "DETALLE DE LOS SUJETOS NO RESIDENTES 02/2014 - CUIT INFORMANTE: 30-71234567-1",
                    "Aún no ha informado Sujetos No Residentes del período.",
                    {s("A9"), s("b5"), s("c3"), s("B7")}},
        CasoListado{
            "Retribuciones",
            TipoListado::Retribuciones,
            ListoRetribuciones,
            "Detalle de Retribuciones, Ganancias y Enriquecimientos pagados",
            "DETALLE DE RETRIBUCIONES, GANANCIAS Y ENRIQUECIMIENTOS PAGADOS DEL PERIODO 02/2014 - "
            "CUIT INFORMANTE: 30-71234567-1",
            "Aún no ha informado Retribuciones, Ganancias y Enriquecimientos pagados del período.",
            {s("A9"), s("A9"), s("b5"), s("b5"), s("c3")}},
        CasoListado{"Colocaciones",
                    TipoListado::Colocaciones,
                    ListoColocaciones,
                    "Detalle de Colocaciones, Inversiones o Tenencias",
                    "DETALLE DE COLOCACIONES, INVERSIONES O TENENCIAS DEL PERIODO 02/2014 - CUIT "
                    "INFORMANTE: 30-71234567-1",
                    "Aún no ha informado Colocaciones, Inversiones o Tenencias del período.",
                    {s("A9"), s("b5"), s("c3")}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Listados, LaPantallaUbicaLaVistaYLosBotonesEImprimeSinImpresoraEnUnPdf)
{
    cargoPeriodo();
    QString pdf;
    const bool abrio = test::ConListado(
        [&] { ListoSujetos(sesion, nullptr); },
        [&](FrmListado& frm) {
            // With QUELNOR_CAPTURA set to a folder, the screen is left there as an image to be
            // looked at.
            if (const QString captura = qEnvironmentVariable("QUELNOR_CAPTURA"); !captura.isEmpty()) {
                QTest::qWait(500);
                frm.grab().save(QDir(captura).filePath(s("FrmListado.png")));
            }
            // The view fills the form's left part, w minus kAnchoBarra wide. The bar named
            // Pintura1 takes the last 75 pixels, so on a form 800 wide it starts at x 725.
            // BtnSalir ends 5 pixels above the bottom, and BtnImprimir ends 5 pixels above
            // BtnSalir.
            const int w = frm.width();
            const int h = frm.height();
            VistaPaginas* vista = frm.motor().vista();
            ASSERT_NE(vista, nullptr);
            EXPECT_EQ(vista->parentWidget(), &frm);
            EXPECT_EQ(vista->geometry(), QRect(0, 0, w - FrmListado::kAnchoBarra, h));
            const auto* barra = frm.findChild<QFrame*>(s("Pintura1"));
            const auto* salir = frm.findChild<QPushButton*>(s("BtnSalir"));
            auto* imprimir = frm.findChild<QPushButton*>(s("BtnImprimir"));
            ASSERT_TRUE(barra && salir && imprimir);
            EXPECT_EQ(barra->geometry(), QRect(w - 75, 0, 75, h));
            EXPECT_EQ(salir->geometry().bottom() + 1, h - 5);
            EXPECT_EQ(imprimir->geometry().bottom() + 1, salir->geometry().top() - 5);
            for (const QPushButton* b : frm.findChildren<QPushButton*>())
                EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();

            // The opening's messages are cleared, so only the print's message is counted below.
            ui.limpiar();
            // With no printer, the print goes to Sujetos.pdf in the program folder, which is read
            // once the screen has closed.
            QTest::mouseClick(imprimir, Qt::LeftButton);
            pdf = QDir(programa()).filePath(s("Sujetos.pdf"));
        });
    ASSERT_TRUE(abrio);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Any PDF file starts with the five bytes "%PDF-".
    EXPECT_TRUE(f.read(5) == "%PDF-");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("INFORMACION"));
    EXPECT_TRUE(ui.mensajes[0].texto.contains(QDir::toNativeSeparators(pdf)));
}

TEST_F(Listados, LaVistaPintaUnaVezLaPrimeraPaginaYSoloLasQueSeVen)
{
    {
        db::Transaction tx(base());
        // 600 subjects, N0000 to N0599, enough for more than ten pages.
        for (int i = 0; i < 600; ++i)
            sujeto(QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), 1, s("Sujeto"));
        tx.commit();
    }
    MotorReportes m;
    CargoListado(m, sesion.contexto, PedidoDe(TipoListado::Sujetos), test::kTituloPrueba);
    auto fuente = m.abro();
    ASSERT_TRUE(fuente);
    // The view is built directly on the source, with no listing screen around it.
    VistaPaginas vista(fuente);
    QSignalSpy pintadas(&vista, &VistaPaginas::paginaPintada);
    QSignalSpy contadas(&vista, &VistaPaginas::paginasContadas);
    vista.resize(900, 700);
    vista.show();
    // Counting the pages may take up to 20 s, and the signal's first argument is the total.
    ASSERT_TRUE(contadas.wait(20000));
    const int total = contadas.first().first().toInt();
    ASSERT_GT(total, 10);
    // This pause lets any further painting happen before the painted pages are read.
    QTest::qWait(400);
    // The first page once, and no page out of sight.
    QList<int> paginas;
    for (const auto& p : pintadas)
        paginas << p.first().toInt();
    EXPECT_EQ(paginas.count(0), 1) << paginas.size();
    // On a 900 by 700 view, at most three pages may be painted at start, and never the last page.
    EXPECT_LE(paginas.size(), 3);
    EXPECT_FALSE(paginas.contains(total - 1));

    // The navigation bar, each control with its accessible name.
    const char* const nombres[] = {"Primera página",   "Página anterior", "Página siguiente",
                                   "Última página",    "Acercar",         "Alejar",
                                   "Ajustar al ancho", "Página completa"};
    for (const char* n : nombres) {
        bool esta = false;
        for (QToolButton* b : vista.findChildren<QToolButton*>())
            esta = esta || b->accessibleName() == s(n);
        EXPECT_TRUE(esta) << n;
    }
    auto* numero = vista.findChild<QLineEdit*>(s("txtPagina"));
    auto* de = vista.findChild<QLabel*>(s("lblPaginas"));
    ASSERT_TRUE(numero && de);
    EXPECT_EQ(numero->accessibleName(), s("Página"));
    EXPECT_EQ(numero->text(), s("1"));
    EXPECT_EQ(de->text(), QStringLiteral("de %1").arg(total));

    // The keyboard: End, PgUp, Home; a page number and Enter; Ctrl++ and Ctrl+-.
    pintadas.clear();
    vista.setFocus();
    QTest::keyClick(&vista, Qt::Key_End);
    QTest::qWait(50);
    // paginaActual() counts from 0 while the page box counts from 1: with 60 pages, End gives 59
    // and the box shows "60".
    EXPECT_EQ(vista.paginaActual(), total - 1);
    EXPECT_EQ(numero->text(), QString::number(total));
    QTest::keyClick(&vista, Qt::Key_PageUp);
    EXPECT_EQ(vista.paginaActual(), total - 2);
    QTest::keyClick(&vista, Qt::Key_Home);
    EXPECT_EQ(vista.paginaActual(), 0);
    numero->setFocus();
    numero->setText(s("5"));
    QTest::keyClick(numero, Qt::Key_Return);
    EXPECT_EQ(vista.paginaActual(), 4);
    QTest::qWait(50);
    // Pages painted during the keys must be near where the view went: the last three pages, and 0
    // to 5 around the first page and the typed page 5, which is index 4.
    for (const auto& p : pintadas)
        EXPECT_TRUE(QList<int>({total - 1, total - 2, total - 3, 0, 1, 2, 3, 4, 5})
                        .contains(p.first().toInt()))
            << p.first().toInt();
    const double zoom = vista.zoom();
    QTest::keyClick(&vista, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(vista.zoom(), zoom);
    QTest::keyClick(&vista, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&vista, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(vista.zoom(), zoom);
    // Fitting to width brings back the starting zoom, so the view opened fitted to its width; the
    // page stays at index 4.
    vista.ajustoAncho();
    EXPECT_DOUBLE_EQ(vista.zoom(), zoom);
    EXPECT_EQ(vista.paginaActual(), 4);

    // The page on screen says what the printed one says.
    EXPECT_TRUE(fuente->pagina(total - 1).todosLosTextos().contains(
        QStringLiteral("Página %1 de %1").arg(total)));
}

// The listing screen shown as the command shows it, but without its modal loop.
class Pantalla : public Listados {
protected:
    // Builds the screen with the Sujetos command's settings but shows it without a modal loop. Any
    // report name can be passed to make the engine fail. The method waits up to 20 s for
    // estadoVista() to stop being negative, that is, for the first view to have an outcome.
    void abro(const QString& reporte = s("Sujetos.rpt"))
    {
        frm = std::make_unique<FrmListado>(sesion);
        frm->pTitulo = Definicion(TipoListado::Sujetos).pTitulo;
        const PedidoListado pedido = PedidoDe(TipoListado::Sujetos);
        frm->pTituloReporte = pedido.tituloReporte;
        frm->pReporte = reporte;
        frm->pSoloDeclaracion = pedido.soloDeclaracion;
        frm->pOrden = pedido.orden;
        frm->Preparo();
        frm->show();
        QTRY_VERIFY_WITH_TIMEOUT(frm->estadoVista() >= 0, 20000);
    }
    void TearDown() override
    {
        // The screen is destroyed while the fixture's session and bases still exist, before the
        // base teardown runs.
        frm.reset();
        Listados::TearDown();
    }
    std::unique_ptr<FrmListado> frm;
};

TEST_F(Pantalla, NoSePuedeSalirMientrasElReporteSeGenera)
{
    {
        db::Transaction tx(base());
        for (int i = 0; i < 600; ++i)
            sujeto(QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), 1, s("Sujeto"));
        tx.commit();
    }
    abro();
    ASSERT_EQ(frm->estadoVista(), 0);
    ui.limpiar();

    // A close and a second print arrive while the PDF is being written, page by page.
    QTimer::singleShot(0, frm.get(), [this] {
        frm->close();
        frm->Imprimir(1);
    });
    frm->motor().setArchivoSalida(carpeta.path(s("sujetos.pdf")));
    EXPECT_EQ(frm->Imprimir(2), 0);
    // The close was refused, so the screen is still up. The warning comes first, then the second
    // print's refusal with kTrabajoIniciado's text.
    EXPECT_TRUE(frm->isVisible());
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].texto,
              s("No puede salir de esta pantalla hasta que no se termine de generar el reporte."));
    EXPECT_EQ(ui.mensajes[1].texto, *MensajeEstado(estado::kTrabajoIniciado));
    // All 600 subjects reached the finished report.
    EXPECT_TRUE(TextoCorrido(*frm->motor().ultimaFuente()).contains(s("informados: 600")));

    ui.limpiar();
    // Once printing is over, the close succeeds and shows nothing.
    frm->close();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(ui.mensajes.empty());
}

TEST_F(Pantalla, UnFallaDelMotorSeMuestraConLasPalabrasDeSuTabla)
{
    abro(s("NoExiste.rpt"));
    // The failure is shown as the table's text alone, without the number the form's print puts in
    // front.
    EXPECT_EQ(frm->estadoVista(), estado::kInformeInexistente);
    ASSERT_FALSE(ui.mensajes.empty());
    EXPECT_EQ(ui.mensajes.back().titulo, s("ERROR"));
    EXPECT_EQ(ui.mensajes.back().texto, s("Ha especificado un informe que no existe."));
    // Slots left by the print are emptied whatever the outcome.
    EXPECT_TRUE(frm->motor().formula(0).isEmpty());
    EXPECT_TRUE(frm->motor().formula(1).isEmpty());
}

TEST_F(Pantalla, ElReporteSeGuardaComoPdfDondeElUsuarioElige)
{
    cargoPeriodo();
    abro();
    auto* pdf = frm->findChild<QPushButton*>(s("BtnPdf"));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->accessibleName(), s("Guardar como PDF"));

    ui.limpiar();
    // Each entry in ui.archivos answers one file dialog. An empty name counts as a cancel, which
    // shows no message.
    ui.archivos.push_back(QString());  // cancelled
    QTest::mouseClick(pdf, Qt::LeftButton);
    EXPECT_TRUE(ui.mensajes.empty());

    // The chosen name has a blank in its folder and no extension, and ".pdf" is added to it.
    const QString destino = carpeta.path(s("Mis reportes/sujetos de febrero"));
    QDir().mkpath(carpeta.path(s("Mis reportes")));
    ui.archivos.push_back(destino);
    QTest::mouseClick(pdf, Qt::LeftButton);
    QFile f(destino + s(".pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].texto, s("El reporte se guardó en el archivo ") +
                                        QDir::toNativeSeparators(destino + s(".pdf")) + u'.');
    // After saving, the engine's destination is back to 0.
    EXPECT_EQ(frm->motor().destino(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    // The screens and the view are widgets, so a QApplication must exist before any test runs.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
