// The batch order `listar`: the very PDF the listing screen's "Guardar como PDF" writes, for
// each listing; its exit statuses and refusals in Spanish; a period without rows; and the
// real executable, which renders without a display.

#include "base/Arranque.h"
#include "lote/ComandoLote.h"
#include "lote/OrdenListar.h"
#include "reports/core/Listados.h"
#include "reports/core/MotorReportes.h"
#include "reports/ui/FrmListado.h"
#include "tests/reports/EntornoReportes.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace quelnor;
using namespace quelnor::reportes;

namespace {

// Converts a UTF-8 literal to QString, so the Spanish texts with accents in these tests reach the
// code under test as written.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// What one run of the batch order leaves behind: the exit status, which stays -1 until a run sets
// it, and everything written to the output and error streams.
struct Salida {
    int estado = -1;
    QString salida;
    QString errores;
};

// Gives an empty array when the file cannot be opened, so a missing PDF fails the later content
// checks instead of aborting the test.
QByteArray leo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PDF without what changes from one writing to the next: its dates and identifiers.
QByteArray sinFechas(QByteArray pdf)
{
    // Matches PDF date strings ("D:" and fourteen digits up to the closing parenthesis), ISO
    // timestamps up to the next '<' or quote, UUIDs, and the /ID array; each is replaced by "*".
    static const QRegularExpression variable(QStringLiteral(
        "D:\\d{14}[^)]*|\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[^<\"]*|"
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}|"
        "/ID \\[[^\\]]*\\]"));
    // Latin-1 maps every byte to one character and back, so the binary parts of the PDF survive
    // the round trip through QString unchanged.
    QString texto = QString::fromLatin1(pdf);
    texto.replace(variable, QStringLiteral("*"));
    return texto.toLatin1();
}

int paginasPdf(const QByteArray& pdf)
{
    // "/Type /Page" followed by anything but 's' counts page objects and leaves out the "/Type
    // /Pages" tree nodes.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(pagina));
}

class Listar : public test::EntornoReportes {
protected:
    // Every test starts with a declaration for 02/2014 in the CUIT under test; the tests that need
    // others add them with declaro.
    void SetUp() override
    {
        EntornoReportes::SetUp();
        declaro(201402);
    }

    void declaro(double periodo)
    {
        // Inserts the header row that makes a period exist for the batch order; without it the
        // order refuses the period, as the 201401 case shows.
        base().exec(
            s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, SinMovimientos) "
              "VALUES (?, ?, '00', '00000000', 'N')"),
            {test::kCuitPrueba, periodo});
    }

    void cargo()
    {
        // Ninety subjects, each with one retribution and one placement; (i * 37) % 100 is a
        // permutation of 0..99, so the ninety NIFs are distinct, e.g. i = 3 gives N1011. Every
        // third subject gets type 2, the rest type 1, and amounts grow with i (i = 1: 1000.5 and
        // 35.25).
        for (int i = 0; i < 90; ++i) {
            const QString nif = QStringLiteral("N%1").arg(1000 + (i * 37) % 100);
            sujeto(nif, i % 3 ? 1 : 2, QStringLiteral("Sujeto número %1").arg(i));
            retribucion(nif, s("001"), 1000.5 * i, 35.25 * i);
            colocacion(nif, s("04"), 150000.75 * i);
        }
        // Ninety numbered error rows, 1 to 90, naming country codes 901 to 990, enough for the
        // error list to span more than one page.
        for (int i = 1; i <= 90; ++i)
            error(i, QStringLiteral(
                         "Registro %1: el código de país %2 no existe en la tabla de países.")
                         .arg(i)
                         .arg(900 + i));
    }

    // The order run in this process; the test's own connections are closed meanwhile, as
    // the order takes the database's exclusive use.
    Salida corro(const QStringList& orden)
    {
        // Dropping the connections is what lets the order open the database itself; reabro gives
        // them back.
        bases.reset();
        Salida r;
        QTextStream salida(&r.salida);
        QTextStream errores(&r.errores);
        // Every run gets the same CUIT and the program folder as its data folder ahead of the
        // order's own arguments.
        r.estado = lote::EjecutoLote(
            QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), programa()} + orden,
            programa(), salida, errores);
        return r;
    }

    // The test's connections again (opening them for a run empties the error list).
    void reabro()
    {
        bases = std::make_unique<db::Bases>(db::AbroBases(programa(), test::kClavePrueba));
        sesion.BaseLocal = &bases->local;
        sesion.BaseTablas = &bases->tablas;
    }

    // Builds the order's arguments; the period goes as typed, so malformed periods can be tested.
    QStringList listar(const char* periodo, const char* listado, const QString& pdf)
    {
        return {s("listar"), s("--periodo"), s(periodo), s("--listado"),
                s(listado),  s("--pdf"),     pdf};
    }

    // The scripted dialogs: the file names queued in archivos answer the form's save dialog in
    // order.
    test::InteraccionGuionada ui;
};

TEST_F(Listar, EscribeElMismoPdfQueGuardarComoPdfEnLaPantalla)
{
    cargo();
    struct Caso {
        const char* listado;
        PedidoListado pedido;
    };
    const Caso casos[] = {
        {"sujetos", PedidoDe(TipoListado::Sujetos)},
        {"retribuciones", PedidoDe(TipoListado::Retribuciones)},
        {"colocaciones", PedidoDe(TipoListado::Colocaciones)},
        {"errores", PedidoErrores(s("Listado de errores"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.listado);
        // The screen's PDF: the form is built with the same template, title, declaration flag and
        // order the batch order uses for that listing name.
        const QString pantalla = carpeta.path(QStringLiteral("pantalla-%1.pdf").arg(s(c.listado)));
        {
            // The form lives in its own block, so it is destroyed before corro closes the
            // connections its session points into.
            FrmListado frm(sesion);
            frm.pTitulo = s("Listado");
            frm.pReporte = c.pedido.plantilla;
            frm.pTituloReporte = c.pedido.tituloReporte;
            frm.pSoloDeclaracion = c.pedido.soloDeclaracion;
            frm.pOrden = c.pedido.orden;
            // Clearing the script first keeps a file name left from an earlier case from answering
            // this dialog.
            ui.limpiar();
            ui.archivos.push_back(pantalla);
            frm.GuardoPdf();
        }
        // The space in the name checks that the order takes a path with spaces; it prints the path
        // in native separators followed by a newline.
        const QString lote = carpeta.path(QStringLiteral("lote %1.pdf").arg(s(c.listado)));
        const Salida r = corro(listar("201402", c.listado, lote));
        ASSERT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
        EXPECT_EQ(r.salida, QDir::toNativeSeparators(lote) + u'\n');
        const QByteArray deLaPantalla = leo(pantalla);
        const QByteArray delLote = leo(lote);
        ASSERT_TRUE(delLote.startsWith("%PDF-"));
        // Ninety rows need at least two pages, so the comparison covers page breaks too.
        EXPECT_GE(paginasPdf(delLote), 2);
        // Only the dates and identifiers may differ between the two PDFs; every other byte must
        // match.
        EXPECT_EQ(sinFechas(delLote), sinFechas(deLaPantalla));
        // Setting QUELNOR_DEJA_PDF to a folder keeps both PDFs of every listing there for
        // inspection.
        if (qEnvironmentVariableIsSet("QUELNOR_DEJA_PDF")) {
            QFile::copy(lote, qEnvironmentVariable("QUELNOR_DEJA_PDF") + s("/lote-") +
                                  s(c.listado) + s(".pdf"));
            QFile::copy(pantalla, qEnvironmentVariable("QUELNOR_DEJA_PDF") + s("/pantalla-") +
                                      s(c.listado) + s(".pdf"));
        }
    }
}

TEST_F(Listar, TerminaConSuEstadoYDiceElMotivoEnCastellano)
{
    cargo();
    // A second declaration, 03/2014, so a refusal can be tested for a period that exists.
    declaro(201403);
    const QString pdf = carpeta.path(s("listado.pdf"));
    struct Caso {
        QStringList orden;
        int estado;
        const char* motivo;
    };
    const Caso casos[] = {
        {listar("201401", "sujetos", pdf), lote::kRechazado,
         "No existe la declaración del período 01/2014"},
        {listar("201403", "colocaciones", pdf), lote::kRechazado, "febrero"},
        {listar("2014-2", "sujetos", pdf), lote::kFalla, "no tiene la forma AAAAMM"},
        {listar("201402", "todos", pdf), lote::kFalla, "El listado \"todos\" no existe"},
        {{s("listar"), s("--periodo"), s("201402"), s("--listado"), s("sujetos")},
         lote::kFalla,
         "requiere la opción --pdf"},
        {listar("201402", "sujetos", carpeta.path(s("no existe/listado.pdf"))), lote::kFalla,
         "No se pudo producir el listado"},
    };
    // Every case must leave the standard output empty and no file at the given path, whatever its
    // status.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.orden.join(u' ').toStdString());
        const Salida r = corro(c.orden);
        EXPECT_EQ(r.estado, c.estado) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(s(c.motivo))) << r.errores.toStdString();
        // Only refusals must carry the program's own message format; failures of usage or writing
        // are checked by their text alone.
        if (c.estado == lote::kRechazado) {
            EXPECT_TRUE(test::MensajeDelPrograma(r.errores)) << r.errores.toStdString();
        }
        EXPECT_TRUE(r.salida.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }

    // An empty error list is refused (opening the databases for a run empties it); so is a
    // database another process holds.
    reabro();
    Salida r = corro(listar("201402", "errores", pdf));
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_TRUE(r.errores.contains(s("La lista de errores está vacía"))) << r.errores.toStdString();

    reabro();
    // A successful run between the two checks; its PDF is removed so the executable's run starts
    // without one.
    r = corro(listar("201402", "sujetos", pdf));
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    QFile::remove(pdf);
    reabro();  // this process holds the database: the executable is refused
    QProcess proceso;
    // The separate executable cannot open a database this process holds, so it must end with
    // kFalla, print the in-use message and write nothing.
    proceso.start(s(QUELNOR_LOTE_EXE),
                  QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), programa()} +
                      listar("201402", "sujetos", pdf));
    ASSERT_TRUE(proceso.waitForFinished(60000));
    EXPECT_EQ(proceso.exitCode(), lote::kFalla);
    EXPECT_TRUE(QString::fromUtf8(proceso.readAllStandardError()).contains(db::kMensajeEnUso));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Listar, UnPeriodoSinFilasDaUnaPaginaConSuEncabezado)
{
    // The period exists but cargo is not called, so each listing has no rows at all.
    declaro(201403);
    const QString pdf = carpeta.path(s("vacío.pdf"));
    const Salida r = corro(listar("201403", "retribuciones", pdf));
    ASSERT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    // With no rows, the listing is still written, as a single page carrying its header.
    EXPECT_EQ(paginasPdf(leo(pdf)), 1);
}

// The listings write amounts in the program's notation whatever the system's locale (the
// batch command's context is the one the listing is loaded with here; tests/locale runs this
// under C, en_US and es_AR).
TEST_F(Listar, LosImportesSeEscribenEnLaNotacionDelPrograma)
{
    cargo();
    struct Caso {
        PedidoListado pedido;
        std::vector<const char*> textos;
    };
    const Caso casos[] = {
        {PedidoDe(TipoListado::Retribuciones), {"1.000,50", "88.044,00", "35,25", "3.137,25"}},
        {PedidoDe(TipoListado::Colocaciones), {"150.000,75", "13.350.066,75"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido.plantilla.toStdString());
        // The listing reads the active period from the session's context, so it must name the
        // declared period before loading.
        sesion.contexto.PeriodoActivo = s("201402");
        MotorReportes m;
        CargoListado(m, sesion.contexto, c.pedido, test::kTituloPrueba);
        auto fuente = m.abro();
        ASSERT_TRUE(fuente);
        const QString texto = test::TextoCorrido(*fuente);
        for (const char* t : c.textos)
            EXPECT_TRUE(texto.contains(s(t))) << t;
        // Neither the English grouping nor the bare C notation may appear, whatever locale the
        // process runs under.
        EXPECT_FALSE(texto.contains(s("1,000.50")));
        EXPECT_FALSE(texto.contains(s("1000.50")));
    }
}

TEST_F(Listar, ElEjecutableEscribeElPdfSinPantalla)
{
    cargo();
    bases.reset();
    const QString pdf = carpeta.path(s("desde el ejecutable.pdf"));
    QProcess proceso;
    // Without QT_QPA_PLATFORM and DISPLAY the executable has no display to fall back on, so it
    // must render headless.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(s("QT_QPA_PLATFORM"));
    entorno.remove(s("DISPLAY"));
    proceso.setProcessEnvironment(entorno);
    // The CUIT goes with dashes here, where the in-process runs pass only digits.
    proceso.start(s(QUELNOR_LOTE_EXE),
                  {s("--cuit"), s("30-71234567-1"), s("--carpeta"), programa(), s("listar"),
                   s("--periodo"), s("201402"), s("--listado"), s("sujetos"), s("--pdf"), pdf});
    ASSERT_TRUE(proceso.waitForFinished(60000));
    EXPECT_EQ(proceso.exitCode(), 0) << proceso.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(proceso.readAllStandardOutput()),
              QDir::toNativeSeparators(pdf) + u'\n');
    EXPECT_TRUE(leo(pdf).startsWith("%PDF-"));
}

}  // namespace

int main(int argc, char** argv)
{
    // The listing form and the report rendering need a QApplication to exist before any test runs.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
