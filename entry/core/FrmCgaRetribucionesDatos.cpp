#include "entry/core/FrmCgaRetribucionesDatos.h"

#include "base/Rutinas.h"
#include "entry/core/ColumnasRegistros.h"

#include <QStringList>

namespace quelnor::retribuciones {

namespace {

const QString kTabla = QStringLiteral("R3_Retribuciones");

// The subject's rows of the active declaration: the declaration's values, then the NIF.
const QString kFiltroSujeto = ContextoEjecucion::FiltroDeclaracion() +
                              QStringLiteral(" AND upper(rtrim(NIF)) = upper(rtrim(?))");
// One retribution of the subject: its five key texts follow the subject's values.
const QString kFiltroClave =
    kFiltroSujeto + QStringLiteral(" AND ") +
    QStringList{QStringLiteral("upper(rtrim(TipoRetribucion)) = upper(rtrim(?))"),
                QStringLiteral("upper(rtrim(FechaPago)) = upper(rtrim(?))"),
                QStringLiteral("upper(rtrim(PaisDestino)) = upper(rtrim(?))"),
                QStringLiteral("upper(rtrim(TipoCuenta)) = upper(rtrim(?))"),
                QStringLiteral("upper(rtrim(NumeroCuenta)) = upper(rtrim(?))")}
        .join(QStringLiteral(" AND "));

std::vector<QVariant> ConClave(const ContextoEjecucion& ctx, const QString& nif, const Clave& k)
{
    std::vector<QVariant> p = ParametrosGrilla(ctx, nif);
    p.insert(p.end(), {k.tipo, k.fecha, k.pais, k.tipoCuenta, k.numeroCuenta});
    return p;
}

// The rowid of the subject's first retribution with that key (null: none).
QVariant BuscoFila(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                   const Clave& k)
{
    db::Statement s =
        base.prepare(QStringLiteral("SELECT rowid FROM ") + kTabla + QStringLiteral(" WHERE ") +
                     kFiltroClave + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    s.bindAll(ConClave(ctx, nif, k));
    return s.next() ? s.value(0) : QVariant();
}

// A key text as the engine compares it: capitals, without trailing blanks.
QString Comparable(const QString& texto)
{
    QString t = texto;
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    for (QChar& c : t)
        c = c.toUpper();
    return t;
}

// A code padded with zeros to its width when it is a number written shorter ("#000").
QString Relleno(const QString& codigo, int ancho)
{
    const QString t = codigo.trimmed();
    return EsNumerico(t) && t.size() < ancho ? t.rightJustified(ancho, u'0') : t;
}

bool MismaClave(const Clave& nueva, const Clave& actual)
{
    return Comparable(nueva.tipo) == Comparable(Relleno(actual.tipo, 3)) &&
           Comparable(nueva.fecha) == Comparable(actual.fecha) &&
           Comparable(nueva.pais) == Comparable(Relleno(actual.pais, 3)) &&
           Comparable(nueva.tipoCuenta) == Comparable(actual.tipoCuenta) &&
           Comparable(nueva.numeroCuenta) == Comparable(actual.numeroCuenta);
}

// The row's values in the order of InsercionRegistro: the declaration's, then the columns'.
std::vector<QVariant> Valores(const ContextoEjecucion& ctx, const QString& nif,
                              const Retribucion& r)
{
    std::vector<QVariant> v = ctx.ParametrosDeclaracion();
    v.insert(v.end(), {nif, r.clave.tipo, r.clave.fecha, r.montoPesos, r.tipoMoneda,
                       r.montoMonedaOriginal, r.impuestoRetenido, r.clave.pais,
                       r.denominacionEntidad, r.clave.tipoCuenta, r.clave.numeroCuenta});
    return v;
}

}  // namespace

const QString kFormatoGrilla =
    QStringLiteral("|^Tipo Retrib., Ganancia o enriquecimiento pagado |^Fecha de Pago") +
    QStringLiteral(" |>Monto en Pesos|^Tipo de Moneda |>Monto en Moneda Original") +
    QStringLiteral(" |>Impuesto a las Ganancias Retenido|^País de Destino ") +
    QStringLiteral(" |<Denominación Entidad Bancaria ") + QString(30, u' ') +
    QStringLiteral(" |<Tipo de Cuenta ") + QString(30, u' ') +
    QStringLiteral(" |<Número de Cuenta ") + QString(30, u' ');

QString ConsultaGrilla()
{
    return QStringLiteral(
               "SELECT TipoRetribucion, substr(FechaPago, -2, 2) || '/' || "
               "substr(FechaPago, 5, 2) || '/' || substr(FechaPago, 1, 4) AS Fec1, "
               "MontoPesos, TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, PaisDestino, "
               "DenominacionEntidad, TipoCuenta, NumeroCuenta FROM R3_Retribuciones WHERE ") +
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
        "SELECT Codigo, upper(Descripcion) AS Deno FROM tblTipoRetribucion ORDER BY Codigo");
}

QString ConsultaMonedas()
{
    return QStringLiteral(
        "SELECT Codigo, upper(Descripcion) AS Deno FROM tblTipoMoneda ORDER BY Codigo");
}

QString ConsultaPaises()
{
    return QStringLiteral(
        "SELECT printf('%03d', Codigo) AS Cdgo, upper(Descripcion) AS Deno FROM tblPais "
        "ORDER BY Codigo");
}

Resultado Agrego(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                 const Retribucion& retribucion)
{
    db::Transaction tx(base);
    if (BuscoFila(base, ctx, nif, retribucion.clave).isValid())
        return Resultado::Duplicado;
    base.prepare(registros::InsercionRegistro(kTabla, registros::ColumnasRetribuciones()))
        .bindAll(Valores(ctx, nif, retribucion))
        .exec();
    tx.commit();
    return Resultado::Grabado;
}

Resultado Modifico(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                   const Retribucion& retribucion, const Clave& actual)
{
    db::Transaction tx(base);
    if (!MismaClave(retribucion.clave, actual) &&
        BuscoFila(base, ctx, nif, retribucion.clave).isValid())
        return Resultado::Duplicado;
    const QVariant fila = BuscoFila(base, ctx, nif, actual);
    if (!fila.isValid())
        return Resultado::Inexistente;

    std::vector<QVariant> valores = Valores(ctx, nif, retribucion);
    valores.emplace_back(fila.toLongLong());
    base.prepare(registros::ModificacionRegistro(kTabla, registros::ColumnasRetribuciones()))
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

}  // namespace quelnor::retribuciones
