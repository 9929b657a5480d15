// The listings at scale: a declaration of N rows made directly in a fresh database, then
//   1. the preview in a window: time until its first page is painted, until every page is
//      counted, and to go to the last page and paint it;
//   2. the same listing written as a PDF, page by page: time, pages and pages per second;
// with the process's peak memory (VmHWM) after each step.
//
//   QT_QPA_PLATFORM=offscreen bench_reportes [sujetos|retribuciones|errores] [N]
//   (default: sujetos 200000; with BENCH_SIN_PDF set, the preview only)

#include "base/ContextoEjecucion.h"
#include "db/Esquema.h"
#include "reports/core/Listados.h"
#include "reports/ui/MotorReportesPantalla.h"
#include "reports/ui/VistaPaginas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

using namespace quelnor;

namespace {

// Reads the peak resident set in kB from the VmHWM line of /proc/self/status: "VmHWM:   123456 kB"
// gives 123456. It returns -1 when the file cannot be opened or has no such line.
long picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Pumps the event loop in slices of up to 20 ms, so the preview can paint and paginate, until the
// condition holds or ms milliseconds have passed. The condition is checked once more at the end,
// so a timeout returns false.
bool esperoHasta(const std::function<bool()>& listo, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!listo() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return listo();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each figure as soon as it is measured
    const QString tipo = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("sujetos");
    // atoi turns a non-numeric N into 0, which builds an empty table.
    const int filas = argc > 2 ? std::atoi(argv[2]) : 200000;
    const QString clave = QStringLiteral("clave-de-banco");
    // Everything lives in this temporary directory, which is removed when dir goes out of scope at
    // the end of main.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Quelnor.MDB"));
    // A fresh database is made with its schema. The three report templates are copied next to it
    // because the context's program folder is this directory.
    db::GeneraMDB(base, clave);
    for (const char* p : {"Sujetos.rpt", "Retribuciones.rpt", "reporteerrores.rpt"})
        QFile::copy(QStringLiteral(QUELNOR_PLANTILLAS_DIR "/") + QString::fromLatin1(p),
                    dir.filePath(QString::fromLatin1(p)));

    ContextoEjecucion c;
    c.CuitContribuyente = 30712345671.0;
    // This matches the Periodo value 201402.0 bound to every row inserted below.
    c.PeriodoActivo = QStringLiteral("201402");
    c.CarpetaPrograma = dir.path() + u'/';
    c.ClaveBaseDatos = clave;
    c.SeparadorDecimal = u',';
    c.SeparadorMiles = u'.';
    QElapsedTimer t;
    t.start();
    {
        // The connection is closed, and the load committed, when this block ends, before any
        // timing of the listings starts.
        db::Database db = db::Database::open(base, clave);
        db::ArmoConsultas(db);
        db::RenuevoErrores(db);
        db::Transaction tx(db);
        db::Statement sujeto =
            db.prepare(QStringLiteral("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, "
                                      "ApynRsoc, PaisResidencia, Direccion, "
                                      "CiudadLocalidad, FechaNacimiento_Constitucion) VALUES (?, "
                                      "?, ?, ?, ?, '840', ?, 'BOSTON', '19700101')"));
        db::Statement retribucion =
            db.prepare(QStringLiteral("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, "
                                      "TipoRetribucion, FechaPago, MontoPesos, "
                                      "TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, "
                                      "PaisDestino, DenominacionEntidad, TipoCuenta, "
                                      "NumeroCuenta) VALUES (?, ?, ?, '001', '20140210', ?, 'USD', "
                                      "?, ?, '840', 'BANK OF TESTING', "
                                      "'CUENTA CORRIENTE', '0001-2345')"));
        db::Statement error =
            db.prepare(QStringLiteral("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (?, ?)"));
        // Only one table is filled, chosen by tipo; any tipo other than sujetos or retribuciones
        // fills TblErrores. Each NIF is i·7919 modulo filas, padded to 8 digits: with filas = 10,
        // i = 1 gives NIF00000009 and i = 2 gives NIF00000008.
        for (int i = 0; i < filas; ++i) {
            // Keys in no particular order, as an import leaves them.
            const QString nif =
                QStringLiteral("NIF%1").arg((qint64(i) * 7919) % filas, 8, 10, QLatin1Char('0'));
            if (tipo == QLatin1String("sujetos")) {
                sujeto.reset();
                // TipoPersona alternates between 1 and 2. The name carries non-ASCII letters, so
                // the listing has such text to draw.
                sujeto.bindAll({c.CuitContribuyente, 201402.0, double(1 + i % 2), nif,
                                QStringLiteral("SUJETO ÑANDÚ %1").arg(i),
                                QStringLiteral("CALLE %1").arg(i)});
                sujeto.exec();
            } else if (tipo == QLatin1String("retribuciones")) {
                retribucion.reset();
                // For i = 0 this gives MontoPesos 1000.5, MontoMonedaOriginal 1000.5 / 8 =
                // 125.0625 and ImpuestoRetenido 35.25, and each grows with i.
                retribucion.bindAll(
                    {c.CuitContribuyente, 201402.0, nif, 1000.5 + i, (1000.5 + i) / 8, 35.25 + i});
                retribucion.exec();
            } else {
                error.reset();
                // NREG_ERR counts from 1. Rows whose i is divisible by 9 carry the long message
                // and the others the short one.
                error.bindAll(
                    {double(i + 1),
                     i % 9 == 0
                         ? QStringLiteral("El campo Dirección del registro supera el largo "
                                          "permitido de 50 caracteres; corrija el archivo "
                                          "y vuelva a importarlo. Registro %1.")
                               .arg(i + 1)
                         : QStringLiteral("Registro %1: el código de país no existe.").arg(i + 1)});
                error.exec();
            }
        }
        tx.commit();
    }
    // t.restart returns the time taken to build the database and starts the clock again for the
    // preview.
    std::printf("%s, %d filas: base armada en %lld ms; pico %ld kB\n", qPrintable(tipo), filas,
                t.restart(), picoKb());

    // sujetos and retribuciones map to their own listings. Any other tipo gets the error listing
    // with the title given here.
    const reportes::PedidoListado pedido =
        tipo == QLatin1String("sujetos") ? reportes::PedidoDe(reportes::TipoListado::Sujetos)
        : tipo == QLatin1String("retribuciones")
            ? reportes::PedidoDe(reportes::TipoListado::Retribuciones)
            : reportes::PedidoErrores(QStringLiteral("Listado de errores"));

    // 1. The preview.
    QWidget ventana;
    ventana.resize(1200, 800);
    ventana.show();
    reportes::MotorReportesPantalla motor;
    reportes::CargoListado(motor, c, pedido, reportes::kTituloSistema);
    // Destination 0 is the preview drawn into the window whose full rectangle is set below; later
    // the PDF uses destination 2.
    motor.setDestino(0);
    motor.setVentanaPadre(&ventana);
    motor.setVentana(ventana.rect());
    t.restart();
    // A status of 0 is success. vista() is checked as well because every measurement below
    // dereferences it.
    int estado = motor.imprimir();
    reportes::VistaPaginas* vista = motor.vista();
    if (estado != 0 || !vista) {
        std::printf("vista previa: estado %d %s\n", estado, qPrintable(motor.detalleError()));
        return 1;
    }
    // Waits up to 60 s for the first painted page. A timeout is not reported; it shows only as the
    // printed time.
    esperoHasta([&] { return vista->paginasPintadas() > 0; }, 60000);
    std::printf("vista previa: primera página pintada a los %lld ms (estado %d); pico %ld kB\n",
                t.elapsed(), estado, picoKb());
    // Counting every page may take up to ten minutes. The page count is printed whether or not
    // pagination finished.
    esperoHasta([&] { return vista->paginado(); }, 600000);
    std::printf("vista previa: %d páginas contadas a los %lld ms; pico %ld kB\n",
                vista->paginasConocidas(), t.elapsed(), picoKb());
    t.restart();
    // The number of pages painted so far is kept, so the wait ends on the first paint after the
    // jump to the last page.
    const int antes = vista->paginasPintadas();
    vista->ultima();
    esperoHasta([&] { return vista->paginasPintadas() > antes; }, 60000);
    std::printf("vista previa: última página pintada en %lld ms; pico %ld kB\n", t.elapsed(),
                picoKb());

    // With BENCH_SIN_PDF set, the run ends after the preview with exit code 0.
    if (qEnvironmentVariableIsSet("BENCH_SIN_PDF"))
        return 0;

    // 2. The PDF.
    motor.setDestino(2);
    const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
    motor.setArchivoSalida(pdf);
    t.restart();
    estado = motor.imprimir();
    const double s = t.elapsed() / 1000.0;
    // The page count comes from the engine's last source, or 0 when it has none. s is floored at 1
    // ms so that the pages-per-second figure never divides by zero.
    const int paginas = motor.ultimaFuente() ? motor.ultimaFuente()->paginasConocidas() : 0;
    std::printf("PDF: %.1f s, estado %d, %d páginas (%.0f páginas/s), %lld bytes; pico %ld kB\n", s,
                estado, paginas, paginas / std::max(s, 0.001), QFile(pdf).size(), picoKb());
    // BENCH_PDF names a path where a copy of the PDF is kept, because the temporary directory is
    // deleted on exit.
    if (qEnvironmentVariableIsSet("BENCH_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("BENCH_PDF"));
    // The status of the PDF print becomes the exit code.
    return estado;
}
