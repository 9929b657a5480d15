/*
 * Fits the placements screen onto the shared detail-table routines of TablaDetalle. A static
 * TablaDetalle names R4_Colocaciones, its columns and the extra WHERE clause that finds a
 * placement within its subject by kind and key. Each public call passes it on, with the key values
 * in the clause's order and the row values in column order. The grid's parts supply the shown
 * expressions, the search text and the subject filter, and ConsultaGrilla builds the query from
 * them. Modifico normalizes the current kind before deciding whether the key changes.
 */
#include "entry/core/FrmCgaColocacionesDatos.h"

#include "entry/core/ColumnasRegistros.h"
#include "entry/core/TablaDetalle.h"

namespace quelnor::colocaciones {

namespace {

// A two-digit code column as the grid shows it ("#00").
QString DosDigitos(const char* columna)
{
    // Adds two zeros before the trimmed code and keeps the last two characters: "5" gives "005",
    // then "05"; "12" stays "12".
    return QStringLiteral("substr('00' || rtrim(%1), -2, 2)").arg(QString::fromLatin1(columna));
}

// One placement of the subject: its kind (two digits) and its key follow the subject's values.
const registros::TablaDetalle& Tabla()
{
    // The clause's two ? are bound from Valores(Clave), kind first and key second. The key matches
    // with surrounding blanks ignored and both sides passed through mayusculas.
    static const registros::TablaDetalle tabla{
        QStringLiteral("R4_Colocaciones"), registros::ColumnasColocaciones(),
        QStringLiteral(" AND ") + DosDigitos("TipoInversion") +
            QStringLiteral(" = ? AND mayusculas(trim(ClaveIdentificacionInversion)) = mayusculas(trim(?))")};
    return tabla;
}

std::vector<QVariant> Valores(const Clave& k)
{
    // In the order of the two ? of Tabla()'s extra clause.
    return {k.tipo, k.clave};
}

// The row's values in the order of ColumnasColocaciones.
std::vector<QVariant> Valores(const QString& nif, const Colocacion& c)
{
    // NIF first, then the placement's fields, one per column of ColumnasColocaciones.
    return {nif,          c.tipo,       c.descripcion,     c.detalle,         c.clave,
            c.valorFinal, c.valorRenta, c.valorDividendos, c.valorOtrasRentas};
}

}  // namespace

const QString kFormatoGrilla =
    QStringLiteral("|^Tipo Inversión o Cuenta |<Descripción ") + QString(30, u' ') +
    QStringLiteral(" |<Detalle ") + QString(30, u' ') +
    QStringLiteral(" |<Clave de Identificación de la Inversión |>Valor Final |>Valor Renta ") +
    QStringLiteral(" |>Valor Dividendos|>Valor Otras Rentas ");

registros::PartesGrilla PartesGrilla()
{
    // A text field: the expression and, for a computed one, its alias.
    auto campo = [](const QString& expresion, const char* alias = nullptr) {
        return registros::CampoGrilla{expresion, alias ? QString::fromLatin1(alias) : QString(),
                                      {}};
    };
    registros::PartesGrilla p;
    p.campos = {campo(DosDigitos("TipoInversion"), "Tinv"),
                campo(DosDigitos("DescripcionTenencia"), "DescT"),
                campo(QStringLiteral("DetalleOtrosActivos")),
                campo(QStringLiteral("ClaveIdentificacionInversion")),
                {QStringLiteral("ValorFinal"), {}, {}, true},
                {QStringLiteral("ValorRenta"), {}, {}, true},
                {QStringLiteral("ValorDividendos"), {}, {}, true},
                {QStringLiteral("ValorOtrasRentas"), {}, {}, true}};
    p.tabla = QStringLiteral("R4_Colocaciones");
    p.filtro = registros::FiltroSujeto();
    // The kind and the description as the grid shows them (two digits), the detail and the key.
    p.buscable = DosDigitos("TipoInversion") + QStringLiteral(" || char(10) || ") +
                 DosDigitos("DescripcionTenencia") +
                 QStringLiteral(" || char(10) || DetalleOtrosActivos || char(10) || "
                                "ClaveIdentificacionInversion");
    p.queBusca = QStringLiteral("Tipo, descripción, detalle o clave de identificación");
    return p;
}

QString ConsultaGrilla()
{
    return registros::ConsultaSimple(PartesGrilla());
}

QString ConsultaTipos()
{
    // printf('%02d') pads the code the way DosDigitos shows the stored kind, so 3 becomes "03" in
    // both the combo and the grid.
    return QStringLiteral(
        "SELECT printf('%02d', Codigo) AS Cdgo, mayusculas(Descripcion) AS Deno "
        "FROM tblTipoInversion_Cuenta ORDER BY Codigo");
}

QString ConsultaDescripciones()
{
    return QStringLiteral(
        "SELECT printf('%02d', Codigo) AS Cdgo, mayusculas(Descripcion) AS Deno "
        "FROM tblDescripcion_Tenencia ORDER BY Codigo");
}

Resultado Agrego(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                 const Colocacion& colocacion)
{
    return registros::Agrego(base, Tabla(), ctx, nif, {colocacion.tipo, colocacion.clave},
                             Valores(nif, colocacion));
}

Resultado Modifico(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                   const Colocacion& colocacion, const Clave& actual)
{
    // The kind as the grid shows it; the keys apart from letter case.
    const Clave anterior{actual.tipo.rightJustified(2, u'0'), actual.clave};
    // Only a real change of kind, or of key apart from letter case, makes registros::Modifico
    // check for a duplicate.
    const bool cambia =
        anterior.tipo != colocacion.tipo || anterior.clave.toUpper() != colocacion.clave.toUpper();
    // The new key is used for the duplicate check, the old key finds the row, and then the full
    // row values follow.
    return registros::Modifico(base, Tabla(), ctx, nif, cambia, {colocacion.tipo, colocacion.clave},
                               Valores(anterior), Valores(nif, colocacion));
}

void Elimino(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
             const Clave& clave)
{
    registros::Elimino(base, Tabla(), ctx, nif, Valores(clave));
}

void EliminoTodas(db::Database& base, const ContextoEjecucion& ctx, const QString& nif)
{
    // The key clause is not used here: the subject filter alone selects the rows.
    registros::EliminoTodas(base, Tabla(), ctx, nif);
}

}  // namespace quelnor::colocaciones
