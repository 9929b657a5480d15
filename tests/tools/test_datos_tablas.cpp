// The code tables and the import layout delivered with the program, as the build turns
// the data folder into SI010000.MDB: nothing lost on the way, every country, codes of the
// widths the screens and the import expect, and a layout the import can cut lines by.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <memory>

#include "db/Database.h"
#include "db/Esquema.h"
#include "tests/support/TestSupport.h"
#include "tools/ConstruyoTablas.h"

namespace quelnor::test {
namespace {

using db::Database;

// All tests in the suite share one fixture folder and one read-only database. Both are built once
// in SetUpTestSuite, so the tests can only read from them and must not depend on each other's
// state.
class DatosTablasTest : public ::testing::Test {
protected:
    // Builds the program folder once for the whole suite and opens its SI010000.MDB read-only with
    // the test password, which makes any write attempted by a test fail instead of changing data
    // shared with other tests.
    static void SetUpTestSuite() {
        carpeta = std::make_unique<CarpetaPrueba>();
        const QString programa = carpeta->ArmoCarpetaPrograma();
        base = std::make_unique<Database>(
            Database::open(QDir(programa).filePath(QStringLiteral("SI010000.MDB")), kClavePrueba,
                           Database::Mode::ReadOnly));
    }
    // Resets in reverse order, so the database is closed before the folder that holds its file is
    // released.
    static void TearDownTestSuite() {
        base.reset();
        carpeta.reset();
    }

    // Returns every Codigo of a table, sorted as stored. The table name is spliced into the SQL
    // text, so it goes through quoteIdentifier, because an identifier cannot be a bound parameter.
    // For fixed-width text codes, text order equals numeric order: "09" sorts before "10".
    static QStringList codigos(const QString& tabla) {
        QStringList lista;
        db::Statement st = base->prepare(QStringLiteral("SELECT Codigo FROM %1 ORDER BY Codigo")
                                             .arg(db::quoteIdentifier(tabla)));
        while (st.next())
            lista << st.text(0);
        return lista;
    }

    static inline std::unique_ptr<CarpetaPrueba> carpeta;
    static inline std::unique_ptr<Database> base;
};

// The data lines of a source file, split into fields.
QList<QStringList> filasDe(const QString& ruta) {
    // A file that cannot be opened yields an empty list, which every caller rejects with
    // ASSERT_FALSE(isEmpty()).
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> filas;
    // Empty parts are skipped, so blank lines and the final newline produce no row.
    const QStringList lineas =
        QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 to drop the header line. "Codigo\tDescripcion\n01\tUno\n" gives the single row
    // {"01", "Uno"}. A line with extra fields keeps all of them and will then differ from the two
    // stored columns.
    for (qsizetype i = 1; i < lineas.size(); ++i)
        filas << lineas[i].split(QLatin1Char('\t'));
    return filas;
}

// Each .tsv in data/tablas must become a table of the same name whose rows, read in rowid order,
// equal the file's data lines in order. The table list must also be exactly those tables plus
// DisenioImportacion.
TEST_F(DatosTablasTest, EveryDataFileBecomesATableWithTheSameRows) {
    const QDir tablas(CarpetaDatos() + QStringLiteral("/tablas"));
    QStringList esperadas;
    for (const QFileInfo& info :
         tablas.entryInfoList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        // "tblPais.tsv" gives the table name "tblPais".
        const QString tabla = info.completeBaseName();
        SCOPED_TRACE(tabla.toStdString());
        esperadas << tabla;
        const QList<QStringList> filas = filasDe(info.filePath());
        // ASSERT ends the whole test at the first empty or unreadable file, since nothing after it
        // could be compared.
        ASSERT_FALSE(filas.isEmpty());

        QList<QStringList> guardadas;
        db::Statement st =
            base->prepare(QStringLiteral("SELECT Codigo, Descripcion FROM %1 ORDER BY rowid")
                              .arg(db::quoteIdentifier(tabla)));
        while (st.next())
            guardadas << QStringList{st.text(0), st.text(1)};
        // Checking the counts first gives a short message when rows are lost, before the full list
        // comparison.
        EXPECT_EQ(guardadas.size(), filas.size());
        EXPECT_EQ(guardadas, filas);
    }
    // The layout is the one table that does not come from the tablas folder, so it is added by
    // hand.
    esperadas << QStringLiteral("DisenioImportacion");

    // Both lists are sorted, so only membership matters. Exact equality also rejects extra tables
    // in the database.
    QStringList presentes = base->tableNames();
    std::sort(presentes.begin(), presentes.end());
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(presentes, esperadas);

    // The layout is only counted here. Its positions and lengths are checked field by field in
    // LayoutFieldsAreContiguousAndFitTheirColumns.
    const QList<QStringList> disenio =
        filasDe(CarpetaDatos() + QStringLiteral("/DisenioImportacion.tsv"));
    ASSERT_FALSE(disenio.isEmpty());
    EXPECT_EQ(base->scalar(QStringLiteral("SELECT count(*) FROM DisenioImportacion")).toInt(),
              disenio.size());
}

// Skipped when the system iso-codes list is absent. Each ISO numeric code must have a non-empty
// description, and the row counts must match. Because ISO numeric codes are distinct, the two
// checks together leave tblPais exactly one row per country.
TEST_F(DatosTablasTest, EveryIsoCountryIsInTblPais) {
    QFile archivo(QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json"));
    if (!archivo.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "iso-codes is not installed";
    const QJsonArray paises = QJsonDocument::fromJson(archivo.readAll())
                                  .object()
                                  .value(QStringLiteral("3166-1"))
                                  .toArray();
    ASSERT_FALSE(paises.isEmpty());

    for (const QJsonValue& pais : paises) {
        const QString numerico = pais.toObject().value(QStringLiteral("numeric")).toString();
        const QVariant nombre = base->scalar(
            QStringLiteral("SELECT Descripcion FROM tblPais WHERE Codigo = ?"), {numerico});
        // Passes only when a row was found and its description is not empty. The failure message
        // names the code and the ISO name of the missing country.
        EXPECT_TRUE(nombre.isValid() && !nombre.toString().isEmpty())
            << numerico.toStdString() << " "
            << pais.toObject().value(QStringLiteral("name")).toString().toStdString();
    }
    EXPECT_EQ(base->scalar(QStringLiteral("SELECT count(*) FROM tblPais")).toInt(), paises.size());
}

// Codes are shown and typed at these widths, and the import cuts them at the layout's
// lengths: a code of another width would never be found.
TEST_F(DatosTablasTest, CodesHaveTheWidthOfTheirTable) {
    struct Caso {
        const char* tabla;
        const char* patron;
    };
    // Each pattern is anchored at both ends, so the width must match exactly: "032" passes
    // tblPais, while "32" or "0320" fail.
    const Caso casos[] = {
        {"tblTipoPersona", "^[0-9]$"},
        {"tblDocumentos", "^[0-9]{2}$"},
        {"tblTipoEntidad", "^[0-9]{2}$"},
        {"tblPais", "^[0-9]{3}$"},
        {"tblTipoRetribucion", "^[0-9]{3}$"},
        {"tblTipoMoneda", "^[A-Z]{3}$"},
        {"tblTipoInversion_Cuenta", "^[0-9]{2}$"},
        {"tblDescripcion_Tenencia", "^[0-9]{2}$"},
        {"tblProvincias", "^[0-9]{2}$"},
        {"tblSituacion_IVA", "^[0-9]$"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tabla);
        const QRegularExpression patron(QString::fromLatin1(caso.patron));
        const QStringList lista = codigos(QString::fromLatin1(caso.tabla));
        // An empty or missing table must fail rather than pass the loop below without checking
        // anything.
        EXPECT_FALSE(lista.isEmpty());
        for (const QString& codigo : lista)
            EXPECT_TRUE(patron.match(codigo).hasMatch()) << codigo.toStdString();
    }
}

// Codes the program's rules name explicitly.
TEST_F(DatosTablasTest, CodesTheProgramReliesOnArePresent) {
    struct Caso {
        const char* tabla;
        QStringList presentes;
        QStringList ausentes;
    };
    // Turns a list of C strings into a QStringList, because QString's conversion from const char*
    // must be called explicitly with fromLatin1.
    auto l = [](std::initializer_list<const char*> v) {
        QStringList r;
        for (const char* s : v)
            r << QString::fromLatin1(s);
        return r;
    };
    const Caso casos[] = {
        {"tblTipoPersona", l({"1"}), {}},
        {"tblTipoEntidad", l({"99"}), {}},
        {"tblTipoMoneda", l({"PES"}), l({"ARS"})},
        {"tblTipoInversion_Cuenta", l({"04"}), {}},
        {"tblDescripcion_Tenencia", l({"06", "99"}), {}},
        {"tblPais", l({"032"}), {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tabla);
        const QStringList lista = codigos(QString::fromLatin1(caso.tabla));
        for (const QString& c : caso.presentes)
            EXPECT_TRUE(lista.contains(c)) << c.toStdString();
        for (const QString& c : caso.ausentes)
            EXPECT_FALSE(lista.contains(c)) << c.toStdString();
    }

    QStringList provincias;
    // Builds "00" through "23", padding each number to two digits ("5" becomes "05"). The exact
    // equality below demands these 24 codes and no others, in this order.
    for (int i = 0; i <= 23; ++i)
        provincias << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(codigos(QStringLiteral("tblProvincias")), provincias);
}

// The import reads the n-th field of a type into a fixed column of its record table, cut
// at Desde for Longitud characters. So each type's fields must be numbered 1..n, lie
// side by side from position 1 to the end of the record, state their length correctly,
// and fit the text column they land in.
TEST_F(DatosTablasTest, LayoutFieldsAreContiguousAndFitTheirColumns) {
    // largoRegistro is the record length in characters. columnas names the record-table column for
    // field 1, 2 and so on.
    struct Caso {
        const char* tipo;
        const char* tabla;
        int largoRegistro;
        std::vector<const char*> columnas;  // in field order
    };
    const Caso casos[] = {
        {"01",
         "R2_Sujetos",
         268,
         {"TipoPersona", "NIF", "ApynRsoc", "TipoDoc_Ent", "NroDoc_Descripcion", "PaisExpidio",
          "Nacionalidad", "PaisResidencia", "EstadoProvincia", "CiudadLocalidad", "Direccion",
          "LugarNacimiento_Constitucion", "FechaNacimiento_Constitucion", "ResidenciaTributaria",
          "CDI", "ApynRepresentante", "CUITRepresentante"}},
        {"02",
         "R3_Retribuciones",
         172,
         {"NIF", "TipoRetribucion", "FechaPago", "MontoPesos", "TipoMoneda", "MontoMonedaOriginal",
          "ImpuestoRetenido", "DenominacionEntidad", "TipoCuenta", "NumeroCuenta", "PaisDestino"}},
        {"03",
         "R4_Colocaciones",
         139,
         {"NIF", "TipoInversion", "DescripcionTenencia", "DetalleOtrosActivos",
          "ClaveIdentificacionInversion", "ValorFinal", "ValorRenta", "ValorDividendos",
          "ValorOtrasRentas"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        const db::TableDef& tabla = db::TablaLocal(QString::fromLatin1(caso.tabla));
        db::Statement st = base->prepare(QStringLiteral(
            "SELECT Orden, Descripcion, Desde, Hasta, Longitud FROM DisenioImportacion "
            "WHERE Tipo = ? AND Orden > 0 ORDER BY Orden"));
        st.bind(1, QString::fromLatin1(caso.tipo));
        size_t n = 0;
        // The position where the next field must start. The first field starts at 1.
        qlonglong siguiente = 1;
        while (st.next()) {
            SCOPED_TRACE(st.text(1).toStdString());
            // Stops before columnas is read past its end when the layout has more fields than
            // expected.
            ASSERT_LT(n, caso.columnas.size());
            EXPECT_EQ(st.number(0), double(n + 1));
            const qlonglong desde = st.value(2).toLongLong();
            const qlonglong hasta = st.value(3).toLongLong();
            EXPECT_EQ(desde, siguiente);
            // Longitud is stored as text and must equal the width computed from the positions.
            // Desde 2 and Hasta 21 give "20".
            EXPECT_EQ(st.text(4), QString::number(hasta - desde + 1));
            // The next field must begin right after this one, so gaps and overlaps both fail the
            // check on Desde.
            siguiente = hasta + 1;

            const QString columna = QString::fromLatin1(caso.columnas[n]);
            const auto def =
                std::find_if(tabla.columns.begin(), tabla.columns.end(),
                             [&](const db::ColumnDef& c) { return c.name == columna; });
            ASSERT_NE(def, tabla.columns.end()) << columna.toStdString();
            // Only text columns have a size that the cut field must fit. Columns of other kinds
            // are not limited here.
            if (def->kind == db::ColumnKind::Text) {
                EXPECT_LE(hasta - desde + 1, def->size) << columna.toStdString();
            }
            ++n;
        }
        EXPECT_EQ(n, caso.columnas.size());
        // After the last field, siguiente − 1 is the last Hasta, which must equal the record
        // length: 268 for type 01.
        EXPECT_EQ(siguiente - 1, caso.largoRegistro);
    }
    // The layout must also hold at least one row with Orden ≤ 0.
    EXPECT_GE(
        base->scalar(QStringLiteral("SELECT count(*) FROM DisenioImportacion WHERE Orden <= 0"))
            .toInt(),
        1);
}

}  // namespace
}  // namespace quelnor::test
