// The engine layer: encrypted files, bound values stored exactly, transactions, and the
// errors a user can meet (missing file, wrong password, existing file).

#include "db/Configuracion.h"
#include "db/Database.h"
#include "db/InsercionMasiva.h"
#include "tests/support/Permisos.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace quelnor;
using namespace quelnor::db;

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

class DatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(s("prueba.mdb")); }
};

TEST_F(DatabaseTest, BoundValuesAreStoredExactly)
{
    Database db = Database::create(path(), test::kClavePrueba);
    db.exec(s("CREATE TABLE t (v TEXT)"));
    const QString values[] = {
        s("O'Brien"), s("'; DROP TABLE t; --"), s("50% _x_ \\ \"y\""), s("Ñandú & Cía."),
        s("漢字 😀"), QString(QChar(0)) + s("nul"), s(""),
    };
    Statement insert = db.prepare(s("INSERT INTO t (v) VALUES (?)"));
    for (const QString& v : values) {
        insert.reset();
        insert.bind(1, v).exec();
    }
    Statement read = db.prepare(s("SELECT v FROM t ORDER BY rowid"));
    for (const QString& v : values) {
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.text(0), v);
        EXPECT_FALSE(read.isNull(0)) << "an empty text is not null";
    }
    EXPECT_FALSE(read.next());
    EXPECT_TRUE(db.hasTable(s("T"))) << "table names ignore letter case";
}

TEST_F(DatabaseTest, ValuesReadBackWithTheirKinds)
{
    Database db = Database::create(path(), test::kClavePrueba);
    db.exec(s("CREATE TABLE t (d DOUBLE, n INTEGER, x TEXT)"));
    db.exec(s("INSERT INTO t VALUES (?, ?, ?)"), {201302.0, 7, QVariant()});
    Statement st = db.prepare(s("SELECT d, n, x FROM t"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(s("D")).typeId(), QMetaType::Double);
    EXPECT_EQ(st.text(0), s("201302")) << "whole doubles read as text without decimals";
    EXPECT_EQ(st.value(1).toLongLong(), 7);
    EXPECT_TRUE(st.isNull(2));
    EXPECT_EQ(st.text(s("x")), QString());
    EXPECT_THROW(st.value(s("nope")), DbError);
}

TEST_F(DatabaseTest, OpeningErrorsAreToldApart)
{
    { Database::create(path(), test::kClavePrueba).exec(s("CREATE TABLE t (v TEXT)")); }

    struct Case {
        QString file;
        QString password;
        int code;
    };
    const Case cases[] = {
        {dir.filePath(s("no-existe.mdb")), test::kClavePrueba, DbError::kMissingFile},
        {path(), s("otra clave"), DbError::kWrongPassword},
        {path(), QString(), DbError::kWrongPassword},
    };
    for (const auto& c : cases) {
        try {
            Database::open(c.file, c.password);
            ADD_FAILURE() << "opened " << c.file.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    try {
        Database::create(path(), test::kClavePrueba);
        ADD_FAILURE() << "created over an existing file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), DbError::kAlreadyExists);
    }
    // A plain text file is not a database either.
    QFile text(dir.filePath(s("texto.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("esto no es una base de datos");
    text.close();
    EXPECT_THROW(Database::open(text.fileName(), test::kClavePrueba), DbError);
}

TEST_F(DatabaseTest, FileBytesAreEncrypted)
{
    {
        Database db = Database::create(path(), test::kClavePrueba);
        db.exec(s("CREATE TABLE Cabecera (Nombre TEXT)"));
        db.exec(s("INSERT INTO Cabecera VALUES (?)"), {s("Contribuyente Visible")});
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("Cabecera"));
    EXPECT_FALSE(bytes.contains("Contribuyente Visible"));
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    Database db = Database::create(path(), test::kClavePrueba);
    db.exec(s("CREATE TABLE t (v INTEGER)"));
    try {
        Transaction tx(db);
        db.exec(s("INSERT INTO t VALUES (1)"));
        db.exec(s("INSERT INTO no_existe VALUES (2)"));
        tx.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM t")).toInt(), 0);
    {
        Transaction tx(db);
        db.exec(s("INSERT INTO t VALUES (1)"));
        tx.commit();
    }
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM t")).toInt(), 1);
}

// Temporary tables (a grid's search index and order) live in memory: emptied, they give their
// pages back rather than keep them, so a screen that sorts again and again does not grow.
TEST_F(DatabaseTest, AnEmptiedTemporaryTableGivesItsMemoryBack)
{
    Database db = Database::create(path(), test::kClavePrueba);
    db.exec(s("CREATE TEMP TABLE t (v TEXT)"));
    db.exec(s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
              "INSERT INTO temp.t SELECT printf('%040d', i) FROM n"));
    const qint64 lleno = db.scalar(s("PRAGMA temp.page_count")).toLongLong();
    EXPECT_GT(lleno, 500);
    db.exec(s("DELETE FROM temp.t"));
    EXPECT_LT(db.scalar(s("PRAGMA temp.page_count")).toLongLong(), 10) << "of " << lleno;
}

TEST_F(DatabaseTest, CaseFunctionsChangeEveryLetterAndKeepLengths)
{
    Database db = Database::create(path(), test::kClavePrueba);
    const std::pair<const char*, const char*> cases[] = {
        {"ñandú cédula", "ÑANDÚ CÉDULA"}, {"straße", "STRASSE"}, {"abc", "ABC"}};
    for (const auto& [in, out] : cases) {
        const QString upper = db.scalar(s("SELECT mayusculas(?)"), {s(in)}).toString();
        EXPECT_EQ(upper.size(), s(in).size()) << in;
        if (QString::fromUtf8(in) != s("straße")) {
            EXPECT_EQ(upper, s(out)) << in;
        }
    }
    EXPECT_EQ(db.scalar(s("SELECT minusculas(?)"), {s("ÑANDÚ")}).toString(), s("ñandú"));
    EXPECT_FALSE(db.scalar(s("SELECT mayusculas(NULL)")).isValid());
    // NIFs compare ignoring letter case, accents' case included.
    EXPECT_EQ(db.scalar(s("SELECT mayusculas(rtrim(?)) = mayusculas(rtrim(?))"),
                        {s("ñu-1  "), s("ÑU-1")})
                  .toInt(),
              1);
    // The engine's own upper() and lower() stay the engine's: what an index computes with them
    // is what every other program computes.
    EXPECT_EQ(db.scalar(s("SELECT upper(?)"), {s("peña")}).toString(), s("PEñA"));
    EXPECT_EQ(db.scalar(s("SELECT lower(?)"), {s("PEÑA")}).toString(), s("peÑa"));
}

TEST_F(DatabaseTest, EngineErrorsCarryASpanishDescription)
{
    Database db = Database::create(path(), test::kClavePrueba);
    try {
        db.exec(s("SELECT * FROM no_existe"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(s("Error de la base de datos."))) << e.what();
        EXPECT_TRUE(e.message().contains(s("no_existe")));
    }
}

// The views the long loops read rows with: each kind of value with its type, number and
// bytes as the engine keeps them, and NULL as an empty view.
TEST_F(DatabaseTest, RowViewsShowTheEngineValueWithItsKind)
{
    Database db = Database::create(path(), test::kClavePrueba);
    db.exec(s("CREATE TABLE t (a, b, c, d, e)"));
    db.exec(s("INSERT INTO t VALUES (?, ?, ?, ?, NULL)"),
            {qlonglong(42), 12.5, s("Ñandú 😀"), QByteArray("\x01\x02", 2)});
    Statement st = db.prepare(s("SELECT a, b, c, d, e FROM t"));
    ASSERT_TRUE(st.next());
    struct Esperado {
        ValueView::Type tipo;
        double numero;
        std::string bytes;
    };
    const Esperado esperados[] = {
        {ValueView::Type::Integer, 42, "42"},
        {ValueView::Type::Float, 12.5, "12.5"},
        {ValueView::Type::Text, 0, s("Ñandú 😀").toUtf8().toStdString()},
        {ValueView::Type::Blob, 0, std::string("\x01\x02", 2)},
        {ValueView::Type::Null, 0, ""},
    };
    for (int i = 0; i < 5; ++i) {
        const ValueView v = st.view(i);
        const Esperado& e = esperados[i];
        EXPECT_EQ(v.type(), e.tipo) << i;  // read before the bytes, which convert numbers
        EXPECT_EQ(v.number(), e.numero) << i;
        EXPECT_EQ(std::string(v.utf8()), e.bytes) << i;
        EXPECT_EQ(std::string(st.utf8View(i)), e.bytes) << i;
    }
    EXPECT_EQ(st.utf8View(4).data(), nullptr) << "NULL is an empty view";
}

// The bulk insert binds its texts from one buffer: every value of a record lands where its
// index says, records do not bleed into each other, and a refused record is told with the
// layer's Spanish description and leaves the insert ready for the next one.
TEST_F(DatabaseTest, BulkInsertStoresEachRecordAndSurvivesARefusal)
{
    Database db = Database::create(path(), test::kClavePrueba);
    db.exec(s("CREATE TABLE t (n DOUBLE, a TEXT(3) CHECK (length(a) <= 3), b TEXT)"));
    InsercionMasiva ins(db, s("INSERT INTO t (b, n, a) VALUES (?, ?, ?)"));
    ins.Texto(3, u"ñu");
    ins.Numero(2, 1.5);
    ins.Texto(1, u"漢字 😀 largo");
    ins.Ejecuto();
    ins.Texto(3, u"demasiado");
    ins.Numero(2, 2);
    ins.Texto(1, u"x");
    try {
        ins.Ejecuto();
        FAIL() << "the CHECK must refuse the record";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), DbError::describe(e.code()) + s(" (") + e.engineText() + u')');
        EXPECT_TRUE(e.message().startsWith(s("El dato no cumple una restricción"))) << e.what();
    }
    ins.Texto(1, u"");
    ins.Numero(2, 3);
    ins.Texto(3, u"abc");
    ins.Ejecuto();

    Statement st = db.prepare(s("SELECT n, a, b FROM t ORDER BY rowid"));
    const std::vector<std::tuple<double, QString, QString>> esperadas = {
        {1.5, s("ñu"), s("漢字 😀 largo")}, {3, s("abc"), s("")}};
    for (const auto& [n, a, b] : esperadas) {
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.number(0), n);
        EXPECT_EQ(st.text(1), a);
        EXPECT_EQ(st.text(2), b);
        EXPECT_FALSE(st.isNull(2)) << "an empty text is not null";
    }
    EXPECT_FALSE(st.next());
}

// The same records prepared apart in a batch (filled on one thread, inserted on another, as
// the import does): each record takes its own values from the batch's shared buffers, in any
// order of indices, and a refused record in the middle leaves the next ones insertable.
TEST_F(DatabaseTest, BulkInsertFromABatchPreparedOnAnotherThread)
{
    Database db = Database::create(path(), test::kClavePrueba);
    db.exec(s("CREATE TABLE t (n DOUBLE, a TEXT(3) CHECK (length(a) <= 3), b TEXT)"));
    InsercionMasiva ins(db, s("INSERT INTO t (b, n, a) VALUES (?, ?, ?)"));
    LoteFilas lote;
    const auto fila = [&](double n, QStringView a, QStringView b) {
        lote.Texto(3, a);
        lote.Numero(2, n);
        lote.Texto(1, b);
        lote.CierroFila();
    };
    fila(1.5, u"ñu", u"漢字 😀 largo");
    fila(2, u"demasiado", u"x");
    fila(3, u"abc", u"");
    fila(4, u"É", u"Ñandú");
    ASSERT_EQ(lote.Filas(), 4u);

    std::vector<int> rechazadas;
    std::thread escritor([&] {
        for (std::size_t i = 0; i < lote.Filas(); ++i) {
            try {
                ins.Ejecuto(lote, i);
            } catch (const DbError&) {
                rechazadas.push_back(int(i));
            }
        }
    });
    escritor.join();
    EXPECT_EQ(rechazadas, std::vector<int>{1});

    Statement st = db.prepare(s("SELECT n, a, b FROM t ORDER BY rowid"));
    const std::vector<std::tuple<double, QString, QString>> esperadas = {
        {1.5, s("ñu"), s("漢字 😀 largo")}, {3, s("abc"), s("")}, {4, s("É"), s("Ñandú")}};
    for (const auto& [n, a, b] : esperadas) {
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.number(0), n);
        EXPECT_EQ(st.text(1), a);
        EXPECT_EQ(st.text(2), b);
        EXPECT_FALSE(st.isNull(2)) << "an empty text is not null";
    }
    EXPECT_FALSE(st.next());

    lote.Limpio();
    EXPECT_EQ(lote.Filas(), 0u);
}

TEST(Configuracion, PasswordComesFromTheEnvironmentOrTheIniFile)
{
    QTemporaryDir dir;
    qunsetenv(kVariableClave);
    QString error;
    EXPECT_FALSE(LeoClaveBaseDatos(dir.path(), &error).has_value());
    EXPECT_TRUE(error.contains(s("Quelnor.ini"))) << error.toStdString();

    QFile ini(dir.filePath(s("Quelnor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("; comentario\n[BaseDatos]\nClave=desde el archivo\n");
    ini.close();
    EXPECT_EQ(LeoClaveBaseDatos(dir.path(), &error), s("desde el archivo"));

    qputenv(kVariableClave, "desde el entorno");
    EXPECT_EQ(LeoClaveBaseDatos(dir.path(), &error), s("desde el entorno"));
    qunsetenv(kVariableClave);
}

// The settings file holds the password of every database: one that others may read is made
// owner-only the first time it is read.
TEST(Configuracion, ASettingsFileOthersCouldReadIsMadeOwnerOnly)
{
    QTemporaryDir dir;
    qunsetenv(kVariableClave);
    const QString ini = dir.filePath(s("Quelnor.ini"));
    ASSERT_TRUE(test::EscriboAbierto(ini, "[BaseDatos]\nClave=secreta\n"));
    ASSERT_EQ(test::ModoArchivo(ini), 0666);
    QString error;
    EXPECT_EQ(LeoClaveBaseDatos(dir.path(), &error), s("secreta"));
    EXPECT_EQ(test::ModoArchivo(ini), 0600);
}

}  // namespace
