/*
 * Describes the three period listings and the error report as data, and turns a chosen listing
 * into report-engine settings. definiciones builds a fixed table once, and Definicion indexes it
 * by the TipoListado value. PedidoDe and PedidoErrores reduce a definition to a PedidoListado, and
 * CargoListado applies that request to a MotorReportes. HayRegistros checks the database directly,
 * using the same declaration filter and bound parameters that CargoListado later gives the engine.
 */
#include "reports/core/Listados.h"

#include "db/ClaveNif.h"
#include "reports/core/MotorReportes.h"

#include <QDir>

namespace quelnor::reportes {

namespace {

std::vector<DefinicionListado> definiciones()
{
    // The entries must stay in the order of the TipoListado enumerators, because Definicion uses
    // the enum value as the index. Each brace follows the field order of DefinicionListado. Each
    // report title ends in a blank so that the period can be appended to it.
    return {
        {QStringLiteral("mLstPry"), QStringLiteral("R2_Sujetos"),
         // The NIF sorts by its place in an order (db::OrdenNifSql, the expression of the
         // listing indexes of db/Esquema.cpp, which read the page without a sort); rows alike
         // keep the order they were stored in (Fila).
         QStringLiteral("ORDER BY TipoPersona, %1, Fila").arg(db::OrdenNifSql(u"NIF")),
         QStringLiteral("Detalle de los Sujetos No Residentes"),
         QStringLiteral("DETALLE DE LOS SUJETOS NO RESIDENTES "), QStringLiteral("Sujetos.rpt"),
         QStringLiteral("Aún no ha informado Sujetos No Residentes del período.")},
        {QStringLiteral("mLstEmi"), QStringLiteral("R3_Retribuciones"),
         QStringLiteral("ORDER BY %1, Fila").arg(db::OrdenNifSql(u"NIF")),
         QStringLiteral("Detalle de Retribuciones, Ganancias y Enriquecimientos pagados"),
         QStringLiteral(
             "DETALLE DE RETRIBUCIONES, GANANCIAS Y ENRIQUECIMIENTOS PAGADOS DEL PERIODO "),
         QStringLiteral("Retribuciones.rpt"),
         QStringLiteral("Aún no ha informado Retribuciones, Ganancias y Enriquecimientos pagados "
                        "del período.")},
        {QStringLiteral("mLstRel"), QStringLiteral("R4_Colocaciones"),
         QStringLiteral("ORDER BY %1, Fila").arg(db::OrdenNifSql(u"NIF")),
         QStringLiteral("Detalle de Colocaciones, Inversiones o Tenencias"),
         QStringLiteral("DETALLE DE COLOCACIONES, INVERSIONES O TENENCIAS DEL PERIODO "),
         QStringLiteral("Colocaciones.rpt"),
         QStringLiteral("Aún no ha informado Colocaciones, Inversiones o Tenencias del período.")},
    };
}

}  // namespace

const DefinicionListado& Definicion(TipoListado tipo)
{
    // Built on the first call only, and static initialisation of a local variable is thread-safe.
    // `tipo` must be one of the three enumerators.
    static const std::vector<DefinicionListado> d = definiciones();
    return d[size_t(tipo)];
}

bool HayRegistros(db::Database& base, const ContextoEjecucion& contexto, TipoListado tipo)
{
    const DefinicionListado& d = Definicion(tipo);
    // The table name is quoted. The filter's placeholders are bound on the next line, and LIMIT 1
    // stops the query at the first matching row.
    db::Statement st = base.prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
            .arg(db::quoteIdentifier(d.tabla), ContextoEjecucion::FiltroDeclaracion()));
    st.bindAll(contexto.ParametrosDeclaracion());
    // True when at least one row exists. Database errors propagate as db::DbError.
    return st.next();
}

PedidoListado PedidoDe(TipoListado tipo)
{
    const DefinicionListado& d = Definicion(tipo);
    // Aggregate order: plantilla, tituloReporte, soloDeclaracion set to true, then orden.
    return {d.pReporte, d.pTituloReporte, true, d.orden};
}

PedidoListado PedidoErrores(const QString& titulo)
{
    // The period follows the caller's title: a blank keeps them apart.
    const QString t = titulo.isEmpty() || titulo.endsWith(u' ') ? titulo : titulo + u' ';
    // soloDeclaracion is false, so every row of the error table is listed, in rowid order.
    return {kReporteErrores, t, false, QStringLiteral("ORDER BY rowid")};
}

QString TituloReporte(const QString& titulo, const ContextoEjecucion& c)
{
    // Example: the title, then FormatoPeriodo of the active period, then " - CUIT INFORMANTE: "
    // and the formatted CUIT.
    return titulo + FormatoPeriodo(c.PeriodoActivo) + QStringLiteral(" - CUIT INFORMANTE: ") +
           FormatoCuit(c.CuitContribuyente);
}

void CargoListado(MotorReportes& m, const ContextoEjecucion& c, const PedidoListado& pedido,
                  const QString& nombreSistema)
{
    m.setArchivoReporte(QDir(c.CarpetaPrograma).filePath(pedido.plantilla));
    // Data file index 0 is the only one the engine accepts; any other index makes a listing fail.
    m.setArchivoDatos(0, QDir(c.CarpetaPrograma).filePath(QStringLiteral("Quelnor.MDB")));
    m.setConexion(QStringLiteral(";PWD=") + c.ClaveBaseDatos);
    m.setClave(c.ClaveBaseDatos);
    m.vacioFormulas(0, 1);
    m.setFormula(0, MotorReportes::Formula(QStringLiteral("NombreSistema"), nombreSistema));
    m.setFormula(1, MotorReportes::Formula(QStringLiteral("TituloReporte"),
                                           TituloReporte(pedido.tituloReporte, c)));
    // The engine receives the condition and its bound values. An empty selection makes
    // setSeleccion drop the values as well.
    if (pedido.soloDeclaracion)
        m.setSeleccion(ContextoEjecucion::FiltroDeclaracion(), c.ParametrosDeclaracion());
    else
        m.setSeleccion(QString());
    m.setOrden(pedido.orden);
}

}  // namespace quelnor::reportes
