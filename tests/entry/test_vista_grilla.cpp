// The search and sort queries of the entry grids (entry/core/VistaGrilla) on a real
// Quelnor.MDB: the same rows, in the same order, whether the search reads the record table or
// the grid's search index; only the active declaration's rows; rows added after the search
// began and pinned rows kept whatever the text; the order by a column with the stored order
// among equals. The index made in parts holds what the index made at once holds, and the
// count that places a record in the grid agrees with the rows the grid's query gives.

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

// The index made part by part, whatever the part's size, has exactly the rows of the index
// made at once: the grid's rows only (not the other declaration's, interleaved with them),
// none twice, none missed at the edges of a part or of the table.
TEST_F(VistaGrilla, TheIndexMadeInPartsHoldsWhatTheIndexMadeAtOnceHolds)
{
    for (int i = 0; i < 7; ++i)
        base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF, ApynRsoc) VALUES (?, ?, ?, ?)"),
                    {ctx.CuitContribuyente, i % 2 ? 201401.0 : 201402.0, QStringLiteral("M%1").arg(i),
                     s("ÑANDÚ %1").arg(i)});
    const registros::PartesGrilla partes = sujetos::PartesGrilla();
    auto contenido = [this](const QString& indice) {
        QStringList filas;
        db::Statement st = base().prepare(s("SELECT Fila, Texto FROM temp.%1 ORDER BY Fila").arg(indice));
        while (st.next())
            filas << st.text(0) + u'=' + st.text(1);
        return filas.join(u' ');
    };
    const QStringList entero = registros::IndiceBusqueda(partes, s("Entero"));
    for (int i = 0; i + 1 < entero.size(); ++i)
        base().exec(entero[i]);
    db::Statement llena = base().prepare(entero.back());
    llena.bindAll(ctx.ParametrosDeclaracion());
    llena.exec();
    const QString esperado = contenido(s("Entero"));
    ASSERT_TRUE(esperado.contains(s("=M6\nNANDU 6")) && !esperado.contains(s("=M1")))
        << esperado.toStdString();

    for (qint64 tramo : {1, 2, 4, 1000}) {
        SCOPED_TRACE(tramo);
        for (const QString& sentencia : registros::IndiceVacio(s("Partes")))
            base().exec(sentencia);
        qint64 desde = -1;
        for (int partes_hechas = 0;; ++partes_hechas) {
            ASSERT_LT(partes_hechas, 20) << "the parts never end";
            db::Statement parte = base().prepare(registros::TramoIndice(partes, s("Partes")));
            std::vector<QVariant> valores{desde};
            for (const QVariant& v : ctx.ParametrosDeclaracion())
                valores.push_back(v);
            valores.emplace_back(tramo);
            parte.bindAll(valores);
            parte.exec();
            if (base().changes() < tramo)
                break;
            desde = base().scalar(registros::UltimaFilaIndice(s("Partes"))).toLongLong();
        }
        EXPECT_EQ(contenido(s("Partes")), esperado);
    }
}

// The count that places a record agrees with the query for every row shown, in every kind of
// view: the stored order and each sorted one both ways, with and without a search, read from
// the table or from the index, with equal keys (the stored order among them) and NULL keys
// (first going up, last going down); a count asked to stop at a limit stops there.
TEST_F(VistaGrilla, ThePlaceCountedForARecordIsItsRowInTheGrid)
{
    for (const auto& [nif, nombre] : std::vector<std::pair<const char*, const char*>>{
             {"N6", "GÓMEZ ANA"}, {"N7", nullptr}, {"N8", "GOMEZ ANA"}, {"N9", nullptr}})
        base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF, ApynRsoc) VALUES (?, ?, ?, ?)"),
                    {ctx.CuitContribuyente, 201402.0, s(nif),
                     nombre ? QVariant(s(nombre)) : QVariant()});
    const QStringList indice = registros::IndiceBusqueda(sujetos::PartesGrilla(), s("Prueba"));
    for (int i = 0; i + 1 < indice.size(); ++i)
        base().exec(indice[i]);
    db::Statement llena = base().prepare(indice.back());
    llena.bindAll(ctx.ParametrosDeclaracion());
    llena.exec();

    const registros::PartesGrilla partes = sujetos::PartesGrilla();
    for (const char* texto : {"", "gomez", "n"})
        for (int columna : {-1, 1, 2})
            for (bool descendente : {false, true})
                for (bool conIndice : {false, true})
                    for (bool conOrden : {false, true}) {
                    if (conOrden && columna < 0)
                        continue;
                    registros::Vista vista;
                    vista.texto = s(texto);
                    vista.columna = columna;
                    vista.descendente = descendente;
                    if (conIndice)
                        vista.indice = s("Prueba");
                    SCOPED_TRACE(QStringLiteral("«%1» columna %2%3%4%5")
                                     .arg(vista.texto)
                                     .arg(columna)
                                     .arg(descendente ? s(" desc") : QString())
                                     .arg(conIndice ? s(" índice") : QString())
                                     .arg(conOrden ? s(" tabla de orden") : QString())
                                     .toStdString());
                    auto lasFilas = [&] {
                        std::vector<qint64> filas;
                        db::Statement st = base().prepare(registros::Consulta(partes, vista));
                        st.bindAll(registros::Parametros(ctx.ParametrosDeclaracion(), vista));
                        while (st.next())
                            filas.push_back(st.value(registros::kColumnaFila).toLongLong());
                        return filas;
                    };
                    std::vector<qint64> filas = lasFilas();
                    if (conOrden) {
                        // The same rows in the same order, read from the order table.
                        registros::ArmoOrden(base(), partes, vista, ctx.ParametrosDeclaracion(),
                                             s("Orden"));
                        vista.orden = s("Orden");
                        EXPECT_EQ(lasFilas(), filas);
                    }
                    ASSERT_FALSE(filas.empty());
                    for (std::size_t i = 0; i < filas.size(); ++i) {
                        db::Statement clave = base().prepare(registros::ClaveFila(partes, vista));
                        clave.bindAll({filas[i]});
                        ASSERT_TRUE(clave.next());
                        const QVariant valor = clave.value(0);
                        db::Statement cuenta =
                            base().prepare(registros::Posicion(partes, vista, valor.isNull()));
                        for (qint64 limite : {qint64(100), qint64(2)}) {
                            cuenta.bindAll(registros::ParametrosPosicion(
                                partes, ctx.ParametrosDeclaracion(), vista, filas[i], valor,
                                limite));
                            ASSERT_TRUE(cuenta.next());
                            EXPECT_EQ(qint64(cuenta.number(0)), std::min(qint64(i), limite))
                                << "rowid " << filas[i] << ", at most " << limite;
                            cuenta.reset();
                        }
                    }
                }
    base().exec(registros::SueltoIndice(s("Prueba")));
    base().exec(registros::SueltoOrden(s("Orden")));
}

// The order worked out outside the engine is the engine's own ORDER BY, for every column of
// the grid both ways: NULL first going up and last going down, integers and fractions by
// value, a text in a numeric column after the numbers, a text before a longer one it begins,
// letters with accents beside those without, dates by the stored yyyymmdd, and equal keys in
// the stored order.
TEST_F(VistaGrilla, TheOrderTableGivesTheEnginesOwnOrder)
{
    const struct {
        QVariant tipo;
        const char* nif;
        QVariant nombre;
        const char* fecha;
    } filas[] = {
        {10, "N10", s("ÁLVAREZ"), "19991231"}, {2.5, "N1 ", QVariant(), "20000101"},
        {QVariant(), "n1", s("ALVAREZ"), ""},  {s("X"), "N2", s("ALVAREZ B"), "19991231"},
        {-1, "", s("alvarez"), "2000"},        {2.5, "Ñ", s("ZUÑIGA"), "19500101"},
    };
    base().exec(s("DELETE FROM R2_Sujetos"));
    for (const auto& f : filas)
        base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, "
                      "FechaNacimiento_Constitucion) VALUES (?, ?, ?, ?, ?, ?)"),
                    {ctx.CuitContribuyente, 201402.0, f.tipo, s(f.nif), f.nombre, s(f.fecha)});
    const registros::PartesGrilla partes = sujetos::PartesGrilla();
    for (int columna = 0; columna < int(partes.campos.size()); ++columna)
        for (bool descendente : {false, true}) {
            registros::Vista vista;
            vista.columna = columna;
            vista.descendente = descendente;
            SCOPED_TRACE(QStringLiteral("columna %1%2")
                             .arg(columna)
                             .arg(descendente ? s(" desc") : QString())
                             .toStdString());
            const QString engine = Filas(vista);
            EXPECT_EQ(registros::ArmoOrden(base(), partes, vista, ctx.ParametrosDeclaracion(),
                                           s("Orden")),
                      6);
            vista.orden = s("Orden");
            EXPECT_EQ(Filas(vista), engine);
        }
    base().exec(registros::SueltoOrden(s("Orden")));
}

}  // namespace
