/*
 * Builds and runs the SQL for the subjects screen over R2_Sujetos, each statement narrowed by the
 * declaration's filter and bound to ctx.ParametrosDeclaracion() followed by any extra values in
 * placeholder order. Agrego and Modifico open a transaction, ask HayOtro whether another subject
 * has the NIF, then write the row with the column names of Columnas() paired by position with
 * Valores(Sujeto). Modifico also finds the row by rowid first and, when the NIF really changes,
 * carries it over to the detail tables. Deletes run placements, retributions, then subjects. The
 * optional paso is set before each step, so a thrown error leaves the step reached.
 */
#include "entry/core/FrmCgaSujetosDatos.h"

#include "db/ClaveNif.h"
#include "entry/core/ColumnasRegistros.h"

#include <QStringList>

#include <vector>

namespace quelnor::sujetos {

namespace {

// The rows of the subject with a NIF, or of another subject with the same NIF: one rule
// for both (db/ClaveNif.h).
const QString kMismoNif =
    QStringLiteral(" AND %1 = %2").arg(db::ClaveNifSql(u"NIF"), db::ClaveNifSql(u"?"));

// The declaration's condition with its WHERE; callers append " AND ..." conditions such as
// kMismoNif after it, so the declaration's placeholders always come first.
QString Filtro()
{
    return QStringLiteral(" WHERE ") + ContextoEjecucion::FiltroDeclaracion();
}

// The declaration's values followed by `extra`.
std::vector<QVariant> Valores(const ContextoEjecucion& ctx, std::initializer_list<QVariant> extra)
{
    // Declaration values first because the filter's placeholders come first in every statement;
    // `extra` then fills kMismoNif's ? and any later ones.
    std::vector<QVariant> v = ctx.ParametrosDeclaracion();
    v.insert(v.end(), extra.begin(), extra.end());
    return v;
}

void Ejecuto(db::Database& base, const QString& sql, const std::vector<QVariant>& valores)
{
    db::Statement st = base.prepare(sql);
    st.bindAll(valores);
    st.exec();
}

// Whether a subject other than the one with NIF `propio` (none when null) has `nif`.
bool HayOtro(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
             const QString& propio = QString())
{
    // Parameters follow the text: declaration values, `nif` for kMismoNif, then `propio` for the
    // NOT condition when it is added.
    QString sql = QStringLiteral("SELECT 1 FROM R2_Sujetos") + Filtro() + kMismoNif;
    std::vector<QVariant> valores = Valores(ctx, {nif});
    if (!propio.isNull()) {
        sql += QStringLiteral(" AND NOT (%1 = %2)")
                   .arg(db::ClaveNifSql(u"NIF"), db::ClaveNifSql(u"?"));
        valores.push_back(propio);
    }
    // Only existence matters: next() is true on the first row found, so one is enough.
    db::Statement st = base.prepare(sql + QStringLiteral(" LIMIT 1"));
    st.bindAll(valores);
    return st.next();
}

// The record's columns after CUIT and Periodo, in the order of Valores(sujeto).
const QStringList& Columnas()
{
    // These names must stay in the same order as Valores(const Sujeto&): Agrego and Modifico pair
    // names and values only by position.
    return registros::ColumnasSujetos();
}

// Same order as Columnas(); a field added here needs its column at the same place there.
std::vector<QVariant> Valores(const Sujeto& s)
{
    return {s.tipoPersona,
            s.nif,
            s.apynRsoc,
            s.tipoDocEnt,
            s.nroDocDescripcion,
            s.paisExpidio,
            s.nacionalidad,
            s.paisResidencia,
            s.estadoProvincia,
            s.ciudadLocalidad,
            s.direccion,
            s.lugarNacimientoConstitucion,
            s.fechaNacimientoConstitucion,
            s.residenciaTributaria,
            s.cdi,
            s.cuitRepresentante,
            s.apynRepresentante};
}

// `paso` is optional (null by default): then nothing is recorded.
void Marco(int* paso, int valor)
{
    if (paso)
        *paso = valor;
}

}  // namespace

// Seventeen headings after the blank fixed column, in the order of PartesGrilla's fields.
const QString kFormatoGrilla =
    QStringLiteral(
        " |^TipoPersona |^Número de Identificación Tributaria en el país de Residencia "
        "(NIF) ") +
    QStringLiteral(
        " |Apellido y Nombre o Denominación o Razón Social  |^Tipo Documento/Tipo "
        "Entidad |^Número Documento/Descripción ") +
    QStringLiteral(
        " |^País que lo Expidió |^Nacionalidad Actual |^Lugar de Nacimiento/Lugar de "
        "Constitución |^Fecha de Nacimiento/Fecha de Constitución ") +
    QStringLiteral(
        " |^País Residencia |Estado/Provincia/Departamento |Ciudad/Localidad  "
        "|Dirección(Calle/Número de Puerta/Piso/Dpto) ") +
    QStringLiteral(" |^Residencia Tributaria |^Clave de Identificación (CDI) ") +
    QStringLiteral(" |^CUIT del Representante Legal |Apellido y Nombre del Representante Legal ");

registros::PartesGrilla PartesGrilla()
{
    // Rearranges the stored yyyymmdd for display: for "19750412", the last two characters "12",
    // characters 5-6 "04" and the first four "1975" give "12/04/1975".
    const QString fecha = QStringLiteral(
        "substr(FechaNacimiento_Constitucion, -2, 2) || '/' || "
        "substr(FechaNacimiento_Constitucion, 5, 2) || '/' || "
        "substr(FechaNacimiento_Constitucion, 1, 4)");
    // A text column with no alias and no sort expression: ExpresionClave sorts it by
    // plegado(expression).
    auto campo = [](const char* expresion) {
        return registros::CampoGrilla{QString::fromLatin1(expresion), {}, {}};
    };
    // Marks the column numeric, so ExpresionClave sorts it by the raw expression, not its plegado
    // text.
    auto numero = [](const char* expresion, const char* alias = nullptr) {
        return registros::CampoGrilla{QString::fromLatin1(expresion),
                                      alias ? QString::fromLatin1(alias) : QString(), {}, true};
    };
    registros::PartesGrilla p;
    // The date field gets its own sort expression, the stored column, so it sorts as yyyymmdd
    // rather than by the dd/mm/yyyy text shown.
    p.campos = {numero("TipoPersona"),
                campo("NIF"),
                campo("ApynRsoc"),
                campo("TipoDoc_Ent"),
                campo("NroDoc_Descripcion"),
                campo("PaisExpidio"),
                campo("Nacionalidad"),
                campo("LugarNacimiento_Constitucion"),
                {fecha, QStringLiteral("Fec1"), QStringLiteral("FechaNacimiento_Constitucion")},
                campo("PaisResidencia"),
                campo("EstadoProvincia"),
                campo("CiudadLocalidad"),
                campo("Direccion"),
                campo("ResidenciaTributaria"),
                // A zero CDI or representative's CUIT means "none": an empty cell, as the
                // entry fields show it (an imported CDI comes as "00000000000", a typed one
                // as "0").
                {QStringLiteral("CASE WHEN trim(CDI, ' 0') = '' THEN NULL ELSE CDI END"),
                 QStringLiteral("CDI"), {}},
                numero("NULLIF(CUITRepresentante, 0)", "CUITRepresentante"),
                campo("ApynRepresentante")};
    p.tabla = QStringLiteral("R2_Sujetos");
    p.filtro = Filtro();
    // NIF and name are searched as one text, separated by a line break.
    p.buscable = QStringLiteral("NIF || char(10) || ApynRsoc");
    p.queBusca = QStringLiteral("NIF, apellido y nombre o razón social");
    return p;
}

QString ConsultaGrilla()
{
    // The field list over R2_Sujetos with only the declaration's filter, ordered by rowid, so its
    // only parameters are the declaration's values.
    return registros::ConsultaSimple(PartesGrilla());
}

Resultado Agrego(db::Database& base, const ContextoEjecucion& ctx, const Sujeto& sujeto, int* paso)
{
    // The duplicate check and the insert run in the same transaction; the Duplicado return leaves
    // it without commit().
    db::Transaction tx(base);
    Marco(paso, kPasoDuplicado);
    if (HayOtro(base, ctx, sujeto.nif))
        return Resultado::Duplicado;

    Marco(paso, kPasoGrabacion);
    QStringList marcas;
    // Two more markers than columns, for CUIT and Periodo: with 17 columns, 19 markers.
    for (qsizetype i = 0; i < Columnas().size() + 2; ++i)
        marcas << QStringLiteral("?");
    const QString sql =
        QStringLiteral("INSERT INTO R2_Sujetos (CUIT, Periodo, %1) VALUES (%2)")
            .arg(Columnas().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    std::vector<QVariant> valores = ctx.ParametrosDeclaracion();
    for (QVariant& v : Valores(sujeto))
        valores.push_back(std::move(v));
    Ejecuto(base, sql, valores);
    tx.commit();
    return Resultado::Grabado;
}

Resultado Modifico(db::Database& base, const ContextoEjecucion& ctx, const Sujeto& sujeto,
                   const QString& nifActual, int* paso)
{
    db::Transaction tx(base);
    // Compared through ClaveNif: "ab123 " changed to "AB123" gives cambiaNif false, so there is no
    // duplicate check and no carry-over, as the detail rows already match under the same rule.
    const bool cambiaNif = db::ClaveNif(nifActual) != db::ClaveNif(sujeto.nif);
    if (cambiaNif) {
        Marco(paso, kPasoDuplicado);
        if (HayOtro(base, ctx, sujeto.nif, nifActual))
            return Resultado::Duplicado;
    }

    // The subject's own row, by the NIF the grid shows.
    Marco(paso, kPasoBusqueda);
    // Of several rows matching nifActual, the oldest by rowid is the one rewritten.
    db::Statement busco = base.prepare(QStringLiteral("SELECT rowid FROM R2_Sujetos") + Filtro() +
                                       kMismoNif + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    busco.bindAll(Valores(ctx, {nifActual}));
    if (!busco.next())
        return Resultado::Inexistente;
    const qint64 fila = busco.value(0).toLongLong();
    // The lookup statement is replaced by an empty one, so it is done with before the table is
    // written.
    busco = db::Statement();

    Marco(paso, kPasoGrabacion);
    QStringList asignaciones;
    for (const QString& c : Columnas())
        asignaciones << c + QStringLiteral(" = ?");
    // Values in Columnas() order, then the rowid for the WHERE; CUIT and Periodo are not set, and
    // updating in place keeps the row's rowid, hence its place in the grid.
    std::vector<QVariant> valores = Valores(sujeto);
    valores.push_back(fila);
    Ejecuto(base,
            QStringLiteral("UPDATE R2_Sujetos SET %1 WHERE rowid = ?")
                .arg(asignaciones.join(QStringLiteral(", "))),
            valores);

    if (cambiaNif) {
        Marco(paso, kPasoArrastre);
        for (const char* tabla : {"R3_Retribuciones", "R4_Colocaciones"}) {
            // The new NIF goes first for SET NIF = ?, then the filter's declaration values and
            // nifActual for kMismoNif.
            std::vector<QVariant> v{sujeto.nif};
            for (QVariant& x : Valores(ctx, {nifActual}))
                v.push_back(std::move(x));
            Ejecuto(base,
                    QStringLiteral("UPDATE %1 SET NIF = ?").arg(QString::fromLatin1(tabla)) +
                        Filtro() + kMismoNif,
                    v);
        }
    }
    tx.commit();
    return Resultado::Grabado;
}

void Elimino(db::Database& base, const ContextoEjecucion& ctx, const QString& nif)
{
    db::Transaction tx(base);
    // Detail tables go first and the subject last, all in one transaction; each statement binds
    // the same values.
    for (const char* tabla : {"R4_Colocaciones", "R3_Retribuciones", "R2_Sujetos"})
        Ejecuto(
            base,
            QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabla)) + Filtro() + kMismoNif,
            Valores(ctx, {nif}));
    tx.commit();
}

void EliminoTodos(db::Database& base, const ContextoEjecucion& ctx)
{
    db::Transaction tx(base);
    // No NIF condition: every row of the declaration in the three tables goes.
    for (const char* tabla : {"R4_Colocaciones", "R3_Retribuciones", "R2_Sujetos"})
        Ejecuto(base, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabla)) + Filtro(),
                ctx.ParametrosDeclaracion());
    tx.commit();
}

}  // namespace quelnor::sujetos
