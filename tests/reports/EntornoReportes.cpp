/*
 * Builds the shared fixture for the report tests and a few helpers they call. SetUp copies each
 * template file into a fresh program folder, prepares and opens both databases with the test key,
 * fills the session with a fixed informant and period, installs a printer provider that returns an
 * empty QPrinterInfo, and pins the clock. TearDown undoes the clock, the printer provider and any
 * stacked override cursors. The insert helpers write one row each through base(), so they need
 * SetUp to have run. ConListado polls the top-level widgets while an action runs, and TextoCorrido
 * gathers page texts.
 */
#include "tests/reports/EntornoReportes.h"

#include "base/Reloj.h"
#include "reports/core/Documento.h"
#include "reports/core/FuentePaginas.h"
#include "reports/ui/FrmListado.h"
#include "reports/ui/Impresion.h"
#include "reports/ui/Reportes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace quelnor::test {

void EntornoReportes::SetUp()
{
    programa_ = carpeta.ArmoCarpetaPrograma();
    const QDir origen(QStringLiteral(QUELNOR_PLANTILLAS_DIR));
    for (const QString& p : origen.entryList(QDir::Files)) {
        // QFile::copy does not overwrite an existing file, so a leftover copy is removed first or
        // the copy below would fail.
        QFile::remove(QDir(programa_).filePath(p));
        // ASSERT_TRUE leaves SetUp at the first failed copy, and the streamed name tells which
        // template failed.
        ASSERT_TRUE(QFile::copy(origen.filePath(p), QDir(programa_).filePath(p))) << p.toStdString();
    }
    // The local base is prepared before it is opened, both with the same test key the context is
    // given below.
    db::PreparoBaseLocal(programa_, kClavePrueba);
    bases = std::make_unique<db::Bases>(db::AbroBases(programa_, kClavePrueba));

    ContextoEjecucion& c = sesion.contexto;
    c.CuitContribuyente = kCuitPrueba;
    c.CuitTexto = QStringLiteral("30712345671");
    c.NombreContribuyente = QStringLiteral("Exportaciones Patagónicas & Asociados S.A.");
    c.DomicilioContribuyente = QStringLiteral("Av. de Mayo 1234, Piso 5, Ciudad de Buenos Aires");
    c.PeriodoActivo = QStringLiteral("201402");
    c.SecuenciaActiva = QStringLiteral("00");
    c.SinMovimientosActivo = QStringLiteral("N");
    // Kept with a trailing slash, while programa_ has none and is joined through QDir elsewhere in
    // the fixture.
    c.CarpetaPrograma = programa_ + u'/';
    c.ClaveBaseDatos = kClavePrueba;
    c.SeparadorDecimal = u',';
    c.SeparadorMiles = u'.';
    c.VersionPrograma = QStringLiteral("01.00.000");
    c.NroVerificador = QStringLiteral("4817");
    // The session gets raw pointers into *bases, valid only while the fixture holds that object.
    sesion.BaseLocal = &bases->local;
    sesion.BaseTablas = &bases->tablas;
    panel = std::make_unique<QLabel>();
    // The fixture owns the label; the session only points at it.
    sesion.panelEstado = panel.get();

    // A default-constructed QPrinterInfo describes no printer.
    reportes::FijoImpresoraPredeterminada([] { return QPrinterInfo(); });
    reportes::FijoTituloAplicacion(kTituloPrueba);
    // A fixed moment keeps every printed issue date the same from run to run.
    Reloj::fijar(QDateTime(QDate(2014, 3, 15), QTime(10, 0)));
}

void EntornoReportes::TearDown()
{
    // Both hooks set in SetUp are reset with empty values so later tests start without them.
    Reloj::fijar({});
    reportes::FijoImpresoraPredeterminada({});
    // Override cursors stack, and each restore pops one, so the loop pops until none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void EntornoReportes::sujeto(const QString& nif, double tipo, const QString& nombre, double periodo,
                             double cuit)
{
    // Values bind in the column order, CUIT first, which differs from the parameter order;
    // country, birth date and CDI are the same for every subject.
    base().exec(QStringLiteral("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, "
                               "PaisResidencia, FechaNacimiento_Constitucion, CDI) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {cuit, periodo, tipo, nif, nombre, QStringLiteral("840"), QStringLiteral("19700131"),
                 QStringLiteral("20123456786")});
}

void EntornoReportes::retribucion(const QString& nif, const QString& tipo, double pesos, double impuesto,
                                  double periodo)
{
    // MontoMonedaOriginal is pesos divided by 8, so 1000 pesos store 125; the CUIT is always
    // kCuitPrueba, whatever subject period is given.
    base().exec(QStringLiteral("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, FechaPago, "
                               "MontoPesos, TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, PaisDestino, "
                               "DenominacionEntidad, TipoCuenta, NumeroCuenta) "
                               "VALUES (?, ?, ?, ?, '20140210', ?, 'USD', ?, ?, '840', 'BANK OF TESTING', "
                               "'CUENTA CORRIENTE', '0001-2345')"),
                {kCuitPrueba, periodo, nif, tipo, pesos, pesos / 8.0, impuesto});
}

void EntornoReportes::colocacion(const QString& nif, const QString& tipo, double valorFinal, double periodo)
{
    // Income, dividends and other income are fixed at 10, 20 and 0 for every placement.
    base().exec(QStringLiteral("INSERT INTO R4_Colocaciones (CUIT, Periodo, NIF, TipoInversion, "
                               "DescripcionTenencia, DetalleOtrosActivos, ClaveIdentificacionInversion, "
                               "ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas) "
                               "VALUES (?, ?, ?, ?, '01', '', 'US0378331005', ?, 10, 20, 0)"),
                {kCuitPrueba, periodo, nif, tipo, valorFinal});
}

void EntornoReportes::error(double registro, const QString& descripcion)
{
    // The error table has no CUIT or period, so every row counts for any informant.
    base().exec(QStringLiteral("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (?, ?)"),
                {registro, descripcion});
}

// The timer must start before accion because accion blocks in a modal loop, and the timer fires
// from inside that loop every 20 ms.
bool ConListado(const std::function<void()>& accion,
                const std::function<void(reportes::FrmListado&)>& revision)
{
    bool aparecio = false;
    QElapsedTimer reloj;
    reloj.start();
    QTimer sondeo;
    sondeo.setInterval(20);
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* frm = qobject_cast<reportes::FrmListado*>(w);
            if (!frm || !frm->isVisible())
                continue;
            // A negative view state waits for rendering, but only until 20000 ms have passed since
            // the start; after that the screen is reviewed as it stands.
            if (frm->estadoVista() < 0 && reloj.elapsed() < 20000)
                return;  // still rendering
            // Stopped before revision so that events processed during the review cannot fire the
            // check again.
            sondeo.stop();
            aparecio = true;
            revision(*frm);
            // The review may have closed the screen already; the screen is closed here only if it
            // still shows.
            if (frm->isVisible())
                frm->close();
            return;
        }
    });
    sondeo.start();
    accion();
    // If no listing screen ever appeared, the timer is still running here and aparecio stays
    // false.
    sondeo.stop();
    return aparecio;
}

QString TextoCorrido(const reportes::Documento& documento)
{
    QStringList todo;
    for (const auto& p : documento.paginas)
        todo << p.todosLosTextos();
    return todo.join(u' ');
}

QString TextoCorrido(reportes::FuentePaginas& fuente)
{
    QStringList todo;
    // The pages come from the source's own traversal rather than by index, and the callback
    // answers true on each page.
    fuente.recorro([&todo](int, reportes::Pagina&& p) {
        todo << p.todosLosTextos();
        return true;
    });
    return todo.join(u' ');
}

}  // namespace quelnor::test
