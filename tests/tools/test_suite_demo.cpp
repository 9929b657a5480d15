// The demo host suite: the informant is found the way the program looks it up, its
// address has the NULL columns the address text must cope with, the exception tables hold
// CUITs that only they can make valid, and the files are encrypted and replaced whole.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "db/Database.h"
#include "tests/support/TestSupport.h"
#include "tools/SuiteDemo.h"

namespace quelnor::test {
namespace {

using db::Database;
using db::DbError;
using namespace quelnor::tools;

// The modulus-11 check-digit rule of the CUIT.
bool digitoVerificadorValido(qint64 cuit) {
    // Each of the eleven digits is multiplied by its weight, and the number is valid when the sum
    // is a multiple of 11. For 20-30123456-3 the products 10, 0, 9, 0, 7, 12, 15, 16, 15, 12 and 3
    // add up to 99, which is 9 times 11. The same number ending in 0 gives 96 and fails.
    static const int pesos[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    const QString digitos = QString::number(cuit);
    // A number with fewer than eleven digits is refused before any digit is weighed. This includes
    // the 0 that comoNumero returns for text it cannot read.
    if (digitos.size() != 11)
        return false;
    int suma = 0;
    for (int i = 0; i < 11; ++i)
        suma += pesos[i] * digitos[i].digitValue();
    return suma % 11 == 0;
}

qint64 comoNumero(const QString& cuit) {
    // Dropping the dashes makes the dashed form and the digits-only form give the same number.
    // Text that is still not numeric yields 0, which the check digit rule then refuses.
    return QString(cuit).remove(QLatin1Char('-')).toLongLong();
}

// Every test starts from a suite generated afresh in its own folder with the test password, so no
// test sees another test's changes.
class SuiteDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        // A failed ASSERT in SetUp ends the test before its body runs, and the returned error text
        // is printed as the reason.
        ASSERT_TRUE(CreoSuiteDemo(carpeta.raiz(), kClavePrueba, &error)) << error.toStdString();
    }
    QString ruta(const char* archivo) const { return carpeta.path(QString::fromLatin1(archivo)); }
    // Each call opens a new connection to the file. Several connections can therefore be held at
    // once, as the replacement test does with both files.
    Database kavrel() const { return Database::open(ruta(kArchivoKavrel), kClavePrueba); }
    Database sistema() const { return Database::open(ruta(kArchivoSistema), kClavePrueba); }

    CarpetaPrueba carpeta;
};

TEST_F(SuiteDemoTest, InformantIsFoundByEitherTextOfItsCuit) {
    struct Caso {
        QString cuit;
        QString nombre;
        int ncontrib;
    };
    const Caso casos[] = {
        {kCuitDemo, kNombreDemo, kNroContribDemo},
        {kCuitDemoDigitos, kNombreDemo, kNroContribDemo},
        {kCuitSoloCalle, kNombreSoloCalle, kNroContribSoloCalle},
        {kCuitSoloCalleDigitos, kNombreSoloCalle, kNroContribSoloCalle},
        {kCuitSinDomicilio, kNombreSinDomicilio, kNroContribSinDomicilio},
    };
    Database base = kavrel();
    // One prepared lookup serves all five texts, so the query is compiled once.
    db::Statement st =
        base.prepare(QStringLiteral("SELECT descrip, ncontrib FROM contribs WHERE cuit = ?"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.cuit.toStdString());
        // Resetting before binding lets the same statement run again for the next CUIT after the
        // previous one was stepped to its end.
        st.reset();
        st.bind(1, caso.cuit);
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), caso.nombre);
        EXPECT_EQ(st.value(1), QVariant(qlonglong(caso.ncontrib)));
        // A second row would mean that the same text is stored for two informants.
        EXPECT_FALSE(st.next());
    }
    EXPECT_TRUE(kNombreDemo.contains(QStringLiteral("ó")) &&
                kNombreDemo.contains(QLatin1Char('&')));
    // The program looks the text up as received: a dashed CUIT stored only as digits is absent.
    EXPECT_FALSE(base.scalar(QStringLiteral("SELECT 1 FROM contribs WHERE cuit = ?"),
                             {QStringLiteral("20-30123456-3")})
                     .isValid());
}

TEST_F(SuiteDemoTest, AddressesLeaveSomeColumnsNull) {
    // These are the address columns in table order. The same index is used for caso.valores and
    // for the result columns of the select below.
    const QStringList columnas = {
        QStringLiteral("calle"),     QStringLiteral("nro"),     QStringLiteral("sector"),
        QStringLiteral("torre"),     QStringLiteral("piso"),    QStringLiteral("dtoOfLoc"),
        QStringLiteral("manzana"),   QStringLiteral("barrio"),  QStringLiteral("tipobarrio"),
        QStringLiteral("localidad"), QStringLiteral("partido"), QStringLiteral("codPostal")};
    struct Caso {
        int ncontrib;
        QStringList valores;  // one per column, a null QString for NULL
    };
    // The first informant has a full address except sector, torre, manzana and tipobarrio. The
    // second has only street, number and postal code.
    const Caso casos[] = {
        {kNroContribDemo,
         {QStringLiteral("Av. Córdoba"),
          QStringLiteral("1234"),
          {},
          {},
          QStringLiteral("5"),
          QStringLiteral("B"),
          {},
          QStringLiteral("San Nicolás"),
          {},
          QStringLiteral("Ciudad Autónoma de Buenos Aires"),
          QStringLiteral("Comuna 1"),
          QStringLiteral("C1054AAB")}},
        {kNroContribSoloCalle,
         {QStringLiteral("Güemes"),
          QStringLiteral("2870"),
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          QStringLiteral("B7600GDN")}},
    };
    Database base = kavrel();
    // The table must hold exactly ncontrib followed by the twelve address columns, in that order,
    // with nothing extra.
    EXPECT_EQ(base.columnNames(QStringLiteral("domicilio")),
              QStringList{QStringLiteral("ncontrib")} + columnas);
    db::Statement st = base.prepare(QStringLiteral(
        "SELECT calle, nro, sector, torre, piso, dtoOfLoc, manzana, barrio, tipobarrio, "
        "localidad, partido, codPostal FROM domicilio WHERE ncontrib = ?"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.ncontrib);
        st.reset();
        st.bind(1, caso.ncontrib);
        ASSERT_TRUE(st.next());
        for (int i = 0; i < columnas.size(); ++i) {
            SCOPED_TRACE(columnas[i].toStdString());
            // A default-constructed entry is a null QString and stands for SQL NULL. An empty
            // literal would not be null and would be compared as text instead.
            if (caso.valores[i].isNull()) {
                EXPECT_TRUE(st.isNull(i));
            } else {
                EXPECT_EQ(st.value(i), QVariant(caso.valores[i]));
            }
        }
        EXPECT_FALSE(st.next());
    }
    // The informant without an address has no domicilio row at all, rather than a row of NULLs.
    EXPECT_FALSE(base.scalar(QStringLiteral("SELECT 1 FROM domicilio WHERE ncontrib = ?"),
                             {kNroContribSinDomicilio})
                     .isValid());
}

// Informants pass the check-digit rule; the exception tables only make sense for numbers
// that fail it, and the program looks them up as numbers.
TEST_F(SuiteDemoTest, ExceptionTablesHoldCuitsWithAWrongCheckDigit) {
    for (const QString& cuit : {kCuitDemo, kCuitSoloCalle, kCuitSinDomicilio})
        EXPECT_TRUE(digitoVerificadorValido(comoNumero(cuit))) << cuit.toStdString();

    struct Caso {
        const char* consulta;
        // A pointer and a count let arrays of different lengths share one table of cases.
        const qint64* primero;
        size_t cantidad;
    };
    const Caso casos[] = {
        {"SELECT count(*) FROM CUITS WHERE Nro = ?", kCuitsExcepcion, std::size(kCuitsExcepcion)},
        {"SELECT count(*) FROM CUITEXTR WHERE cuitExt = ?", kCuitsExterior,
         std::size(kCuitsExterior)},
    };
    Database base = sistema();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.consulta);
        for (size_t i = 0; i < caso.cantidad; ++i) {
            const qint64 cuit = caso.primero[i];
            SCOPED_TRACE(cuit);
            EXPECT_FALSE(digitoVerificadorValido(cuit));
            // The CUIT is bound as a double, because the program looks these numbers up as
            // numbers. Eleven digits fit exactly in a double, so nothing is rounded.
            EXPECT_EQ(base.scalar(QString::fromLatin1(caso.consulta), {double(cuit)}).toInt(), 1);
        }
    }
    // A CUIT with a correct check digit must not appear in the exception list.
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT count(*) FROM CUITS WHERE Nro = ?"),
                          {double(comoNumero(kCuitDemo))})
                  .toInt(),
              0);
}

TEST_F(SuiteDemoTest, RunningAgainReplacesTheFiles) {
    {
        // Both connections live only inside these braces. They are therefore destroyed before the
        // suite is generated again.
        Database base = kavrel();
        // The added row, the extra table and the emptied exception table are three kinds of change
        // that a fresh generation must undo.
        base.exec(QStringLiteral("INSERT INTO contribs (cuit, descrip, ncontrib) VALUES (?, ?, ?)"),
                  {QStringLiteral("33-33333333-3"), QStringLiteral("Agregado"), 9999});
        base.exec(QStringLiteral("CREATE TABLE sobrante (x)"));
        Database otra = sistema();
        otra.exec(QStringLiteral("DELETE FROM CUITS"));
    }
    QString error;
    ASSERT_TRUE(CreoSuiteDemo(carpeta.raiz(), kClavePrueba, &error)) << error.toStdString();

    Database base = kavrel();
    // The table is back to the five rows the lookup test finds, and the added row is gone.
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT count(*) FROM contribs")).toInt(), 5);
    EXPECT_FALSE(base.hasTable(QStringLiteral("sobrante")));
    EXPECT_EQ(sistema().scalar(QStringLiteral("SELECT count(*) FROM CUITS")).toInt(),
              int(std::size(kCuitsExcepcion)));
    // Only the two database files may remain in the folder. QDir sorts the list by name by
    // default, which fixes the order compared here.
    EXPECT_EQ(QDir(carpeta.raiz()).entryList(QDir::Files),
              (QStringList{QStringLiteral("kavrel.mdb"), QStringLiteral("sistema.mdb")}));
}

TEST_F(SuiteDemoTest, FilesAreEncryptedWithThePassword) {
    struct Caso {
        const char* archivo;
        std::vector<const char*> textos;
    };
    const Caso casos[] = {
        {kArchivoKavrel, {"contribs", "domicilio", "Patag", "C1054AAB", "SQLite format"}},
        {kArchivoSistema, {"CUITS", "CUITEXTR", "SQLite format"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.archivo);
        QFile f(ruta(caso.archivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (const char* texto : caso.textos)
            EXPECT_FALSE(bytes.contains(texto)) << texto;
        try {
            // Opening with any other password must throw rather than return a database.
            Database::open(ruta(caso.archivo), QStringLiteral("otra"), Database::Mode::ReadOnly);
            // This line is reached only if open returned normally.
            ADD_FAILURE() << "opened with another password";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), DbError::kWrongPassword);
        }
    }
}

TEST(SuiteDemo, MissingFolderIsReported) {
    CarpetaPrueba carpeta;
    QString error;
    // Generating into a folder that does not exist fails, and the error text must name the path
    // that was asked for.
    EXPECT_FALSE(CreoSuiteDemo(carpeta.path(QStringLiteral("no-existe")), kClavePrueba, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no-existe"))) << error.toStdString();
}

}  // namespace
}  // namespace quelnor::test
