// The code-table builder on small data folders: what lands in the database, how a rebuild
// replaces it, and how a malformed source is refused without touching the last good file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "db/Database.h"
#include "db/Disenio.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/DatosDePrueba.h"
#include "tools/ConstruyoTablas.h"

namespace quelnor::test {
namespace {

using db::Database;
using db::DbError;

// A missing or unreadable file gives an empty array, which never equals a good build.
QByteArray leo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own folder holding the minimal data folder "datos" and an empty destination
// folder "salida".
class ConstruyoTablasTest : public ::testing::Test {
protected:
    void SetUp() override {
        datos = EscriboDatosMinimos(carpeta, QStringLiteral("datos"));
        ASSERT_TRUE(QDir().mkpath(carpeta.path(QStringLiteral("salida"))));
    }

    bool construyo(QString* error = nullptr) {
        return tools::ConstruyoTablas(datos, destino, kClavePrueba, error);
    }

    // Files in the destination folder: a build leaves nothing but the database behind.
    QStringList salida() const {
        // Only files are listed, so a temporary or backup left by the builder would show up next
        // to the database.
        return QDir(carpeta.path(QStringLiteral("salida"))).entryList(QDir::Files);
    }

    CarpetaPrueba carpeta;
    QString datos;
    // This initializer calls carpeta.path, which works only because carpeta is declared, and so
    // built, before it.
    QString destino = carpeta.path(QStringLiteral("salida/SI010000.MDB"));
};

TEST_F(ConstruyoTablasTest, CodeTablesKeepCodesAsTextAndDescriptionsAsWritten) {
    QString error;
    ASSERT_TRUE(construyo(&error)) << error.toStdString();
    EXPECT_EQ(salida(), QStringList{QStringLiteral("SI010000.MDB")});

    Database base = Database::open(destino, kClavePrueba, Database::Mode::ReadOnly);
    // The code tables come from the tablas/ files and the layout from DisenioImportacion.tsv.
    EXPECT_EQ(base.tableNames(), (QStringList{QStringLiteral("tblDos"), QStringLiteral("tblUno"),
                                              QStringLiteral("DisenioImportacion")}));
    EXPECT_EQ(base.columnNames(QStringLiteral("tblUno")),
              (QStringList{QStringLiteral("Codigo"), QStringLiteral("Descripcion")}));

    // A code keeps its leading zeros and is found by its text.
    db::Statement st =
        base.prepare(QStringLiteral("SELECT Codigo, Descripcion FROM tblUno ORDER BY Codigo"));
    // ORDER BY on text puts "004" before "032".
    ASSERT_TRUE(st.next());
    // Compared with a string QVariant: a code stored as a number would come back as 4 and lose its
    // leading zeros.
    EXPECT_EQ(st.value(0), QVariant(QStringLiteral("004")));
    EXPECT_EQ(st.text(1), QStringLiteral("Afganistán"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), QStringLiteral("032"));
    EXPECT_EQ(st.text(1), QStringLiteral("Exportación & Cía"));
    EXPECT_FALSE(st.next());
    // The code is found by binding its text, "PES".
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT Descripcion FROM tblDos WHERE Codigo = ?"),
                          {QStringLiteral("PES")}),
              QVariant(QStringLiteral("Peso argentino")));
}

TEST_F(ConstruyoTablasTest, CodeIsTheTableKey) {
    ASSERT_TRUE(construyo());
    Database base = Database::open(destino, kClavePrueba);
    // A code that already exists is refused.
    EXPECT_THROW(base.exec(QStringLiteral("INSERT INTO tblUno (Codigo, Descripcion) VALUES (?, ?)"),
                           {QStringLiteral("004"), QStringLiteral("Otro")}),
                 DbError);
    // A null code is refused as well, so the key also forbids NULL.
    EXPECT_THROW(base.exec(QStringLiteral("INSERT INTO tblUno (Codigo, Descripcion) VALUES (?, ?)"),
                           {QVariant(), QStringLiteral("Sin código")}),
                 DbError);
}

TEST_F(ConstruyoTablasTest, LayoutStoresNumbersAsNumbersAndEmptyRemarksAsEmptyText) {
    ASSERT_TRUE(construyo());
    Database base = Database::open(destino, kClavePrueba, Database::Mode::ReadOnly);
    db::Statement st = base.prepare(QStringLiteral(
        "SELECT Tipo, typeof(Orden), Orden, typeof(Desde), Desde, Hasta, Longitud, Formato "
        "FROM DisenioImportacion ORDER BY Orden"));
    // One expected row per line of kDisenio, in Orden order 0, 1, 2, title row included.
    struct Esperada {
        double orden;
        qlonglong desde, hasta;
        const char* longitud;
        const char* formato;
    };
    // Longitud stays text ("5", "3", "2") while Desde and Hasta are integers and Orden is real.
    const Esperada esperadas[] = {{0, 1, 5, "5", "Un registro por línea"},
                                  {1, 1, 3, "3", "Tabla de Países"},
                                  {2, 4, 5, "2", ""}};
    for (const Esperada& e : esperadas) {
        SCOPED_TRACE(e.orden);
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.value(0), QVariant(QStringLiteral("01")));
        EXPECT_EQ(st.text(1), QStringLiteral("real"));
        EXPECT_EQ(st.number(2), e.orden);
        EXPECT_EQ(st.text(3), QStringLiteral("integer"));
        EXPECT_EQ(st.value(4), QVariant(e.desde));
        EXPECT_EQ(st.value(5), QVariant(e.hasta));
        EXPECT_EQ(st.value(6), QVariant(QString::fromLatin1(e.longitud)));
        // The empty remark of the third row is stored as empty text, not NULL.
        EXPECT_FALSE(st.isNull(7));
        EXPECT_EQ(st.text(7), QString::fromUtf8(e.formato));
    }
    EXPECT_FALSE(st.next());
}

// The program copies the master layout into its own database when the import screen
// opens; the copy must keep the text widths and take only the fields (Orden above 0).
TEST_F(ConstruyoTablasTest, ProgramCopiesTheLayoutWithItsWidths) {
    ASSERT_TRUE(construyo());
    Database tablas = Database::open(destino, kClavePrueba, Database::Mode::ReadOnly);
    // A fresh local database with no layout yet, so the copy has to create it.
    Database local = Database::create(carpeta.path(QStringLiteral("local.db")), kClavePrueba);

    // An empty string is ActualizoDisenio's success.
    EXPECT_EQ(db::ActualizoDisenio(local, tablas), QString());
    // Two rows: Orden 1 and 2; the title row, Orden 0, is not copied.
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT count(*) FROM DisenioImportacion")).toInt(), 2);
    // A Tipo of three characters is refused, like the source layout's own rule.
    EXPECT_THROW(local.exec(QStringLiteral("INSERT INTO DisenioImportacion (Tipo) VALUES (?)"),
                            {QStringLiteral("012")}),
                 DbError);
    // 76 characters are refused and 75 accepted, so Descripcion is kept at 75 wide.
    EXPECT_THROW(
        local.exec(QStringLiteral("INSERT INTO DisenioImportacion (Descripcion) VALUES (?)"),
                   {QString(76, QLatin1Char('x'))}),
        DbError);
    EXPECT_NO_THROW(
        local.exec(QStringLiteral("INSERT INTO DisenioImportacion (Descripcion) VALUES (?)"),
                   {QString(75, QLatin1Char('x'))}));
}

TEST_F(ConstruyoTablasTest, RebuildReplacesTheWholeFile) {
    ASSERT_TRUE(construyo());
    // The second build has tblDos removed and tblUno cut to one row.
    ASSERT_TRUE(QFile::remove(datos + QStringLiteral("/tablas/tblDos.tsv")));
    carpeta.EscriboArchivo(QStringLiteral("datos/tablas/tblUno.tsv"),
                           QByteArrayLiteral("Codigo\tDescripcion\n004\tAfganistán\n"));
    QString error;
    ASSERT_TRUE(construyo(&error)) << error.toStdString();

    Database base = Database::open(destino, kClavePrueba, Database::Mode::ReadOnly);
    // tblDos is gone, so the rebuild replaced the file whole rather than merging into it.
    EXPECT_FALSE(base.hasTable(QStringLiteral("tblDos")));
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT count(*) FROM tblUno")).toInt(), 1);
    EXPECT_EQ(salida(), QStringList{QStringLiteral("SI010000.MDB")});
}

TEST_F(ConstruyoTablasTest, FileIsEncryptedWithThePassword) {
    ASSERT_TRUE(construyo());
    const QByteArray bytes = leo(destino);
    ASSERT_FALSE(bytes.isEmpty());
    // None of the table names, column names, data or the plain SQLite header appear in the raw
    // bytes.
    for (const char* texto :
         {"tblUno", "DisenioImportacion", "Codigo", "Peso argentino", "SQLite format"})
        EXPECT_FALSE(bytes.contains(texto)) << texto;

    // A wrong password must fail with kWrongPassword specifically; opening at all is a failure.
    try {
        Database::open(destino, QStringLiteral("MobTelRuwSak"), Database::Mode::ReadOnly);
        ADD_FAILURE() << "opened with another password";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), DbError::kWrongPassword) << e.message().toStdString();
    }
    // An empty password is refused too, with any DbError.
    EXPECT_THROW(Database::open(destino, QString(), Database::Mode::ReadOnly), DbError);
}

// One broken source: a single file of the minimal data folder rewritten or removed, and what the
// refusal must say.
struct CasoMalo {
    const char* descripcion;
    const char* archivo;              // inside the data folder
    std::optional<QByteArray> texto;  // nullopt: the file is missing
    int linea;                        // 0 when the fault is not on a line
    const char* motivo;               // a fragment of the message
};

// The layout cases share this header and differ only in their rows.
const QByteArray kCabeceraDisenio =
    QByteArrayLiteral("Tipo\tOrden\tDescripcion\tDesde\tHasta\tTipoDatos\tLongitud\tFormato\n");

const CasoMalo kCasosMalos[] = {
    {"extra column", "tablas/tblUno.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n01\tUno\n02\tDos\tde más\n"), 3, "columnas"},
    {"missing column", "tablas/tblUno.tsv", QByteArrayLiteral("Codigo\tDescripcion\n01\n"), 2,
     "columnas"},
    {"repeated code", "tablas/tblUno.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n01\tUno\n02\tDos\n01\tOtro\n"), 4, "línea 2"},
    {"code repeated in other case", "tablas/tblDos.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\nPES\tPeso\npes\tOtro\n"), 3, "«pes»"},
    {"wrong header", "tablas/tblUno.tsv", QByteArrayLiteral("Code\tDescripcion\n01\tUno\n"), 1,
     "Codigo, Descripcion"},
    {"empty file", "tablas/tblUno.tsv", QByteArray(""), 1, "vacío"},
    {"blank line", "tablas/tblUno.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n01\tUno\n\n02\tDos\n"), 3, "vacía"},
    {"CR LF line ends", "tablas/tblUno.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\r\n01\tUno\r\n"), 1, "CR LF"},
    {"Latin-1 instead of UTF-8", "tablas/tblUno.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n004\tAfganist\xe1n\n"), 2, "UTF-8"},
    {"character outside Windows-1252", "tablas/tblUno.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n792\t\xc4\xb0stanbul\n"), 2, "Windows-1252"},
    {"apostrophe", "tablas/tblUno.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n384\tC\xc3\xb4te d'Ivoire\n"), 2, "apóstrofo"},
    {"description of 51 characters", "tablas/tblUno.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n01\t"
                       "123456789012345678901234567890123456789012345678901\n"),
     2, "admite 50"},
    {"empty code", "tablas/tblUno.tsv", QByteArrayLiteral("Codigo\tDescripcion\n\tNada\n"), 2,
     "vacía"},
    {"code with a blank", "tablas/tblUno.tsv", QByteArrayLiteral("Codigo\tDescripcion\n01 \tUno\n"),
     2, "blancos"},
    {"file name unusable as a table name", "tablas/tbl Malo.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n01\tUno\n"), 0, "nombre"},
    {"file name ending in a line feed", "tablas/tblMalo\n.tsv",
     QByteArrayLiteral("Codigo\tDescripcion\n01\tUno\n"), 0, "nombre"},
    {"layout position not a number", "DisenioImportacion.tsv",
     kCabeceraDisenio + QByteArrayLiteral("01\t1\tCampo\tA\t3\tNumérico\t3\t\n"), 2, "Desde"},
    {"layout order not a number", "DisenioImportacion.tsv",
     kCabeceraDisenio +
         QByteArrayLiteral(
             "01\t1\tCampo\t1\t3\tNumérico\t3\t\n01\tdos\tOtro\t4\t4\tNumérico\t1\t\n"),
     3, "Orden"},
    {"layout row without remark column", "DisenioImportacion.tsv",
     kCabeceraDisenio + QByteArrayLiteral("01\t1\tCampo\t1\t3\tNumérico\t3\n"), 2, "columnas"},
    {"layout type of three characters", "DisenioImportacion.tsv",
     kCabeceraDisenio + QByteArrayLiteral("001\t1\tCampo\t1\t3\tNumérico\t3\t\n"), 2, "Tipo"},
    {"layout missing", "DisenioImportacion.tsv", std::nullopt, 0, "No se puede leer"},
};

TEST_F(ConstruyoTablasTest, MalformedSourceIsRefusedAndTheLastGoodFileStays) {
    // A good build first: its bytes are what every refused build must leave untouched.
    ASSERT_TRUE(construyo());
    const QByteArray buena = leo(destino);

    for (const CasoMalo& caso : kCasosMalos) {
        SCOPED_TRACE(caso.descripcion);
        // The three good files are written again each round, so only this case's fault is present.
        EscriboDatosMinimos(carpeta, QStringLiteral("datos"));
        QDir tablas(datos + QStringLiteral("/tablas"));
        // A badly named file from an earlier case is not overwritten by EscriboDatosMinimos, so
        // every file matching tbl*Malo* is deleted before this case is applied.
        for (const QString& mala : tablas.entryList({QStringLiteral("tbl*Malo*")}, QDir::Files))
            tablas.remove(mala);
        const QString archivo = QString::fromUtf8(caso.archivo);
        // A case with no text removes the file instead ("layout missing").
        if (caso.texto)
            carpeta.EscriboArchivo(QStringLiteral("datos/") + archivo, *caso.texto);
        else
            ASSERT_TRUE(QFile::remove(datos + QLatin1Char('/') + archivo));

        QString error;
        EXPECT_FALSE(construyo(&error));
        const std::string mensaje = error.toStdString();
        // The message names the file by its name alone, e.g. "tblUno.tsv".
        EXPECT_TRUE(error.contains(QFileInfo(archivo).fileName())) << mensaje;
        if (caso.linea > 0) {
            // The colon keeps "línea 3" from matching inside "línea 30".
            EXPECT_TRUE(error.contains(QStringLiteral("línea %1:").arg(caso.linea))) << mensaje;
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(caso.motivo))) << mensaje;
        // The refused build leaves the destination byte for byte as the good build left it, with
        // no other file beside it.
        EXPECT_EQ(leo(destino), buena);
        EXPECT_EQ(salida(), QStringList{QStringLiteral("SI010000.MDB")});
    }
}

// The builder does not make a missing destination folder; it refuses and the message mentions the
// folder.
TEST_F(ConstruyoTablasTest, MissingDestinationFolderIsReported) {
    QString error;
    EXPECT_FALSE(tools::ConstruyoTablas(datos, carpeta.path(QStringLiteral("no/hay/SI010000.MDB")),
                                        kClavePrueba, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("carpeta"))) << error.toStdString();
}

}  // namespace
}  // namespace quelnor::test
