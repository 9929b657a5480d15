#include "entry/core/FrmCgaColocacionesDatos.h"

#include "entry/core/ColumnasRegistros.h"

namespace quelnor::colocaciones {

namespace {

const QString kTabla = QStringLiteral("R4_Colocaciones");

// A two-digit code column as the grid shows it ("#00").
QString DosDigitos(const char* columna)
{
    return QStringLiteral("substr('00' || rtrim(%1), -2, 2)").arg(QString::fromLatin1(columna));
}

// The subject's rows of the active declaration: the declaration's values, then the NIF.
const QString kFiltroSujeto = ContextoEjecucion::FiltroDeclaracion() +
                              QStringLiteral(" AND upper(rtrim(NIF)) = upper(rtrim(?))");
// One placement of the subject: its kind (two digits) and its key follow the subject's values.
const QString kFiltroClave =
    kFiltroSujeto + QStringLiteral(" AND ") + DosDigitos("TipoInversion") +
    QStringLiteral(" = ? AND upper(trim(ClaveIdentificacionInversion)) = upper(trim(?))");

std::vector<QVariant> ConClave(const ContextoEjecucion& ctx, const QString& nif, const Clave& k)
{
    std::vector<QVariant> p = ParametrosGrilla(ctx, nif);
    p.insert(p.end(), {k.tipo, k.clave});
    return p;
}

// The rowid of the subject's first placement with that kind and key (null: none).
QVariant BuscoFila(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                   const Clave& k)
{
    db::Statement s =
        base.prepare(QStringLiteral("SELECT rowid FROM ") + kTabla + QStringLiteral(" WHERE ") +
                     kFiltroClave + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    s.bindAll(ConClave(ctx, nif, k));
    return s.next() ? s.value(0) : QVariant();
}

// The row's values in the order of InsercionRegistro: the declaration's, then the columns'.
std::vector<QVariant> Valores(const ContextoEjecucion& ctx, const QString& nif, const Colocacion& c)
{
    std::vector<QVariant> v = ctx.ParametrosDeclaracion();
    v.insert(v.end(), {nif, c.tipo, c.descripcion, c.detalle, c.clave, c.valorFinal, c.valorRenta,
                       c.valorDividendos, c.valorOtrasRentas});
    return v;
}

}  // namespace

const QString kFormatoGrilla =
    QStringLiteral("|^Tipo Inversión o Cuenta |<Descripción ") + QString(30, u' ') +
    QStringLiteral(" |<Detalle ") + QString(30, u' ') +
    QStringLiteral(" |<Clave de Identificación de la Inversión |>Valor Final |>Valor Renta ") +
    QStringLiteral(" |>Valor Dividendos|>Valor Otras Rentas ");

QString ConsultaGrilla()
{
    return QStringLiteral("SELECT ") + DosDigitos("TipoInversion") + QStringLiteral(" AS Tinv, ") +
           DosDigitos("DescripcionTenencia") +
           QStringLiteral(
               " AS DescT, DetalleOtrosActivos, ClaveIdentificacionInversion, ValorFinal, "
               "ValorRenta, ValorDividendos, ValorOtrasRentas FROM R4_Colocaciones WHERE ") +
           kFiltroSujeto + QStringLiteral(" ORDER BY rowid");
}

std::vector<QVariant> ParametrosGrilla(const ContextoEjecucion& ctx, const QString& nif)
{
    std::vector<QVariant> p = ctx.ParametrosDeclaracion();
    p.emplace_back(nif);
    return p;
}

void PruebaGrilla(db::Database& base, const ContextoEjecucion& ctx, const QString& nif)
{
    db::Statement consulta = base.prepare(ConsultaGrilla());
    consulta.bindAll(ParametrosGrilla(ctx, nif));
    consulta.next();
}

QString ConsultaTipos()
{
    return QStringLiteral(
        "SELECT printf('%02d', Codigo) AS Cdgo, upper(Descripcion) AS Deno "
        "FROM tblTipoInversion_Cuenta ORDER BY Codigo");
}

QString ConsultaDescripciones()
{
    return QStringLiteral(
        "SELECT printf('%02d', Codigo) AS Cdgo, upper(Descripcion) AS Deno "
        "FROM tblDescripcion_Tenencia ORDER BY Codigo");
}

Resultado Agrego(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                 const Colocacion& colocacion)
{
    db::Transaction tx(base);
    if (BuscoFila(base, ctx, nif, {colocacion.tipo, colocacion.clave}).isValid())
        return Resultado::Duplicado;
    base.prepare(registros::InsercionRegistro(kTabla, registros::ColumnasColocaciones()))
        .bindAll(Valores(ctx, nif, colocacion))
        .exec();
    tx.commit();
    return Resultado::Grabado;
}

Resultado Modifico(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                   const Colocacion& colocacion, const Clave& actual)
{
    db::Transaction tx(base);
    const Clave anterior{actual.tipo.rightJustified(2, u'0'), actual.clave};
    const bool cambio =
        anterior.tipo != colocacion.tipo || anterior.clave.toUpper() != colocacion.clave.toUpper();
    if (cambio && BuscoFila(base, ctx, nif, {colocacion.tipo, colocacion.clave}).isValid())
        return Resultado::Duplicado;
    const QVariant fila = BuscoFila(base, ctx, nif, anterior);
    if (!fila.isValid())
        return Resultado::Inexistente;

    std::vector<QVariant> valores = Valores(ctx, nif, colocacion);
    valores.emplace_back(fila.toLongLong());
    base.prepare(registros::ModificacionRegistro(kTabla, registros::ColumnasColocaciones()))
        .bindAll(valores)
        .exec();
    tx.commit();
    return Resultado::Grabado;
}

void Elimino(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
             const Clave& clave)
{
    db::Transaction tx(base);
    base.prepare(QStringLiteral("DELETE FROM ") + kTabla + QStringLiteral(" WHERE ") + kFiltroClave)
        .bindAll(ConClave(ctx, nif, clave))
        .exec();
    tx.commit();
}

void EliminoTodas(db::Database& base, const ContextoEjecucion& ctx, const QString& nif)
{
    db::Transaction tx(base);
    base.prepare(QStringLiteral("DELETE FROM ") + kTabla + QStringLiteral(" WHERE ") +
                 kFiltroSujeto)
        .bindAll(ParametrosGrilla(ctx, nif))
        .exec();
    tx.commit();
}

}  // namespace quelnor::colocaciones
