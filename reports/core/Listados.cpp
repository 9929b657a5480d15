#include "reports/core/Listados.h"

namespace quelnor::reportes {

namespace {

std::vector<DefinicionListado> definiciones()
{
    return {
        {QStringLiteral("mLstPry"), QStringLiteral("R2_Sujetos"), QStringLiteral("tmpR2_Sujetos"),
         // Texts sort as the engine compares them: ignoring letter case and trailing blanks.
         QStringLiteral("ORDER BY TipoPersona, upper(rtrim(NIF)), rowid"),
         QStringLiteral("Detalle de los Sujetos No Residentes"),
         QStringLiteral("DETALLE DE LOS SUJETOS NO RESIDENTES "), QStringLiteral("Sujetos.rpt"),
         QStringLiteral("Aún no ha informado Sujetos No Residentes del período.")},
        {QStringLiteral("mLstEmi"), QStringLiteral("R3_Retribuciones"),
         QStringLiteral("tmpR3_Retribuciones"), QStringLiteral("ORDER BY upper(rtrim(NIF)), rowid"),
         QStringLiteral("Detalle de Retribuciones, Ganancias y Enriquecimientos pagados"),
         QStringLiteral("DETALLE DE RETRIBUCIONES, GANANCIAS Y ENRIQUECIMIENTOS PAGADOS DEL PERIODO "),
         QStringLiteral("Retribuciones.rpt"),
         QStringLiteral("Aún no ha informado Retribuciones, Ganancias y Enriquecimientos pagados "
                        "del período.")},
        {QStringLiteral("mLstRel"), QStringLiteral("R4_Colocaciones"),
         QStringLiteral("tmpR4_Colocaciones"), QStringLiteral("ORDER BY upper(rtrim(NIF)), rowid"),
         QStringLiteral("Detalle de Colocaciones, Inversiones o Tenencias"),
         QStringLiteral("DETALLE DE COLOCACIONES, INVERSIONES O TENENCIAS DEL PERIODO "),
         QStringLiteral("Colocaciones.rpt"),
         QStringLiteral("Aún no ha informado Colocaciones, Inversiones o Tenencias del período.")},
    };
}

}  // namespace

const DefinicionListado& Definicion(TipoListado tipo)
{
    static const std::vector<DefinicionListado> d = definiciones();
    return d[size_t(tipo)];
}

bool HayRegistros(db::Database& base, const ContextoEjecucion& contexto, TipoListado tipo)
{
    const DefinicionListado& d = Definicion(tipo);
    db::Statement st = base.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                        .arg(db::quoteIdentifier(d.tabla),
                                             ContextoEjecucion::FiltroDeclaracion()));
    st.bindAll(contexto.ParametrosDeclaracion());
    return st.next();
}

qint64 ArmoTablaTrabajo(db::Database& base, const ContextoEjecucion& contexto, TipoListado tipo)
{
    const DefinicionListado& d = Definicion(tipo);
    db::Transaction tx(base);
    base.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoteIdentifier(d.tablaTrabajo)));
    db::Statement st = base.prepare(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 WHERE %3 %4")
                                        .arg(db::quoteIdentifier(d.tablaTrabajo),
                                             db::quoteIdentifier(d.tabla),
                                             ContextoEjecucion::FiltroDeclaracion(), d.orden));
    st.bindAll(contexto.ParametrosDeclaracion());
    st.exec();
    const qint64 filas =
        base.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdentifier(d.tablaTrabajo)))
            .toLongLong();
    tx.commit();
    return filas;
}

}  // namespace quelnor::reportes
