// The history screen and the differences screen driven offscreen through their real widgets:
// the filed versions newest first with a deleted period marked, the default pairing, the file
// saved again byte for byte, the comparison with its totals and findings, its report opened in
// the listing screen, and the viewer's button only when a viewer is wired.

#include "DeclaracionPrueba.h"
#include "comun/FrmVisor.h"
#include "comun/Sesion.h"
#include "generation/core/VersionesPresentadas.h"
#include "generation/ui/FrmDiferencias.h"
#include "generation/ui/FrmHistorial.h"
#include "periods/core/Cabeceras.h"
#include "reports/ui/FrmListado.h"
#include "verification/core/DisenioVisor.h"
#include "tests/support/InteraccionGuionada.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quelnor;
using namespace quelnor::generacion;
using namespace quelnor::test;

namespace {

template <typename T>
T* hijo(QWidget* w, const char* nombre)
{
    T* c = w->findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

void click(QWidget* pantalla, const char* boton)
{
    QPushButton* b = hijo<QPushButton>(pantalla, boton);
    // An `ASSERT` inside a void helper returns only from `click`, not from the test; a hidden or
    // disabled button is reported and left unclicked.
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << boton;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Runs `accion` once on the first modal screen of type T that becomes active.
template <typename T>
std::shared_ptr<bool> cuandoAparezca(QObject* dueno, std::function<void(T*)> accion)
{
    auto visto = std::make_shared<bool>(false);
    auto* reloj = new QTimer(dueno);
    reloj->setInterval(10);
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, visto, accion] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        reloj->stop();
        *visto = true;
        accion(w);
    });
    reloj->start();
    return visto;
}

QString Celda(QTableView* grilla, int fila, int columna)
{
    // The text under the default display role, as the grid shows it.
    return grilla->model()->index(fila, columna).data().toString();
}

class Historial : public DeclaracionPrueba {
protected:
    void SetUp() override
    {
        DeclaracionPrueba::SetUp();
        // The comparison prints through this report template, so the test places it where the
        // program folder expects it.
        QFile::copy(QStringLiteral(QUELNOR_PLANTILLAS_DIR "/Diferencias.rpt"),
                    QDir(programa).filePath(QStringLiteral("Diferencias.rpt")));
        // The original of February 2015 and its rectification: one subject less, one amount
        // changed; then the period deleted.
        declaracion(QStringLiteral("201502"));
        sujeto(QStringLiteral("NIF-A"));
        sujeto(QStringLiteral("NIF-B"));
        retribucion(QStringLiteral("NIF-A"), 1000.37);
        // Counts are subjects, retributions and placements: here 2, 1 and 0.
        Genero({2, 1, 0});
        base().exec(QStringLiteral("DELETE FROM R2_Sujetos WHERE NIF = 'NIF-B'"));
        base().exec(QStringLiteral("UPDATE R3_Retribuciones SET MontoPesos = 316705.5"));
        base().exec(
            QStringLiteral("UPDATE Cabecera SET Secuencia = '01', FechaGeneracion = "
                           "'00000000'"));
        ctx.SecuenciaActiva = QStringLiteral("01");
        // The clock one hour later gives the rectification 15:25:36, which tells the two versions
        // apart in the grid and in the comparison title.
        Reloj::fijar(kAhora.addSecs(3600));
        Genero({1, 1, 0});
        // Deleting the period after both runs leaves the filed versions in place, and they then
        // show the deleted-period mark.
        periodos::BorroPeriodo(base(), kCuitPrueba, QStringLiteral("201502"));
        ses.contexto = ctx;
        // No active period, so the history lists every period's versions.
        ses.contexto.PeriodoActivo.clear();
        ses.BaseLocal = &base();
        ses.BaseTablas = &bases->tablas;
    }

    void Genero(const Cantidades& cant)
    {
        const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), cant, opciones());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        archivo = r.ruta;
    }

    InteraccionGuionada ui;
    Sesion ses;
    QString archivo;  // the last one generated
};

TEST_F(Historial, ListsTheVersionsSavesOneAgainAndComparesThem)
{
    FrmHistorial frm(ses, nullptr);
    frm.show();
    frm.Cargo();
    QAbstractItemModelTester tester(frm.grdVersiones->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(frm.lblCantidad->text(), QStringLiteral("2 presentaciones generadas."));
    QTableView* g = frm.grdVersiones;
    ASSERT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(Celda(g, 0, 0), QStringLiteral("02/2015"));
    EXPECT_EQ(Celda(g, 0, 1), QStringLiteral("01"));
    EXPECT_EQ(Celda(g, 0, 2), QStringLiteral("10/03/2015 15:25:36"));
    EXPECT_EQ(Celda(g, 0, 4), QStringLiteral("No"));  // generated, never delivered
    EXPECT_EQ(Celda(g, 0, 5), QStringLiteral("1"));
    // Amounts in the program's notation whatever the system's locale (tests/locale).
    EXPECT_EQ(Celda(g, 0, 8), QStringLiteral("316.705,50"));
    EXPECT_EQ(Celda(g, 1, 8), QStringLiteral("1.000,37"));
    EXPECT_EQ(Celda(g, 0, 10), QStringLiteral("Período eliminado"));
    EXPECT_EQ(Celda(g, 1, 1), QStringLiteral("00"));
    EXPECT_EQ(g->model()->columnCount(), 11);  // the Id stays hidden
    // The newest is selected and compared by default with the period's previous sequence.
    EXPECT_TRUE(frm.cmbContra->currentText().contains(QStringLiteral("Secuencia 00")))
        << frm.cmbContra->currentText().toStdString();
    // Hidden because this test wires no `pVerArchivo`.
    EXPECT_FALSE(frm.BtnVerArchivo->isVisible());

    // Saved again: the filed bytes, even with the program folder's copy gone.
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // With the folder's copy gone, the saved bytes can only come from the version filed in the
    // database.
    QFile::remove(archivo);
    const QString destino = carpeta.path(QStringLiteral("guardado"));
    QDir().mkpath(destino);
    // Queues the folder the scripted interaction answers when the save asks where to write.
    ui.archivos.push_back(destino);
    click(&frm, "BtnGuardar");
    QFile copia(QDir(destino).filePath(QFileInfo(archivo).fileName()));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly)) << ui.textosMostrados().join(u'|').toStdString();
    EXPECT_EQ(copia.readAll(), bytes);
    ASSERT_NE(ui.ultimo(), nullptr);
    EXPECT_TRUE(ui.ultimo()->texto.contains(QStringLiteral("idéntico al original")));

    // The comparison, and its report in the listing screen.
    bool listado = false;
    // Registered before the click, because `BtnComparar` does not return until the differences
    // screen closes.
    auto diferencias = cuandoAparezca<FrmDiferencias>(&frm, [&](FrmDiferencias* d) {
        EXPECT_EQ(d->lblTitulo->text(),
                  QStringLiteral("Período 02/2015: secuencia 01 (10/03/2015 15:25:36) contra "
                                 "secuencia 00 (10/03/2015 14:25:36)"));
        EXPECT_TRUE(
            d->lblTotales->text().contains(QStringLiteral("0 altas, 1 bajas, 1 registros "
                                                          "cambiados")))
            << d->lblTotales->text().toStdString();
        EXPECT_TRUE(d->lblTotales->text().contains(QStringLiteral("<b>316.705,50</b>")));
        QTableView* gd = d->grdDiferencias;
        ASSERT_EQ(gd->model()->rowCount(), 2);
        EXPECT_EQ(Celda(gd, 0, 0) + Celda(gd, 0, 1) + Celda(gd, 0, 2),
                  QStringLiteral("BAJA02NIF-B"));
        EXPECT_EQ(Celda(gd, 1, 0), QStringLiteral("CAMBIO"));
        EXPECT_EQ(Celda(gd, 1, 3), QStringLiteral("Monto en Pesos"));
        // The original amount 1000.37 against the changed 316705.5, both in the program's
        // notation.
        EXPECT_EQ(Celda(gd, 1, 4) + u'>' + Celda(gd, 1, 5), QStringLiteral("1.000,37>316.705,50"));
        // Owned by the differences screen, so the watcher goes away with it.
        cuandoAparezca<reportes::FrmListado>(d, [&](reportes::FrmListado* l) {
            listado = true;
            QTimer::singleShot(0, l, [l] { l->close(); });
        });
        // Deferred so the differences screen's event loop is running; printing opens the listing
        // modally, the watcher above closes it, and only then does the next shot reject the
        // screen.
        QTimer::singleShot(0, d, [d] {
            click(d, "BtnImprimir");
            QTimer::singleShot(0, d, [d] { d->reject(); });
        });
    });
    click(&frm, "BtnComparar");
    EXPECT_TRUE(*diferencias);
    EXPECT_TRUE(listado);
    // Nothing failed: the saved file's notice and the listing screen's own announcement.
    ASSERT_EQ(ui.mensajes.size(), 2u) << ui.textosMostrados().join(u'|').toStdString();
    EXPECT_TRUE(ui.mensajes[1].texto.contains(QStringLiteral("Diferencias entre presentaciones")));
}

TEST_F(Historial, TheViewerButtonAppearsOnlyWhenAViewerIsWired)
{
    FrmHistorial frm(ses, nullptr);
    std::optional<VersionPresentada> vista;
    // Wiring a viewer makes `BtnVerArchivo` visible; the lambda keeps the version it is handed,
    // the newest and selected one.
    frm.pVerArchivo = [&](const VersionPresentada& v) { vista = v; };
    frm.show();
    frm.Cargo();
    click(&frm, "BtnVerArchivo");
    ASSERT_TRUE(vista);
    EXPECT_EQ(vista->secuencia, QStringLiteral("01"));
}

TEST_F(Historial, TheViewerShowsTheFiledBytesEvenWithTheFileGone)
{
    // The viewer must then read the version's bytes from the database, not from the program
    // folder.
    QFile::remove(archivo);
    FrmHistorial frm(ses, nullptr);
    frm.pVerArchivo = [&](const VersionPresentada& v) { VeoVersion(ses, v, &frm); };
    frm.show();
    frm.Cargo();
    QString disenio;
    QString primera;
    auto visto = cuandoAparezca<FrmVisor>(&frm, [&](FrmVisor* w) {
        disenio = hijo<QComboBox>(w, "cmbDisenio")->currentText();
        primera = hijo<QTableView>(w, "grdArchivo")->model()->index(0, 0).data().toString();
        QTimer::singleShot(0, w, [w] { w->close(); });
    });
    click(&frm, "BtnVerArchivo");
    EXPECT_TRUE(*visto);
    // The viewer opens with the presentation's file design already chosen.
    EXPECT_EQ(disenio, verificacion::NombreClase(verificacion::ClaseArchivo::Presentacion));
    EXPECT_FALSE(primera.isEmpty());
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'|').toStdString();
}

TEST_F(Historial, WithoutVersionsNothingCanBeChosen)
{
    // Emptying the filed versions leaves the grid with no row to act on.
    base().exec(QStringLiteral("DELETE FROM Presentaciones"));
    FrmHistorial frm(ses, nullptr);
    frm.show();
    frm.Cargo();
    EXPECT_EQ(frm.lblCantidad->text(), QStringLiteral("No hay presentaciones generadas."));
    for (QPushButton* b : {frm.BtnGuardar, frm.BtnFormulario, frm.BtnComparar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    // Widgets need `QApplication`; the control tests get by with `QCoreApplication`.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
