/*
 * Runs the detail tables' statements from a TablaDetalle: its table name, columns and key
 * condition are joined into SQL behind FiltroSujeto, and values are bound in placeholder order:
 * declaration values, the NIF, then the key's or the record's values. Agrego and Modifico look the
 * key up with BuscoFila inside the transaction before writing; the written rows' SQL comes from
 * InsercionRegistro and ModificacionRegistro.
 */
#include "entry/core/TablaDetalle.h"

#include "db/ClaveNif.h"
#include "entry/core/ColumnasRegistros.h"

namespace quelnor::registros {

namespace {

// The rowid of the subject's first row with `clave` (null: none).
QVariant BuscoFila(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
                   const QString& nif, const std::vector<QVariant>& clave)
{
    // When several rows have the key, the oldest by rowid is the one returned.
    db::Statement s = base.prepare(QStringLiteral("SELECT rowid FROM ") + t.tabla + FiltroSujeto() +
                                   t.filtroClave + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    s.bindAll(ParametrosSujeto(ctx, nif, clave));
    return s.next() ? s.value(0) : QVariant();
}

// The declaration's values, then `valores`.
std::vector<QVariant> ConDeclaracion(const ContextoEjecucion& ctx,
                                     const std::vector<QVariant>& valores)
{
    // No NIF is inserted here: the record's own values carry it, NIF being the first of the
    // table's columns.
    std::vector<QVariant> v = ctx.ParametrosDeclaracion();
    v.insert(v.end(), valores.begin(), valores.end());
    return v;
}

}  // namespace

QString FiltroSujeto()
{
    // Placeholders: the declaration's, then one for the NIF, the order ParametrosSujeto binds.
    return QStringLiteral(" WHERE ") + ContextoEjecucion::FiltroDeclaracion() +
           QStringLiteral(" AND %1 = %2").arg(db::ClaveNifSql(u"NIF"), db::ClaveNifSql(u"?"));
}

std::vector<QVariant> ParametrosSujeto(const ContextoEjecucion& ctx, const QString& nif,
                                       const std::vector<QVariant>& extra)
{
    std::vector<QVariant> p = ctx.ParametrosDeclaracion();
    p.emplace_back(nif);
    p.insert(p.end(), extra.begin(), extra.end());
    return p;
}

void PruebaConsulta(db::Database& base, const QString& consulta, const ContextoEjecucion& ctx,
                    const QString& nif)
{
    // Preparing and stepping once makes a faulty query raise db::DbError here; the row read is
    // dropped.
    db::Statement s = base.prepare(consulta);
    s.bindAll(ParametrosSujeto(ctx, nif));
    s.next();
}

Resultado Agrego(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
                 const QString& nif, const std::vector<QVariant>& clave,
                 const std::vector<QVariant>& valores)
{
    db::Transaction tx(base);
    // Any row with the key refuses the insert; nothing is written.
    if (BuscoFila(base, t, ctx, nif, clave).isValid())
        return Resultado::Duplicado;
    base.prepare(InsercionRegistro(t.tabla, t.columnas))
        .bindAll(ConDeclaracion(ctx, valores))
        .exec();
    tx.commit();
    return Resultado::Grabado;
}

Resultado Modifico(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
                   const QString& nif, bool cambiaClave, const std::vector<QVariant>& claveNueva,
                   const std::vector<QVariant>& claveActual, const std::vector<QVariant>& valores)
{
    db::Transaction tx(base);
    // Only when the caller says the key changed is the new key looked up, so a row is never taken
    // for its own duplicate.
    if (cambiaClave && BuscoFila(base, t, ctx, nif, claveNueva).isValid())
        return Resultado::Duplicado;
    const QVariant fila = BuscoFila(base, t, ctx, nif, claveActual);
    if (!fila.isValid())
        return Resultado::Inexistente;

    std::vector<QVariant> v = ConDeclaracion(ctx, valores);
    // The row's rowid is bound last, after the declaration's and the record's values.
    v.emplace_back(fila.toLongLong());
    base.prepare(ModificacionRegistro(t.tabla, t.columnas)).bindAll(v).exec();
    tx.commit();
    return Resultado::Grabado;
}

void Elimino(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
             const QString& nif, const std::vector<QVariant>& clave)
{
    db::Transaction tx(base);
    // Every row of the subject with the key goes, not only the oldest one that Modifico would
    // rewrite.
    base.prepare(QStringLiteral("DELETE FROM ") + t.tabla + FiltroSujeto() + t.filtroClave)
        .bindAll(ParametrosSujeto(ctx, nif, clave))
        .exec();
    tx.commit();
}

void EliminoTodas(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
                  const QString& nif)
{
    db::Transaction tx(base);
    base.prepare(QStringLiteral("DELETE FROM ") + t.tabla + FiltroSujeto())
        .bindAll(ParametrosSujeto(ctx, nif))
        .exec();
    tx.commit();
}

}  // namespace quelnor::registros
