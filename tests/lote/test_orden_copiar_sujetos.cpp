// The batch order copiar-sujetos: its one output line, its exit statuses (0 all copied, 1 some
// refused or the copy refused, 2 wrong values), the refused subjects in the error list that
// the order errores shows, and nothing changed when the copy is refused; once through the
// real executable. The command runs on a real program folder with the demo host suite.

#include "db/Apertura.h"
#include "lote/ComandoLote.h"
#include "tests/import/EntornoImportacion.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTextStream>

using namespace quelnor;

namespace {

// Turns a UTF-8 literal into a QString, so the accented messages and names in the expectations
// compare correctly against what the command wrote.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The result of one in-process batch run: estado starts at -1, so a run that never set it differs
// from every real status; salida and errores hold what the command wrote to its output and error
// streams.
struct Salida {
    int estado = -1;
    QString salida;
    QString errores;
};

class OrdenCopiarSujetos : public ::testing::Test {
protected:
    // Leaves three periods: 201401 with ENERO-1 and "enero-2 " (a generated declaration), 201402
    // with Enero-2, and 201403 (sequence 01, not generated) with MARZO-1 and NACIDO-EN-MARZO. The
    // tests depend on these counts, 2, 1 and 2.
    void SetUp() override
    {
        // 02/2014 is declared with movements by the environment; 01 and 03 are added here.
        Escribo(
            s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
              "SinMovimientos) VALUES (30712345671, 201401, '00', '20140205', 'N'), "
              "(30712345671, 201403, '01', '00000000', 'N')"));
        Sujeto("201401", "ENERO-1");
        Sujeto("201401", "enero-2 ");
        Sujeto("201402", "Enero-2");
        Sujeto("201403", "MARZO-1");
        Sujeto("201403", "NACIDO-EN-MARZO", "20140305");
        // After this the fixture's connection is closed, so any later direct write has to reopen
        // with AbroBases and close again before the next run.
        e.CierroBases();  // the command takes the exclusive use itself
    }

    // Runs on the fixture's own connection, so it only works while the databases are open: during
    // SetUp or between AbroBases and CierroBases.
    void Escribo(const QString& sql, std::initializer_list<QVariant> valores = {})
    {
        e.local().exec(sql, valores);
    }

    // A natural person every rule accepts, but for its birth date.
    void Sujeto(const char* periodo, const char* nif, const char* nacimiento = "19800101")
    {
        // Every column but the period, the NIF and the birth date is fixed, so two subjects differ
        // only in those three. The period is bound as a number, so "201401" becomes 201401.
        Escribo(s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
                  "NroDoc_Descripcion, PaisExpidio, Nacionalidad, PaisResidencia, EstadoProvincia, "
                  "CiudadLocalidad, Direccion, LugarNacimiento_Constitucion, "
                  "FechaNacimiento_Constitucion, ResidenciaTributaria, CDI, CUITRepresentante, "
                  "ApynRepresentante) VALUES (30712345671, ?, 1, ?, 'SMITH JOHN', '01', '123', "
                  "'840', '840', '840', 'TEXAS', 'AUSTIN', 'MAIN 1', '840', ?, '840', '0', 0, '')"),
                {s(periodo).toDouble(), s(nif), s(nacimiento)});
    }

    // Corro and the executable test both use this prefix, so both runs target the same program
    // folder and CUIT.
    QStringList Argumentos(const QStringList& resto) const
    {
        return QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), e.programa} + resto;
    }

    Salida Corro(const QStringList& resto)
    {
        Salida r;
        QTextStream salida(&r.salida);
        QTextStream errores(&r.errores);
        // Calls the batch entry point in-process with the two QTextStreams, so the test reads the
        // status and both streams without starting a process.
        r.estado = lote::EjecutoLote(Argumentos(resto), e.programa, salida, errores);
        return r;
    }

    qint64 Sujetos(const char* periodo)
    {
        // Opens its own read-only connection by path and test key, so counts can be taken between
        // runs without reopening the fixture's databases.
        db::Database base = db::Database::open(db::RutaLocal(e.programa), test::kClavePrueba,
                                               db::Database::Mode::ReadOnly);
        return base
            .scalar(s("SELECT count(*) FROM R2_Sujetos WHERE Periodo = ?"), {s(periodo).toDouble()})
            .toLongLong();
    }

    test::EntornoImportacion e;  // declares 02/2014 with movements; today is 10/03/2014
};

TEST_F(OrdenCopiarSujetos, PrintsTheThreeCountsAndEndsWithZeroWhenNoneWasRefused)
{
    // ENERO-1 is copied. "enero-2 " is counted as already existing against Enero-2 despite its
    // case and trailing blank, so 201402 goes from 1 subject to 2.
    const Salida r =
        Corro({s("copiar-sujetos"), s("--periodo"), s("201402"), s("--desde"), s("201401")});
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    EXPECT_EQ(r.salida, s("copiados 1, existentes 1, rechazados 0\n"));
    EXPECT_EQ(Sujetos("201402"), 2);

    // Again: everything is there already.
    const Salida otra = Corro({s("copiar-sujetos"), s("--periodo=201402"), s("--desde=201401"),
                               s("--secuencia-desde=00")});
    EXPECT_EQ(otra.estado, lote::kHecho);
    EXPECT_EQ(otra.salida, s("copiados 0, existentes 2, rechazados 0\n"));
    EXPECT_EQ(Sujetos("201402"), 2);
}

TEST_F(OrdenCopiarSujetos, EndsWithOneWhenSomeWereRefusedAndErroresListsThemByNif)
{
    // MARZO-1 is copied and NACIDO-EN-MARZO is refused. The refusal doesn't stop the copy, so
    // 201402 still reaches 2 while the status is kRechazado.
    const Salida r =
        Corro({s("copiar-sujetos"), s("--periodo"), s("201402"), s("--desde"), s("201403")});
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_EQ(r.salida, s("copiados 1, existentes 0, rechazados 1\n"));
    EXPECT_TRUE(r.errores.contains(s("la orden errores los lista"))) << r.errores.toStdString();
    EXPECT_EQ(Sujetos("201402"), 2);

    // The errores order run right after still holds the refusal, and its first line names the
    // refused subject by NIF.
    const Salida errores = Corro({s("errores")});
    EXPECT_EQ(errores.estado, lote::kRechazado);
    EXPECT_TRUE(errores.salida.startsWith(s("2\tNIF NACIDO-EN-MARZO: ")))
        << errores.salida.toStdString();
}

TEST_F(OrdenCopiarSujetos, RefusalsEndWithOneAndWrongValuesWithTwoChangingNothing)
{
    // Each case must end with its status and message in errores, print nothing on salida, and
    // leave 201401 at 2 and 201402 at 1. Refusals: same period, a missing source period, a
    // sequence 201403 doesn't have, an already generated target (201401), a target without a
    // declaration. Usage failures: a malformed period, a malformed sequence, a missing --desde.
    const struct {
        QStringList resto;
        int estado;
        const char* mensaje;
    } casos[] = {
        {{s("--periodo=201402"), s("--desde=201402")}, lote::kRechazado, "mismo"},
        {{s("--periodo=201402"), s("--desde=201312")},
         lote::kRechazado,
         "No existe la declaración del período 12/2013."},
        {{s("--periodo=201402"), s("--desde=201403"), s("--secuencia-desde=00")},
         lote::kRechazado,
         "No existe la declaración del período 03/2014 con secuencia 00."},
        {{s("--periodo=201401"), s("--desde=201403")}, lote::kRechazado, "ya fue generada"},
        {{s("--periodo=201405"), s("--desde=201401")},
         lote::kRechazado,
         "No existe la declaración del período 05/2014."},
        {{s("--periodo=201402"), s("--desde=2014-1")}, lote::kFalla, "no tiene la forma AAAAMM"},
        {{s("--periodo=201402"), s("--desde=201401"), s("--secuencia-desde=x")},
         lote::kFalla,
         "debe ser un número de 00 a 99"},
        {{s("--periodo=201402")}, lote::kFalla, "requiere la opción --desde"},
    };
    for (const auto& c : casos) {
        // Labels each failure with the arguments of the case that produced it.
        SCOPED_TRACE(c.resto.join(u' ').toStdString());
        const Salida r = Corro(QStringList{s("copiar-sujetos")} + c.resto);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_TRUE(r.errores.contains(s(c.mensaje))) << r.errores.toStdString();
        EXPECT_TRUE(r.salida.isEmpty());
        EXPECT_EQ(Sujetos("201401"), 2);
        EXPECT_EQ(Sujetos("201402"), 1);
    }

    // A declaration without movements takes no subjects.
    e.AbroBases();
    Escribo(s("UPDATE Cabecera SET SinMovimientos = 'S' WHERE Periodo = 201402"));
    e.CierroBases();
    const Salida r = Corro({s("copiar-sujetos"), s("--periodo=201402"), s("--desde=201401")});
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_TRUE(r.errores.contains(s("SIN movimientos")));
    EXPECT_EQ(Sujetos("201402"), 1);
}

TEST_F(OrdenCopiarSujetos, TheExecutableWritesTheLineOnItsStandardOutput)
{
    QProcess proceso;
    // QUELNOR_LOTE_EXE gives the executable's path. The arguments match the first test, so the
    // same line is expected, here on real standard output with exit code 0.
    proceso.start(s(QUELNOR_LOTE_EXE), Argumentos({s("copiar-sujetos"), s("--periodo"), s("201402"),
                                                   s("--desde"), s("201401")}));
    // Waits at most 60000 ms; a hang fails the test instead of blocking it.
    ASSERT_TRUE(proceso.waitForFinished(60000));
    EXPECT_EQ(proceso.exitCode(), 0) << proceso.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(proceso.readAllStandardOutput()),
              s("copiados 1, existentes 1, rechazados 0\n"));
}

}  // namespace
