// Quelnor.MDB shared with other programs: after the stock sqlcipher shell writes NIFs with
// letters beyond ASCII, the program's replacing imports and the delete of a period keep every
// index sound (the engine's full integrity_check), which verificar --completo reports; a write
// left half done by a killed process is rolled back by verificar, which says so, instead of
// failing on a read-only connection.

#include "db/Apertura.h"
#include "periods/core/Cabeceras.h"
#include "tests/import/EntornoImportacion.h"
#include "tests/support/CorridaProceso.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <csignal>

using namespace quelnor;
using namespace quelnor::test;

namespace {

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

Corrida Corro(const QString& programa, const QStringList& argumentos)
{
    return CorroProceso(s(QUELNOR_LOTE_EXE), QStringList{s("--carpeta"), programa} + argumentos);
}

// The stock shell on a keyed database: the statements after the key, its standard output.
QString Shell(const QString& base, const QString& sql)
{
    QProcess p;
    p.start(s("sqlcipher"), {base});
    EXPECT_TRUE(p.waitForStarted());
    p.write(s("PRAGMA key = '").toUtf8() + kClavePrueba.toUtf8() + "';\n" + sql.toUtf8() + "\n");
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(BaseCompartida, AfterTheShellWritesAccentedNifsTheProgramKeepsEveryIndexSound)
{
    EntornoImportacion e;
    // Two declarations share each table, so the program removes the period's rows one by one
    // from every index, and the other period's rows stay.
    for (const QString& periodo : {kPeriodoPrueba, s("201401")}) {
        for (int i = 1; i <= 40; ++i) {
            e.GuardoSujeto(QStringLiteral("S-%1").arg(i), periodo);
            e.GuardoRetribucion(QStringLiteral("S-%1").arg(i), periodo);
            e.GuardoColocacion(QStringLiteral("S-%1").arg(i), periodo);
        }
    }
    e.CierroBases();
    const QString base = db::RutaLocal(e.programa);
    // Another program writes NIFs in small letters beyond ASCII, and rows of its own.
    Shell(base, s("UPDATE R2_Sujetos SET NIF = 'peña-' || rowid WHERE rowid % 3 = 0;\n"
                  "UPDATE R3_Retribuciones SET NIF = 'muñoz-' || rowid WHERE rowid % 2 = 0;\n"
                  "UPDATE R4_Colocaciones SET NIF = 'güemes-' || rowid;\n"
                  "INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF) "
                  "VALUES (30712345671, 201402, 1, 'ñandú');"));

    // The program replaces the subjects and the retributions, then deletes the period.
    const QStringList cuit = {s("--cuit"), s("30712345671")};
    const QString sujetos =
        e.Archivo(s("sujetos.txt"), {e.Linea(importacion::Tipo::Sujetos, SujetoValido(s("N-1"))),
                                     e.Linea(importacion::Tipo::Sujetos, SujetoValido(s("N-2")))});
    Corrida r = Corro(e.programa, cuit + QStringList{s("importar"), s("--periodo"), kPeriodoPrueba,
                                                     s("--tipo"), s("1"), s("--archivo"), sujetos,
                                                     s("--reemplazar"), s("--eliminar-huerfanos")});
    ASSERT_EQ(r.estado, 0) << r.errores.toStdString();
    EXPECT_EQ(Shell(base, s("PRAGMA integrity_check;")), s("ok"));
    const QString retribuciones =
        e.Archivo(s("retribuciones.txt"),
                  {e.Linea(importacion::Tipo::Retribuciones, RetribucionValida(s("N-1")))});
    r = Corro(e.programa,
              cuit + QStringList{s("importar"), s("--periodo"), kPeriodoPrueba, s("--tipo"), s("2"),
                                 s("--archivo"), retribuciones, s("--reemplazar")});
    ASSERT_EQ(r.estado, 0) << r.errores.toStdString();
    {
        db::Bases bases = db::AbroBases(e.programa, kClavePrueba);
        periodos::BorroPeriodo(bases.local, kCuitPrueba, kPeriodoPrueba);
    }
    EXPECT_EQ(Shell(base, s("PRAGMA integrity_check;")), s("ok"));
    r = Corro(e.programa, cuit + QStringList{s("verificar"), s("--completo")});
    EXPECT_EQ(r.estado, 0) << r.errores.toStdString();

    // And the reverse: rows the program wrote, then the shell's delete, stay sound.
    Shell(base, s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF) "
                  "VALUES (30712345671, 201402, 1, 'Ñu-1 ');\n"
                  "DELETE FROM R2_Sujetos WHERE NIF LIKE '%u-1%';"));
    EXPECT_EQ(Shell(base, s("PRAGMA integrity_check;")), s("ok"));
}

TEST(BaseCompartida, TheThoroughCheckFindsAnIndexThatDoesNotHoldItsRows)
{
    EntornoImportacion e;
    for (int i = 1; i <= 5; ++i)
        e.GuardoSujeto(QStringLiteral("S-%1").arg(i));
    e.CierroBases();
    const QString base = db::RutaLocal(e.programa);
    // An index made out of step with its table (as an earlier version's own upper() left it
    // when another program wrote): the quick check does not see it, the thorough one does.
    Shell(base, s("PRAGMA writable_schema = ON;\n"
                  "CREATE INDEX IxRoto ON R2_Sujetos (NIF);\n"
                  "UPDATE sqlite_master SET sql = 'CREATE INDEX IxRoto ON R2_Sujetos (NIF) WHERE "
                  "rowid > 2' WHERE name = 'IxRoto';"));
    Corrida r = Corro(e.programa, {s("--cuit"), s("30712345671"), s("verificar")});
    EXPECT_EQ(r.estado, 0) << r.errores.toStdString();
    r = Corro(e.programa, {s("--cuit"), s("30712345671"), s("verificar"), s("--completo")});
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(r.errores.contains(s("índices que no coinciden"))) << r.errores.toStdString();
}

TEST(BaseCompartida, VerificarRollsBackAWriteLeftHalfDoneAndSaysSo)
{
    EntornoImportacion e;
    for (int i = 1; i <= 300; ++i)
        e.GuardoSujeto(QStringLiteral("S-%1").arg(i));
    e.CierroBases();
    const QString base = db::RutaLocal(e.programa);
    // A writer killed in the middle of its transaction, its changes already spilled into the
    // file: the journal it leaves is hot.
    QProcess shell;
    shell.start(s("sqlcipher"), {base});
    ASSERT_TRUE(shell.waitForStarted());
    shell.write("PRAGMA key = '" + kClavePrueba.toUtf8() +
                "';\nPRAGMA cache_size = 1;\nBEGIN;\nDELETE FROM R2_Sujetos;\nSELECT 'borrado';\n");
    ASSERT_TRUE(shell.waitForReadyRead(30000));
    QThread::msleep(200);
    ::kill(pid_t(shell.processId()), SIGKILL);
    shell.waitForFinished();
    ASSERT_TRUE(QFile::exists(base + s("-journal")));

    const Corrida r = Corro(e.programa, {s("--cuit"), s("30712345671"), s("verificar")});
    EXPECT_EQ(r.estado, 0) << r.errores.toStdString();
    EXPECT_TRUE(r.salida.contains(s("fue interrumpida"))) << r.salida.toStdString();
    EXPECT_FALSE(r.errores.contains(s("sólo lectura"))) << r.errores.toStdString();
    EXPECT_EQ(Shell(base, s("SELECT count(*) FROM R2_Sujetos;")), s("300"));
}
