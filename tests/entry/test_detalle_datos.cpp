// The data access of the retributions and placements screens (entry/core), on a real
// Quelnor.MDB: every value lands in its own column (the values are bound by position after
// the shared column lists), a subject's rows are found by its NIF ignoring letter case and
// the blanks at either end (not a blank inside), and only within the active declaration,
// and a modified row is not its own duplicate when its stored key differs from the new one
// only as the comparison ignores. The screens' tests drive the same code with the NIF and keys as
// typed; these cases store them as an import could.

#include "db/Apertura.h"
#include "entry/core/ColumnasRegistros.h"
#include "entry/core/FrmCgaColocacionesDatos.h"
#include "entry/core/FrmCgaRetribucionesDatos.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

retribuciones::Retribucion UnaRetribucion(const char* numeroCuenta)
{
    retribuciones::Retribucion r;
    r.clave = {s("001"), s("20140210"), s("840"), s("CA"), s(numeroCuenta)};
    r.montoPesos = 1000.5;
    r.tipoMoneda = s("USD");
    r.montoMonedaOriginal = 250.25;
    r.impuestoRetenido = 100.75;
    r.denominacionEntidad = s("BANCO UNO");
    return r;
}

colocaciones::Colocacion UnaColocacion(const char* clave)
{
    colocaciones::Colocacion c;
    c.tipo = s("04");
    c.descripcion = s("99");
    c.detalle = s("ACCIONES");
    c.clave = s(clave);
    c.valorFinal = 100.5;
    c.valorRenta = 10.25;
    c.valorDividendos = 3.75;
    c.valorOtrasRentas = 1.5;
    return c;
}

class DatosDetalle : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString programa = carpeta.ArmoCarpetaPrograma();
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        bases = std::make_unique<db::Bases>(db::AbroBases(programa, test::kClavePrueba));
        ctx.CuitContribuyente = 30712345671.0;
        ctx.PeriodoActivo = s("201402");
        otra = ctx;
        otra.PeriodoActivo = s("201401");
    }

    db::Database& base() { return bases->local; }

    // `columnas` of every row of `tabla`, in storing order, "|"-joined.
    QStringList filas(const QString& tabla, const QStringList& columnas)
    {
        QStringList r;
        db::Statement st = base().prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                              .arg(columnas.join(QStringLiteral(", ")), tabla));
        while (st.next()) {
            QStringList valores;
            for (int i = 0; i < columnas.size(); ++i)
                valores << st.value(i).toString();
            r << valores.join(u'|');
        }
        return r;
    }

    test::CarpetaPrueba carpeta;
    std::unique_ptr<db::Bases> bases;
    ContextoEjecucion ctx;
    ContextoEjecucion otra;  // the same informant's declaration of the month before
};

TEST_F(DatosDetalle, AddedRowsCarryEveryValueInItsOwnColumn)
{
    ASSERT_EQ(retribuciones::Agrego(base(), ctx, s("AB1"), UnaRetribucion("123")),
              registros::Resultado::Grabado);
    EXPECT_EQ(filas(s("R3_Retribuciones"),
                    QStringList{s("CUIT"), s("Periodo")} + registros::ColumnasRetribuciones()),
              QStringList{s("30712345671|201402|AB1|001|20140210|1000.5|USD|250.25|100.75|840|"
                            "BANCO UNO|CA|123")});

    ASSERT_EQ(colocaciones::Agrego(base(), ctx, s("AB1"), UnaColocacion("C1")),
              registros::Resultado::Grabado);
    EXPECT_EQ(filas(s("R4_Colocaciones"),
                    QStringList{s("CUIT"), s("Periodo")} + registros::ColumnasColocaciones()),
              QStringList{s("30712345671|201402|AB1|04|99|ACCIONES|C1|100.5|10.25|3.75|1.5")});
}

// Both tables: a subject's rows are those whose NIF matches apart from letter case and the
// blanks at either end, in the active declaration only.
struct Tabla {
    const char* nombre;
    // Stores a row of the subject `nif` in the declaration of `c`; `n` makes its key unique.
    std::function<void(db::Database&, const ContextoEjecucion& c, const QString& nif, int n)>
        agrego;
    std::function<void(db::Database&, const ContextoEjecucion&, const QString& nif)> eliminoTodas;
};

TEST_F(DatosDetalle, DeletingAllOfASubjectMatchesItsNifIgnoringCaseAndEndBlanksOnly)
{
    const Tabla tablas[] = {
        {"R3_Retribuciones",
         [](db::Database& b, const ContextoEjecucion& c, const QString& nif, int n) {
             const QByteArray cuenta = QByteArray::number(n);
             ASSERT_EQ(retribuciones::Agrego(b, c, nif, UnaRetribucion(cuenta.constData())),
                       registros::Resultado::Grabado);
         },
         retribuciones::EliminoTodas},
        {"R4_Colocaciones",
         [](db::Database& b, const ContextoEjecucion& c, const QString& nif, int n) {
             const QByteArray clave = "C" + QByteArray::number(n);
             ASSERT_EQ(colocaciones::Agrego(b, c, nif, UnaColocacion(clave.constData())),
                       registros::Resultado::Grabado);
         },
         colocaciones::EliminoTodas},
    };
    for (const Tabla& t : tablas) {
        SCOPED_TRACE(t.nombre);
        int n = 0;
        for (const char* nif : {"AB1", "ab1", "Ab1   ", " AB1", "AB 1", "AB2", "AB12"})
            t.agrego(base(), ctx, s(nif), ++n);
        t.agrego(base(), otra, s("AB1"), ++n);

        t.eliminoTodas(base(), ctx, s("AB1"));
        EXPECT_EQ(
            filas(s(t.nombre), {s("NIF"), s("Periodo")}),
            QStringList({s("AB 1|201402"), s("AB2|201402"), s("AB12|201402"), s("AB1|201401")}));
    }
}

TEST_F(DatosDetalle, DeletingOneRetributionOrPlacementFindsItsSubjectAndKeyAsStored)
{
    // Stored by an import in other letters and with trailing blanks.
    retribuciones::Retribucion r = UnaRetribucion("123");
    r.clave.tipoCuenta = s("ca  ");
    ASSERT_EQ(retribuciones::Agrego(base(), ctx, s("ab1 "), r), registros::Resultado::Grabado);
    ASSERT_EQ(retribuciones::Agrego(base(), otra, s("AB1"), r), registros::Resultado::Grabado);
    retribuciones::Elimino(base(), ctx, s("AB1"),
                           {s("001"), s("20140210"), s("840"), s("CA"), s("123")});
    EXPECT_EQ(filas(s("R3_Retribuciones"), {s("Periodo")}), QStringList{s("201401")});

    colocaciones::Colocacion c = UnaColocacion(" c1 ");
    c.tipo = s("4");
    ASSERT_EQ(colocaciones::Agrego(base(), ctx, s("ab1 "), c), registros::Resultado::Grabado);
    ASSERT_EQ(colocaciones::Agrego(base(), otra, s("AB1"), c), registros::Resultado::Grabado);
    colocaciones::Elimino(base(), ctx, s("AB1"), {s("04"), s("C1")});
    EXPECT_EQ(filas(s("R4_Colocaciones"), {s("Periodo")}), QStringList{s("201401")});
}

TEST_F(DatosDetalle, ModifiedRetributionIsNotItsOwnDuplicate)
{
    // As an import may store it: texts in small letters, with trailing blanks.
    retribuciones::Retribucion guardada = UnaRetribucion("123");
    guardada.clave = {s("001"), s("20140210"), s("840"), s("ca"), s("x-1 ")};
    ASSERT_EQ(retribuciones::Agrego(base(), ctx, s("AB1"), guardada),
              registros::Resultado::Grabado);
    ASSERT_EQ(retribuciones::Agrego(base(), ctx, s("AB1"), UnaRetribucion("999")),
              registros::Resultado::Grabado);
    const retribuciones::Clave actual = guardada.clave;  // as the grid shows it

    // The same key as the screen writes it: the row itself, rewritten.
    retribuciones::Retribucion misma = UnaRetribucion("X-1");
    misma.clave = {s("001"), s("20140210"), s("840"), s("CA"), s("X-1")};
    misma.montoPesos = 7;
    EXPECT_EQ(retribuciones::Modifico(base(), ctx, s("AB1"), misma, actual),
              registros::Resultado::Grabado);
    EXPECT_EQ(filas(s("R3_Retribuciones"), {s("TipoRetribucion"), s("MontoPesos")}),
              QStringList({s("001|7"), s("001|1000.5")}));

    // Onto the other row's key: refused, nothing written.
    const retribuciones::Clave reescrita = misma.clave;
    retribuciones::Retribucion otra = UnaRetribucion("999");
    otra.montoPesos = 8;
    EXPECT_EQ(retribuciones::Modifico(base(), ctx, s("AB1"), otra, reescrita),
              registros::Resultado::Duplicado);
    EXPECT_EQ(filas(s("R3_Retribuciones"), {s("TipoRetribucion"), s("MontoPesos")}),
              QStringList({s("001|7"), s("001|1000.5")}));

    // A row that is gone.
    retribuciones::Elimino(base(), ctx, s("AB1"), reescrita);
    EXPECT_EQ(retribuciones::Modifico(base(), ctx, s("AB1"), misma, reescrita),
              registros::Resultado::Inexistente);
}

TEST_F(DatosDetalle, ModifiedPlacementIsNotItsOwnDuplicate)
{
    colocaciones::Colocacion guardada = UnaColocacion("c1");
    guardada.tipo = s("4");
    ASSERT_EQ(colocaciones::Agrego(base(), ctx, s("AB1"), guardada), registros::Resultado::Grabado);
    ASSERT_EQ(colocaciones::Agrego(base(), ctx, s("AB1"), UnaColocacion("C2")),
              registros::Resultado::Grabado);

    // The grid shows the kind as "04"; the screen gives the key trimmed, in capitals.
    colocaciones::Colocacion misma = UnaColocacion("C1");
    misma.valorFinal = 7;
    EXPECT_EQ(colocaciones::Modifico(base(), ctx, s("AB1"), misma, {s("04"), s("C1")}),
              registros::Resultado::Grabado);
    EXPECT_EQ(filas(s("R4_Colocaciones"), {s("ClaveIdentificacionInversion"), s("ValorFinal")}),
              QStringList({s("C1|7"), s("C2|100.5")}));

    EXPECT_EQ(
        colocaciones::Modifico(base(), ctx, s("AB1"), UnaColocacion("c2"), {s("04"), s("C1")}),
        registros::Resultado::Duplicado);
    EXPECT_EQ(filas(s("R4_Colocaciones"), {s("ClaveIdentificacionInversion"), s("ValorFinal")}),
              QStringList({s("C1|7"), s("C2|100.5")}));
}

}  // namespace
