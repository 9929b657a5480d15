// The period listings: their work tables, the empty-period messages, the listing screen with
// its preview, title line, print and PDF buttons, the refusal to close while a report is
// being rendered and the engine's failures told in words.

#include "reports/core/EstadosReporte.h"
#include "reports/core/Listados.h"
#include "reports/ui/FrmListado.h"
#include "reports/ui/MotorReportesPantalla.h"
#include "reports/ui/Reportes.h"
#include "tests/reports/EntornoReportes.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quelnor;
using namespace quelnor::reportes;
using quelnor::test::InteraccionGuionada;
using quelnor::test::TextoCorrido;

namespace {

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
        sujeto(s("B7"), 2, s("Beta Holdings Ltd."));
        sujeto(s("c3"), 1, s("Cooper, Ann"));
        sujeto(s("A9"), 1, s("Álvarez, José"));
        sujeto(s("b5 "), 1, s("Brown, Bob"));
        sujeto(s("Z1"), 1, s("De otro período"), 201401);
        sujeto(s("Z2"), 1, s("De otro informante"), 201402, 27176543219.0);
        for (const char* nif : {"c3", "A9", "b5"}) {
            retribucion(s(nif), s("001"), 1000, 350);
            colocacion(s(nif), s("01"), 5000);
        }
        retribucion(s("A9"), s("002"), 1234.5, 0.25);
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

struct CasoListado {
    const char* nombre;
    TipoListado tipo;
    void (*comando)(Sesion&, QWidget*);
    const char* titulo;       // caption of the listing screen
    const char* tituloReporte;
    const char* vacio;
    QStringList nifs;         // the work table's NIFs in order
};

class PorListado : public Listados, public ::testing::WithParamInterface<CasoListado> {};

TEST_P(PorListado, LaTablaDeTrabajoTieneLasFilasDeLaDeclaracionEnSuOrden)
{
    const CasoListado& c = GetParam();
    cargoPeriodo();
    const DefinicionListado& d = Definicion(c.tipo);
    ASSERT_TRUE(HayRegistros(base(), sesion.contexto, c.tipo));
    EXPECT_EQ(ArmoTablaTrabajo(base(), sesion.contexto, c.tipo), c.nifs.size());
    EXPECT_EQ(base().columnNames(d.tablaTrabajo), base().columnNames(d.tabla));
    EXPECT_EQ(nifsDe(d.tablaTrabajo), c.nifs);

    // A second listing of the same kind replaces the table.
    base().exec(QStringLiteral("DELETE FROM %1 WHERE NIF = 'A9'").arg(d.tabla));
    QStringList sinA9 = c.nifs;
    sinA9.removeAll(s("A9"));
    EXPECT_EQ(ArmoTablaTrabajo(base(), sesion.contexto, c.tipo), sinA9.size());
    EXPECT_EQ(nifsDe(d.tablaTrabajo), sinA9);
}

TEST_P(PorListado, ElComandoMuestraElReporteConSuTituloEnLaPantallaDeListado)
{
    const CasoListado& c = GetParam();
    cargoPeriodo();
    QString caption;
    QString texto;
    int estado = -1;
    const bool abrio = test::ConListado([&] { c.comando(sesion, nullptr); },
                                        [&](FrmListado& frm) {
                                            caption = frm.windowTitle();
                                            estado = frm.estadoVista();
                                            if (const Documento* d = frm.motor().ultimoDocumento())
                                                texto = TextoCorrido(*d);
                                        });
    ASSERT_TRUE(abrio);
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(caption, s(c.titulo));
    ASSERT_FALSE(ui.mensajes.empty());
    EXPECT_EQ(ui.mensajes.front().titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes.front().texto, s("Se va proceder a visualizar el reporte ") + s(c.titulo));
    EXPECT_TRUE(texto.contains(s(c.tituloReporte))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(test::kTituloPrueba));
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
    sujeto(s("Z1"), 1, s("De otro período"), 201401);
    retribucion(s("Z1"), s("001"), 1, 1, 201401);
    colocacion(s("Z1"), s("01"), 1, 201401);
    const bool abrio = test::ConListado([&] { c.comando(sesion, nullptr); }, [](FrmListado&) {});
    EXPECT_FALSE(abrio);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_EQ(ui.mensajes[0].texto, s(c.vacio));
    EXPECT_FALSE(base().hasTable(Definicion(c.tipo).tablaTrabajo));
}

INSTANTIATE_TEST_SUITE_P(
    Listados, PorListado,
    ::testing::Values(
        CasoListado{"Sujetos", TipoListado::Sujetos, ListoSujetos, "Detalle de los Sujetos No Residentes",
                    "DETALLE DE LOS SUJETOS NO RESIDENTES 02/2014 - CUIT INFORMANTE: 30-71234567-1",
                    "Aún no ha informado Sujetos No Residentes del período.",
                    {s("A9"), s("b5"), s("c3"), s("B7")}},
        CasoListado{"Retribuciones", TipoListado::Retribuciones, ListoRetribuciones,
                    "Detalle de Retribuciones, Ganancias y Enriquecimientos pagados",
                    "DETALLE DE RETRIBUCIONES, GANANCIAS Y ENRIQUECIMIENTOS PAGADOS DEL PERIODO 02/2014 - "
                    "CUIT INFORMANTE: 30-71234567-1",
                    "Aún no ha informado Retribuciones, Ganancias y Enriquecimientos pagados del período.",
                    {s("A9"), s("A9"), s("b5"), s("c3")}},
        CasoListado{"Colocaciones", TipoListado::Colocaciones, ListoColocaciones,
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
    const bool abrio = test::ConListado([&] { ListoSujetos(sesion, nullptr); }, [&](FrmListado& frm) {
        const int w = frm.width();
        const int h = frm.height();
        QPrintPreviewWidget* vista = frm.motor().vista();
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

        ui.limpiar();
        QTest::mouseClick(imprimir, Qt::LeftButton);
        pdf = QDir(programa()).filePath(s("Sujetos.pdf"));
    });
    ASSERT_TRUE(abrio);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("INFORMACION"));
    EXPECT_TRUE(ui.mensajes[0].texto.contains(QDir::toNativeSeparators(pdf)));
}

// The listing screen shown as the command shows it, but without its modal loop.
class Pantalla : public Listados {
protected:
    void abro(const QString& reporte = s("Sujetos.rpt"))
    {
        frm = std::make_unique<FrmListado>(sesion);
        frm->pTitulo = Definicion(TipoListado::Sujetos).pTitulo;
        frm->pTituloReporte = Definicion(TipoListado::Sujetos).pTituloReporte;
        frm->pReporte = reporte;
        frm->Preparo();
        frm->show();
        QTRY_VERIFY_WITH_TIMEOUT(frm->estadoVista() >= 0, 20000);
    }
    void TearDown() override
    {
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
    ArmoTablaTrabajo(base(), sesion.contexto, TipoListado::Sujetos);
    abro();
    ASSERT_EQ(frm->estadoVista(), 0);
    ui.limpiar();

    // A close and a second print arrive while the rows are being read.
    QTimer::singleShot(0, frm.get(), [this] {
        frm->close();
        QTest::mouseClick(frm->findChild<QPushButton*>(s("BtnImprimir")), Qt::LeftButton);
    });
    EXPECT_EQ(frm->Imprimir(0), 0);
    EXPECT_TRUE(frm->isVisible());
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].texto,
              s("No puede salir de esta pantalla hasta que no se termine de generar el reporte."));
    EXPECT_EQ(ui.mensajes[1].texto, *MensajeEstado(estado::kTrabajoIniciado));
    EXPECT_TRUE(TextoCorrido(*frm->motor().ultimoDocumento()).contains(s("informados: 600")));

    ui.limpiar();
    frm->close();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(ui.mensajes.empty());
}

TEST_F(Pantalla, UnFallaDelMotorSeMuestraConLasPalabrasDeSuTabla)
{
    abro(s("NoExiste.rpt"));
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
    ArmoTablaTrabajo(base(), sesion.contexto, TipoListado::Sujetos);
    abro();
    auto* pdf = frm->findChild<QPushButton*>(s("BtnPdf"));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->accessibleName(), s("Guardar como PDF"));

    ui.limpiar();
    ui.archivos.push_back(QString());  // cancelled
    QTest::mouseClick(pdf, Qt::LeftButton);
    EXPECT_TRUE(ui.mensajes.empty());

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
    EXPECT_EQ(frm->motor().destino(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
