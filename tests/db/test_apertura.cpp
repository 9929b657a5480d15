// Opening a run: exclusive use of Quelnor.MDB against a second process, a fresh error list
// and version record at every opening, and the local copy of the import layout.

#include "db/Apertura.h"
#include "db/Disenio.h"
#include "db/Esquema.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

using namespace quelnor;
using namespace quelnor::db;

namespace {

// The literals hold accented letters, so they are read as UTF-8 rather than taken byte by byte.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// A program folder with a small code-table database whose master layout has rows out of
// order, a row with Orden 0 and texts with apostrophes.
class AperturaTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, because the fixture and its directory are built
    // anew for every test. The code-table database is filled first and the local base prepared
    // after it, with the same test key.
    void SetUp() override
    {
        Database tablas = Database::create(RutaTablas(dir.path()), test::kClavePrueba);
        tablas.exec(s("CREATE TABLE DisenioImportacion (Tipo TEXT(2), Orden DOUBLE, "
                      "Descripcion TEXT(75), Desde INTEGER, Hasta INTEGER, TipoDatos TEXT(50), "
                      "Longitud TEXT(50), Formato TEXT(100))"));
        const QString insert = s("INSERT INTO DisenioImportacion VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // Rows go in as 02/1, 01/2, 01/0, 01/1, 03/-1. The layout test expects only 01/1, 01/2 and
        // 02/1, so rows with Orden 0 or below are dropped and the rest sort by Tipo, then Orden.
        tablas.exec(insert, {s("02"), 1, s("NIF"), 1, 20, s("Alfanumérico"), s("20"), s("")});
        tablas.exec(insert, {s("01"), 2, s("NIF del sujeto"), 2, 21, s("Alfanumérico"), s("20"),
                             s("Sin 'comillas' raras")});
        tablas.exec(insert, {s("01"), 0, s("Título"), 1, 268, s("Registro"), s("268"), s("")});
        tablas.exec(insert, {s("01"), 1, s("Tipo de Persona"), 1, 1, s("Numérico"), s("1"),
                             s("1 ó 2")});
        // Type 03 has no row above zero, so it vanishes from the copy altogether.
        tablas.exec(insert, {s("03"), -1, s("Negativo"), 1, 1, s("X"), s("1"), s("")});
        // The code tables an opening requires, empty here.
        for (const char* tabla : {"tblTipoPersona", "tblDocumentos", "tblPais", "tblTipoEntidad",
                                  "tblTipoRetribucion", "tblTipoMoneda", "tblTipoInversion_Cuenta",
                                  "tblDescripcion_Tenencia"})
            tablas.exec(s("CREATE TABLE %1 (Codigo TEXT(3), Descripcion TEXT(100))")
                            .arg(QString::fromLatin1(tabla)));
        PreparoBaseLocal(dir.path(), test::kClavePrueba);
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(AperturaTest, EveryOpeningStartsWithAnEmptyErrorListAndOneVersionRow)
{
    // Two openings on the same folder: whatever the first run leaves must not reach the second.
    for (int run = 0; run < 2; ++run) {
        Bases bases = AbroBases(dir.path(), test::kClavePrueba);
        EXPECT_TRUE(bases.bloqueo.tomado());
        EXPECT_EQ(bases.local.scalar(s("SELECT count(*) FROM TblErrores")).toInt(), 0);
        EXPECT_EQ(bases.local.scalar(s("SELECT count(*) FROM verDB_EXE")).toInt(), 1);
        EXPECT_EQ(bases.local.scalar(s("SELECT version FROM verDB_EXE")).toString(), s("0100000"));
        // Leaves an error row behind, so the count of 0 on the next pass shows that opening
        // empties TblErrores.
        bases.local.exec(s("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (?, ?)"), {0.0, s("de la corrida")});
    }
}

// The lock is checked across processes through fork, and within this process as well.
TEST_F(AperturaTest, ASecondProcessIsRefusedAndTheFirstGoesOn)
{
    Bases first = AbroBases(dir.path(), test::kClavePrueba);

    // Another process (a forked child) tries the same opening.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 0;
        try {
            // Reaching the next line means the child opened the databases despite the parent's
            // hold.
            AbroBases(dir.path(), test::kClavePrueba);
            code = 1;
        } catch (const DbError& e) {
            // Exit code 0 only when the refusal carries both the in-use code and the exact in-use
            // message.
            code = (e.code() == kEnUso && e.message() == kMensajeEnUso) ? 0 : 2;
        } catch (...) {
            code = 3;
        }
        // _exit leaves the child without running the exit handlers and test teardown it shares
        // with the parent.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: other error, 3: crash";

    // The same refusal within this process, and the first holder is undisturbed.
    try {
        AbroBases(dir.path(), test::kClavePrueba);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), kEnUso);
    }
    // The refused attempts must not have closed or locked out the holder's own connection.
    EXPECT_NO_THROW(first.local.exec(s("INSERT INTO R2_Sujetos (NIF) VALUES ('sigue')")));
    EXPECT_EQ(kTituloEnUso, s("Error crítico."));

    // Released with the run: the next opening succeeds.
    first = Bases();
    EXPECT_NO_THROW(AbroBases(dir.path(), test::kClavePrueba));
}

TEST_F(AperturaTest, MissingCodeTablesOrWrongPasswordStopTheOpening)
{
    // A wrong password is refused while the code-table file still exists.
    EXPECT_THROW(AbroBases(dir.path(), s("otra clave")), DbError);
    // With the code-table file gone, opening fails as a missing file whose message names
    // SI010000.MDB.
    QFile::remove(RutaTablas(dir.path()));
    try {
        AbroBases(dir.path(), test::kClavePrueba);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), DbError::kMissingFile);
        EXPECT_TRUE(e.message().contains(s("SI010000.MDB"))) << e.what();
    }
}

TEST_F(AperturaTest, LayoutCopyKeepsRowsAboveZeroInTypeAndOrder)
{
    Bases bases = AbroBases(dir.path(), test::kClavePrueba);
    // Refreshing twice gives the same three rows, so a refresh replaces the copy instead of
    // appending to it.
    for (int run = 0; run < 2; ++run) {
        // An empty string means the refresh succeeded.
        EXPECT_EQ(ActualizoDisenio(bases.local, bases.tablas), QString());
        Statement st = bases.local.prepare(
            s("SELECT Tipo, Orden, Descripcion, Formato FROM DisenioImportacion"));
        QStringList rows;
        while (st.next())
            rows << st.text(0) + s("/") + st.text(1) + s("/") + st.text(2);
        EXPECT_EQ(rows, QStringList({s("01/1/Tipo de Persona"), s("01/2/NIF del sujeto"),
                                     s("02/1/NIF")}));
    }
    // The apostrophes in Formato come through the copy unchanged.
    EXPECT_EQ(bases.local.scalar(s("SELECT Formato FROM DisenioImportacion WHERE Orden = 2"))
                  .toString(),
              s("Sin 'comillas' raras"));
    // The copy has the master's columns and widths.
    EXPECT_THROW(bases.local.exec(s("INSERT INTO DisenioImportacion (Tipo) VALUES ('123')")),
                 DbError);
}

TEST_F(AperturaTest, LayoutRefreshWithoutAMasterReportsButDoesNotThrow)
{
    {
        // Scoped so this connection is closed before AbroBases opens the same file.
        Database tablas = Database::open(RutaTablas(dir.path()), test::kClavePrueba);
        tablas.exec(s("DROP TABLE DisenioImportacion"));
    }
    Bases bases = AbroBases(dir.path(), test::kClavePrueba);
    QString error;
    // Without a master table the refresh returns its error as text, and the old local copy does
    // not remain.
    EXPECT_NO_THROW(error = ActualizoDisenio(bases.local, bases.tablas));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(bases.local.hasTable(s("DisenioImportacion")));
}

TEST_F(AperturaTest, CopioEstructuraReplacesAnExistingTarget)
{
    Bases bases = AbroBases(dir.path(), test::kClavePrueba);
    bases.local.exec(s("CREATE TABLE tmpR2_Sujetos (vieja TEXT)"));
    // The target already exists with a different column; after the copy it has the source's
    // columns and no rows.
    CopioEstructura(s("R2_Sujetos"), s("tmpR2_Sujetos"), bases.local, bases.local);
    EXPECT_EQ(bases.local.columnNames(s("tmpR2_Sujetos")), bases.local.columnNames(s("R2_Sujetos")));
    EXPECT_EQ(bases.local.scalar(s("SELECT count(*) FROM tmpR2_Sujetos")).toInt(), 0);
    // A source that does not exist throws and leaves no target table.
    EXPECT_THROW(CopioEstructura(s("NoExiste"), s("tmpX"), bases.local, bases.local), DbError);
    EXPECT_FALSE(bases.local.hasTable(s("tmpX")));
}

}  // namespace
