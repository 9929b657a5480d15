/*
 * Fits the retributions screen onto TablaDetalle's shared routines. A static TablaDetalle
 * identifies a retribution within its subject by five key texts, compared in capitals and without
 * trailing blanks. Each call passes key values and row values ordered to match that clause and
 * ColumnasRetribuciones. The grid parts show the payment date rearranged, and the search covers
 * type, date, currency, bank and account. Modifico decides in C++ whether the key changed,
 * following the SQL comparison and padding the grid's numeric codes.
 */
#include "entry/core/FrmCgaRetribucionesDatos.h"

#include "base/Rutinas.h"
#include "entry/core/ColumnasRegistros.h"
#include "entry/core/TablaDetalle.h"

namespace quelnor::retribuciones {

namespace {

// One retribution of the subject: its five key texts follow the subject's values.
const registros::TablaDetalle& Tabla()
{
    // The five ? take Valores(Clave)'s order: type, date, country, account type, account number.
    // rtrim, not trim: leading blanks still count.
    static const registros::TablaDetalle tabla{
        QStringLiteral("R3_Retribuciones"), registros::ColumnasRetribuciones(),
        QStringLiteral(" AND mayusculas(rtrim(TipoRetribucion)) = mayusculas(rtrim(?))"
                       " AND mayusculas(rtrim(FechaPago)) = mayusculas(rtrim(?))"
                       " AND mayusculas(rtrim(PaisDestino)) = mayusculas(rtrim(?))"
                       " AND mayusculas(rtrim(TipoCuenta)) = mayusculas(rtrim(?))"
                       " AND mayusculas(rtrim(NumeroCuenta)) = mayusculas(rtrim(?))")};
    return tabla;
}

std::vector<QVariant> Valores(const Clave& k)
{
    return {k.tipo, k.fecha, k.pais, k.tipoCuenta, k.numeroCuenta};
}

// The row's values in the order of ColumnasRetribuciones.
std::vector<QVariant> Valores(const QString& nif, const Retribucion& r)
{
    // The key fields come from r.clave but sit at their own column positions, between the other
    // values.
    return {nif,
            r.clave.tipo,
            r.clave.fecha,
            r.montoPesos,
            r.tipoMoneda,
            r.montoMonedaOriginal,
            r.impuestoRetenido,
            r.clave.pais,
            r.denominacionEntidad,
            r.clave.tipoCuenta,
            r.clave.numeroCuenta};
}

// A key text as the engine compares it: capitals, without trailing blanks.
QString Comparable(const QString& texto)
{
    // Follows the clause's rtrim: only trailing spaces are dropped, then each character is put in
    // capitals. For example "abc  " gives "ABC".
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
    // Pads a short number to the width: "7" with width 3 gives "007". "1234" stays as it is, being
    // already wider.
    const QString t = codigo.trimmed();
    return EsNumerico(t) && t.size() < ancho ? t.rightJustified(ancho, u'0') : t;
}

// The codes compared as the key shows them ("000"), the texts as the engine compares them.
bool MismaClave(const Clave& nueva, const Clave& actual)
{
    // Only the current key's type and country are padded to three digits, as the grid's "#000"
    // shows them; the other three texts are compared as they are.
    return Comparable(nueva.tipo) == Comparable(Relleno(actual.tipo, 3)) &&
           Comparable(nueva.fecha) == Comparable(actual.fecha) &&
           Comparable(nueva.pais) == Comparable(Relleno(actual.pais, 3)) &&
           Comparable(nueva.tipoCuenta) == Comparable(actual.tipoCuenta) &&
           Comparable(nueva.numeroCuenta) == Comparable(actual.numeroCuenta);
}

}  // namespace

const QString kFormatoGrilla =
    QStringLiteral("|^Tipo Retrib., Ganancia o enriquecimiento pagado |^Fecha de Pago") +
    QStringLiteral(" |>Monto en Pesos|^Tipo de Moneda |>Monto en Moneda Original") +
    QStringLiteral(" |>Impuesto a las Ganancias Retenido|^País de Destino ") +
    QStringLiteral(" |<Denominación Entidad Bancaria ") + QString(30, u' ') +
    QStringLiteral(" |<Tipo de Cuenta ") + QString(30, u' ') +
    QStringLiteral(" |<Número de Cuenta ") + QString(30, u' ');

registros::PartesGrilla PartesGrilla()
{
    // For an eight-character yyyymmdd text, the last two characters, characters 5 and 6 and the
    // first four give dd/mm/yyyy.
    const QString fecha = QStringLiteral(
        "substr(FechaPago, -2, 2) || '/' || substr(FechaPago, 5, 2) || '/' || "
        "substr(FechaPago, 1, 4)");
    auto campo = [](const char* expresion) {
        return registros::CampoGrilla{QString::fromLatin1(expresion), {}, {}};
    };
    auto numero = [](const char* expresion) {
        return registros::CampoGrilla{QString::fromLatin1(expresion), {}, {}, true};
    };
    registros::PartesGrilla p;
    // The date is the only computed field: it carries the alias Fec1 and names its stored column,
    // FechaPago.
    p.campos = {campo("TipoRetribucion"),
                {fecha, QStringLiteral("Fec1"), QStringLiteral("FechaPago")},
                numero("MontoPesos"),
                campo("TipoMoneda"),
                numero("MontoMonedaOriginal"),
                numero("ImpuestoRetenido"),
                campo("PaisDestino"),
                campo("DenominacionEntidad"),
                campo("TipoCuenta"),
                campo("NumeroCuenta")};
    p.tabla = QStringLiteral("R3_Retribuciones");
    p.filtro = registros::FiltroSujeto();
    // The type, the date as the grid shows it, the currency, the bank and the account.
    p.buscable = QStringLiteral("TipoRetribucion || char(10) || ") + fecha +
                 QStringLiteral(" || char(10) || TipoMoneda || char(10) || DenominacionEntidad "
                                "|| char(10) || TipoCuenta || char(10) || NumeroCuenta");
    p.queBusca = QStringLiteral("Tipo, fecha de pago, moneda, entidad bancaria o cuenta");
    return p;
}

QString ConsultaGrilla()
{
    return registros::ConsultaSimple(PartesGrilla());
}

QString ConsultaTipos()
{
    return QStringLiteral(
        "SELECT Codigo, mayusculas(Descripcion) AS Deno FROM tblTipoRetribucion ORDER BY Codigo");
}

QString ConsultaMonedas()
{
    return QStringLiteral(
        "SELECT Codigo, mayusculas(Descripcion) AS Deno FROM tblTipoMoneda ORDER BY Codigo");
}

QString ConsultaPaises()
{
    // Pads country codes to three digits, the width Relleno gives the current key's country.
    return QStringLiteral(
        "SELECT printf('%03d', Codigo) AS Cdgo, mayusculas(Descripcion) AS Deno FROM tblPais "
        "ORDER BY Codigo");
}

Resultado Agrego(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                 const Retribucion& retribucion)
{
    // The key values for the duplicate check, then the full row in column order.
    return registros::Agrego(base, Tabla(), ctx, nif, Valores(retribucion.clave),
                             Valores(nif, retribucion));
}

Resultado Modifico(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                   const Retribucion& retribucion, const Clave& actual)
{
    // A key that differs by MismaClave asks for the duplicate check. Valores(actual) locates the
    // row being rewritten.
    return registros::Modifico(base, Tabla(), ctx, nif, !MismaClave(retribucion.clave, actual),
                               Valores(retribucion.clave), Valores(actual),
                               Valores(nif, retribucion));
}

void Elimino(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
             const Clave& clave)
{
    registros::Elimino(base, Tabla(), ctx, nif, Valores(clave));
}

void EliminoTodas(db::Database& base, const ContextoEjecucion& ctx, const QString& nif)
{
    // The subject filter alone selects the rows: no key values are passed.
    registros::EliminoTodas(base, Tabla(), ctx, nif);
}

}  // namespace quelnor::retribuciones
