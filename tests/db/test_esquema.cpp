// Creation of Quelnor.MDB: tables, columns in order, kinds and defaults, the key of
// Cabecera, text widths, the stored queries; and that an existing database is reused.

#include "db/Apertura.h"
#include "db/ClaveNif.h"
#include "db/Disenio.h"
#include "db/Esquema.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quelnor;
using namespace quelnor::db;

namespace {

// Converts a UTF-8 literal to QString, so that accented test data such as 'Ñ' keeps its
// characters.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

class EsquemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from a database just made by GeneraMDB in its own temporary folder,
        // opened with the same test key it was created with.
        GeneraMDB(path(), test::kClavePrueba);
        db = Database::open(path(), test::kClavePrueba);
    }
    QString path() const { return dir.filePath(s("Quelnor.MDB")); }

    // Declared before db, so it is built first and destroyed last: the connection is gone before
    // the folder and its file are removed.
    QTemporaryDir dir;
    Database db;
};

struct ColumnInfo {
    QString name, type, dflt;
    bool notNull;
};

std::vector<ColumnInfo> columns(Database& db, const QString& table)
{
    std::vector<ColumnInfo> out;
    Statement st = db.prepare(s("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (st.next())
        out.push_back({st.text(1), st.text(2), st.text(4), st.value(3).toInt() != 0});
    return out;
}

TEST_F(EsquemaTest, CreatesTheSixTablesWithTheirColumnsInOrder)
{
    // The expected list has exactly six names, so an extra table or a missing one fails the test.
    EXPECT_EQ(db.tableNames(),
              QStringList({s("Cabecera"), s("R2_Sujetos"), s("R3_Retribuciones"),
                           s("R4_Colocaciones"), s("tmpImportacion"), s("verDB_EXE")}));

    // Spot checks of each kind against the stored definition.
    struct Expect {
        const char* table;
        int index;
        const char* name;
        const char* type;
        const char* dflt;
    };
    // index is the zero-based column position. For example, {"Cabecera", 2} must be Secuencia. The
    // type keeps its declared width, such as TEXT(2), as SQLite stores the declared text.
    const Expect expected[] = {
        {"Cabecera", 0, "CUIT", "DOUBLE", "0"},
        {"Cabecera", 1, "Periodo", "DOUBLE", "0"},
        {"Cabecera", 2, "Secuencia", "TEXT(2)", "''"},
        {"Cabecera", 4, "SinMovimientos", "TEXT(1)", "''"},
        {"R2_Sujetos", 3, "NIF", "TEXT(20)", "''"},
        {"R2_Sujetos", 16, "CDI", "TEXT(11)", "''"},
        {"R2_Sujetos", 17, "CUITRepresentante", "DOUBLE", "0"},
        {"R2_Sujetos", 18, "ApynRepresentante", "TEXT(30)", "''"},
        {"R3_Retribuciones", 5, "MontoPesos", "DOUBLE", "0"},
        {"R3_Retribuciones", 12, "NumeroCuenta", "TEXT(30)", "''"},
        {"R4_Colocaciones", 5, "DetalleOtrosActivos", "TEXT(25)", "''"},
        {"R4_Colocaciones", 10, "ValorOtrasRentas", "DOUBLE", "0"},
        {"tmpImportacion", 0, "Orden", "DOUBLE", ""},  // Double without default
        {"tmpImportacion", 2, "Desde", "INTEGER", ""},
        {"tmpImportacion", 6, "Formato", "TEXT(100)", "''"},
        {"verDB_EXE", 0, "version", "TEXT(7)", "''"},
    };
    for (const auto& e : expected) {
        const auto cols = columns(db, s(e.table));
        // Asserted rather than expected, so a short table stops the test before cols[e.index] is
        // read.
        ASSERT_GT(int(cols.size()), e.index) << e.table;
        const ColumnInfo& c = cols[e.index];
        EXPECT_EQ(c.name, s(e.name)) << e.table << "[" << e.index << "]";
        EXPECT_EQ(c.type, s(e.type)) << e.table << "." << e.name;
        EXPECT_EQ(c.dflt, s(e.dflt)) << e.table << "." << e.name;
    }
    // Every table matches its definition column by column.
    for (const TableDef& t : TablasLocales()) {
        const auto cols = columns(db, t.name);
        // The sizes are asserted first, so the loop below never indexes past either list.
        ASSERT_EQ(cols.size(), t.columns.size()) << t.name.toStdString();
        for (size_t i = 0; i < cols.size(); ++i)
            EXPECT_EQ(cols[i].name, t.columns[i].name);
    }
    // Fixed counts, so adding or dropping a column in the definition itself is noticed as well.
    EXPECT_EQ(columns(db, s("R2_Sujetos")).size(), 19u);
    EXPECT_EQ(columns(db, s("R3_Retribuciones")).size(), 13u);
    EXPECT_EQ(columns(db, s("R4_Colocaciones")).size(), 11u);
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM Cabecera")).toInt(), 0);
}

TEST_F(EsquemaTest, OmittedColumnsReadAsEmptyTextAndZero)
{
    // Only three columns are given. Every other column must take its default.
    db.exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF) VALUES (?, ?, ?)"),
            {30712345671.0, 201302.0, s("X1")});
    Statement st = db.prepare(s("SELECT ApynRsoc, CDI, TipoPersona, CUITRepresentante "
                                "FROM R2_Sujetos"));
    ASSERT_TRUE(st.next());
    // The default is empty text, not NULL, so readers never need a null check.
    EXPECT_FALSE(st.isNull(0));
    EXPECT_EQ(st.text(0), s(""));
    EXPECT_EQ(st.text(1), s(""));
    EXPECT_EQ(st.number(2), 0.0);
    EXPECT_EQ(st.number(3), 0.0);
}

TEST_F(EsquemaTest, CabeceraHasOneHeaderPerCuitAndPeriod)
{
    const QString insert = s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                             "SinMovimientos) VALUES (?, ?, ?, ?, ?)");
    db.exec(insert, {30712345671.0, 201302.0, s("00"), s("00000000"), s("N")});
    // Whatever the sequence, a second header for the same period is refused.
    EXPECT_THROW(db.exec(insert, {30712345671.0, 201302.0, s("01"), s("00000000"), s("N")}),
                 DbError);
    // Another period for the same CUIT is accepted, so the key is CUIT plus Periodo and not
    // Secuencia.
    EXPECT_NO_THROW(db.exec(insert, {30712345671.0, 201303.0, s("00"), s("00000000"), s("S")}));
    // A NULL CUIT is refused, just as a duplicate is.
    EXPECT_THROW(db.exec(insert, {QVariant(), 201304.0, s("00"), s("00000000"), s("S")}), DbError);
    // The period compares as a number.
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM Cabecera WHERE Periodo = 201302")).toInt(), 1);
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM Cabecera WHERE Periodo = ?"), {201302}).toInt(), 1);
}

TEST_F(EsquemaTest, TextColumnsNeverStoreMoreThanTheirWidth)
{
    const QString insert = s("INSERT INTO R2_Sujetos (NIF) VALUES (?)");
    // Twenty 'Ñ' take 40 bytes in UTF-8 but are 20 characters, so the TEXT(20) limit is met.
    EXPECT_NO_THROW(db.exec(insert, {QString(20, u'Ñ')})) << "width counts characters, not bytes";
    EXPECT_THROW(db.exec(insert, {QString(21, u'A')}), DbError);
    // Secuencia is TEXT(2), so the three characters of '001' are refused.
    EXPECT_THROW(db.exec(s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia) VALUES (1, 1, '001')")),
                 DbError);
    // Only the first insert remains; the refused inserts left no rows behind.
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM R2_Sujetos")).toInt(), 1);
}

TEST_F(EsquemaTest, StoredQueriesFormatDatesAndKeys)
{
    ArmoConsultas(db);
    // Running it a second time must neither fail nor duplicate a view.
    ArmoConsultas(db);  // rebuilding at every start is harmless
    for (const char* name : kConsultas)
        EXPECT_TRUE(db.hasView(s(name))) << name;

    // The subject with NIF "A" has a full date and an 11-digit CDI. Below, 19801231 becomes
    // 31/12/1980, and 20123456786 splits 2-8-1 into 20-12345678-6, whether it is read from the
    // text CDI or the numeric CUITRepresentante.
    db.exec(s("INSERT INTO R2_Sujetos (NIF, FechaNacimiento_Constitucion, CDI, "
              "CUITRepresentante) VALUES (?, ?, ?, ?)"),
            {s("A"), s("19801231"), s("20123456786"), 20123456786.0});
    // The subject with NIF "B" has edge values. The all-zero date still formats as 00/00/0000, the
    // empty CDI stays empty, and a zero CUIT is padded to 00-00000000-0.
    db.exec(s("INSERT INTO R2_Sujetos (NIF, FechaNacimiento_Constitucion, CDI, "
              "CUITRepresentante) VALUES (?, ?, ?, ?)"),
            {s("B"), s("00000000"), s(""), 0.0});
    // Ordering by NIF makes "A" come before "B".
    Statement st = db.prepare(s("SELECT Fec1, Clave, CuitR FROM ConsultaSujetos ORDER BY NIF"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), s("31/12/1980"));
    EXPECT_EQ(st.text(1), s("20-12345678-6"));
    EXPECT_EQ(st.text(2), s("20-12345678-6"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), s("00/00/0000"));
    EXPECT_EQ(st.text(1), s(""));
    EXPECT_EQ(st.text(2), s("00-00000000-0"));

    db.exec(s("INSERT INTO R3_Retribuciones (NIF, FechaPago, MontoPesos) VALUES (?, ?, ?)"),
            {s("A"), s("20140215"), 1234.56});
    EXPECT_EQ(db.scalar(s("SELECT Fec1 FROM ConsultaRetribuciones")).toString(), s("15/02/2014"));
    db.exec(s("INSERT INTO R4_Colocaciones (NIF, ValorFinal) VALUES (?, ?)"), {s("A"), 10.5});
    EXPECT_EQ(db.scalar(s("SELECT ValorFinal FROM ConsultaColocaciones")).toDouble(), 10.5);
}

TEST_F(EsquemaTest, TheListingIndexesOfEarlierVersionsAreMadeAgainOverTheNifsOrder)
{
    // A file as earlier versions left it: the listing indexes over the program's own upper(),
    // then over the NIF with its leading blanks counting.
    db.exec(s("CREATE INDEX IxListadoSujetos ON R2_Sujetos (CUIT, Periodo, TipoPersona, NIF)"));
    // This index has a name that matches the IxNif% pattern, so it is caught by the listing query
    // and must be gone afterwards.
    db.exec(
        s("CREATE INDEX IxNifRetribuciones ON R3_Retribuciones "
          "(CUIT, Periodo, upper(rtrim(NIF)))"));
    ArmoConsultas(db);
    // Lists the indexes whose names match any of the three patterns. It also checks that each
    // index's stored SQL contains the NIF ordering expression.
    auto indices = [&] {
        QStringList nombres;
        Statement st =
            db.prepare(s("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                         "AND (name LIKE 'IxListado%' OR name LIKE 'IxNif%' OR "
                         "name LIKE 'IxOrdenNif%') ORDER BY name"));
        while (st.next()) {
            EXPECT_TRUE(st.text(1).contains(OrdenNifSql(u"NIF"))) << st.text(1).toStdString();
            nombres << st.text(0);
        }
        return nombres;
    };
    const QStringList esperados = {s("IxOrdenNifColocaciones"), s("IxOrdenNifRetribuciones"),
                                   s("IxOrdenNifSujetos")};
    // Only the three IxOrdenNif names are expected. Because the patterns still match the old
    // IxListado and IxNif names, this proves both old indexes were dropped.
    EXPECT_EQ(indices(), esperados);
    ArmoConsultas(db);  // the next start finds them made
    // The second run finds the same three indexes, with none added and none lost.
    EXPECT_EQ(indices(), esperados);
}

TEST_F(EsquemaTest, ErrorListAndVersionRecordAreRenewed)
{
    RenuevoErrores(db);  // no table yet: it is simply made
    db.exec(s("INSERT INTO tblErrores (NREG_ERR, DESC_ERR) VALUES (?, ?)"), {1.0, s("un error")});
    RenuevoErrores(db);
    // SQLite identifiers ignore case, so tblErrores and TblErrores name the same table. After
    // renewal the table is empty.
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM TblErrores")).toInt(), 0);
    // A 256-character description is refused, so DESC_ERR is narrower than that.
    EXPECT_THROW(db.exec(s("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (?, ?)"), {1.0, QString(256, u'x')}),
                 DbError);

    setVersion(db, VersionRegistro(1, 0, 0));
    setVersion(db, VersionRegistro(1, 0, 0));
    // Setting the same version twice leaves one row, not two.
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM verDB_EXE")).toInt(), 1);
    // Major and minor take two digits each and the last part takes three: 1,0,0 gives 01 00 000.
    EXPECT_EQ(db.scalar(s("SELECT version FROM verDB_EXE")).toString(), s("0100000"));
    EXPECT_EQ(VersionPrograma(1, 0, 0), s("01.00.000"));
    EXPECT_EQ(VersionRegistro(12, 3, 45), s("1203045"));
}

TEST(GeneraMDB, AnExistingDatabaseIsKeptAndAFailedCreationSaysWhy)
{
    QTemporaryDir dir;
    {
        // The first call finds no file and creates one, so it returns true.
        EXPECT_TRUE(PreparoBaseLocal(dir.path(), test::kClavePrueba));
        Database db = Database::open(RutaLocal(dir.path()), test::kClavePrueba);
        db.exec(s("INSERT INTO R2_Sujetos (NIF) VALUES (?)"), {s("conservado")});
    }
    QString aviso;
    // With the file already there the call returns false, and the empty aviso shows this was not
    // an error.
    EXPECT_FALSE(PreparoBaseLocal(dir.path(), test::kClavePrueba, &aviso));
    EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
    Database db = Database::open(RutaLocal(dir.path()), test::kClavePrueba);
    EXPECT_EQ(db.scalar(s("SELECT NIF FROM R2_Sujetos")).toString(), s("conservado"));
    EXPECT_TRUE(db.hasView(s("ConsultaSujetos")));
    // After the file is reused, no working copy with the ".nueva" suffix is left beside it.
    EXPECT_FALSE(QFile::exists(RutaLocal(dir.path()) + s(".nueva")));

    // A folder that cannot hold the file: a plain file stands where the folder should be.
    QFile blocker(dir.filePath(s("bloqueo")));
    // A plain file named "bloqueo" takes the place of the folder, so bloqueo/Quelnor.MDB cannot be
    // created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        GeneraMDB(dir.filePath(s("bloqueo/Quelnor.MDB")), test::kClavePrueba);
        // Reaching this line means no DbError was thrown, which fails the test.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(s("No se pudo crear la base de datos"))) << e.what();
    }
}

}  // namespace
