// The search and sort queries of the entry grids (entry/core/VistaGrilla) on a real
// Quelnor.MDB: the same rows, in the same order, whether the search reads the record table or
// the grid's search index; only the active declaration's rows; rows added after the search
// began and pinned rows kept whatever the text; the order by a column with the stored order
// among equals.

#include "db/Apertura.h"
#include "entry/core/FrmCgaSujetosDatos.h"
#include "entry/core/VistaGrilla.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class VistaGrilla : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString programa = carpeta.ArmoCarpetaPrograma();
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        bases = std::make_unique<db::Bases>(db::AbroBases(programa, test::kClavePrueba));
        ctx.CuitContribuyente = 30712345671.0;
        ctx.PeriodoActivo = s("201402");
        for (const auto& [nif, nombre, periodo] :
             std::vector<std::tuple<const char*, const char*, double>>{{"N1", "PÉREZ JOSÉ", 201402},
                                                                       {"N2", "GÓMEZ ANA", 201402},
                                                                       {"N3", "perez luis", 201402},
                                                                       {"N4", "OTRO PÉREZ", 201401},
                                                                       {"N5", "50% PEREZ", 201402}})
            base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF, ApynRsoc) VALUES (?, ?, "
                          "?, ?)"),
                        {ctx.CuitContribuyente, periodo, s(nif), s(nombre)});
    }

    db::Database& base() { return bases->local; }

    // The NIFs the grid's query gives, in order, and the count beside them.
    QString Filas(const registros::Vista& vista)
    {
        const registros::PartesGrilla partes = sujetos::PartesGrilla();
        QStringList nifs;
        db::Statement st = base().prepare(registros::Consulta(partes, vista));
        st.bindAll(registros::Parametros(ctx.ParametrosDeclaracion(), vista));
        while (st.next())
            nifs << st.text(1);
        db::Statement cuenta = base().prepare(registros::Conteo(partes, vista));
        cuenta.bindAll(registros::Parametros(ctx.ParametrosDeclaracion(), vista));
        cuenta.next();
        return nifs.join(u' ') + QStringLiteral(" (%1)").arg(cuenta.text(0));
    }

    test::CarpetaPrueba carpeta;
    std::unique_ptr<db::Bases> bases;
    ContextoEjecucion ctx;
};

TEST_F(VistaGrilla, TheIndexAndTheTableGiveTheSameRowsInTheSameOrder)
{
    const QStringList indice = registros::IndiceBusqueda(sujetos::PartesGrilla(), s("Prueba"));
    for (int i = 0; i + 1 < indice.size(); ++i)
        base().exec(indice[i]);
    db::Statement llena = base().prepare(indice.back());
    llena.bindAll(ctx.ParametrosDeclaracion());
    llena.exec();

    const struct {
        const char* texto;
        int columna;
        bool descendente;
        const char* filas;
    } casos[] = {
        {"", -1, false, "N1 N2 N3 N5 (4)"},  {"perez", -1, false, "N1 N3 N5 (3)"},
        {"PÉREZ J", -1, false, "N1 (1)"},    {"0%", -1, false, "N5 (1)"},
        {"n2", -1, false, "N2 (1)"},         {"nadie", -1, false, " (0)"},
        {"perez", 2, false, "N5 N1 N3 (3)"}, {"perez", 2, true, "N3 N1 N5 (3)"},
        {"", 2, false, "N5 N2 N1 N3 (4)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        registros::Vista vista;
        vista.texto = s(c.texto);
        vista.columna = c.columna;
        vista.descendente = c.descendente;
        EXPECT_EQ(Filas(vista), s(c.filas)) << "sin índice";
        vista.indice = s("Prueba");
        EXPECT_EQ(Filas(vista), s(c.filas)) << "con índice";
    }
    base().exec(registros::SueltoIndice(s("Prueba")));
}

TEST_F(VistaGrilla, RowsAddedAfterTheSearchBeganAndPinnedRowsStayInSight)
{
    registros::Vista vista;
    vista.texto = s("gomez");
    vista.desdeFila = base().scalar(registros::UltimaFila(sujetos::PartesGrilla())).toLongLong();
    base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF, ApynRsoc) VALUES (?, ?, 'N6', "
                  "'SMITH')"),
                {ctx.CuitContribuyente, 201402.0});
    EXPECT_EQ(Filas(vista), s("N2 N6 (2)"));
    vista.fijadas = {1};  // N1's rowid
    EXPECT_EQ(Filas(vista), s("N1 N2 N6 (3)"));
}

}  // namespace
