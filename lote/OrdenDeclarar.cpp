/*
 * Runs the batch order declarar. Declaro checks the period and the optional sequence, then applies
 * the period screen's entry rules against today's date before any database is opened. It then
 * fills the context with the new period, sequence and movements flag, and DecidoAlta judges these
 * against any existing header. Only after that decision is the header written, with the delete
 * answer taken from --eliminar-datos.
 */
#include "lote/OrdenDeclarar.h"

#include "base/Reloj.h"
#include "periods/core/Cabeceras.h"

namespace quelnor::lote {

namespace {

int Declaro(const Linea& linea, Entorno& entorno, QTextStream&, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    // Without --secuencia the sequence stays 0, the original declaration.
    int secuencia = 0;
    if (linea.tiene("--secuencia")) {
        const QString texto = linea.valor("--secuencia");
        if (!SecuenciaValida(texto, errores))
            return kFalla;
        secuencia = texto.toInt();
    }
    // The period text is AAAAMM, so for 202403 the month is 03 and the year is 2024.
    const QString mes = periodo.right(2);
    const QString anio = periodo.left(4);
    // A refusal here returns kRechazado before the databases are opened.
    if (auto r = periodos::ControloAlta(mes, anio, secuencia, Reloj::hoy())) {
        errores << r->mensaje << Qt::endl;
        return kRechazado;
    }
    if (!AbroBases(entorno, errores))
        return kFalla;

    ContextoEjecucion& ctx = entorno.contexto;
    ctx.PeriodoActivo = periodos::ArmoPeriodo(anio, mes);
    ctx.SecuenciaActiva = periodos::TextoSecuencia(secuencia);
    // The context holds the values GraboCabecera writes, so it is set before the existing header
    // is read.
    ctx.SinMovimientosActivo =
        linea.tiene("--sin-movimientos") ? QStringLiteral("S") : QStringLiteral("N");
    try {
        db::Database& local = entorno.bases.local;
        const auto existente =
            periodos::LeoCabecera(local, ctx.CuitContribuyente, ctx.PeriodoActivo);
        const periodos::Decision d = periodos::DecidoAlta(existente, ctx.SecuenciaActiva);
        if (d.rechazo()) {
            errores << d.mensaje << Qt::endl;
            return kRechazado;
        }
        // The question is asked only when the decision calls for it. Otherwise nothing is deleted,
        // whatever the option says.
        const bool borrar = d.preguntaBorrar && Respondo(errores, periodos::kPreguntaBorrar,
                                                         linea.tiene("--eliminar-datos"));
        periodos::GraboCabecera(local, ctx.CuitContribuyente, ctx.PeriodoActivo,
                                ctx.SecuenciaActiva, ctx.SinMovimientosActivo, borrar);
    } catch (const db::DbError& e) {
        return FallaBase(e, errores);
    }
    return kHecho;
}

}  // namespace

const OrdenLote& OrdenDeclarar()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("declarar"),
        .admite = {QStringLiteral("--periodo"), QStringLiteral("--secuencia"),
                   QStringLiteral("--sin-movimientos"), QStringLiteral("--eliminar-datos")},
        .requiere = {QStringLiteral("--periodo")},
        .descripcion = {QStringLiteral("Agrega o sobrescribe la cabecera de la declaración del "
                                       "período con las reglas de la pantalla de períodos.")},
        .notas = {QStringLiteral("--eliminar-datos")},
        .propias = {{QStringLiteral("--sin-movimientos"), QString(),
                     QStringLiteral("declara el período sin movimientos (sin ella, con "
                                    "movimientos).")},
                    {QStringLiteral("--eliminar-datos"), QString(),
                     QStringLiteral("responde Sí a la pregunta de eliminar los datos cargados del "
                                    "período (sin ella, No).")}},
        .iniciada = Declaro,
    };
    return orden;
}

}  // namespace quelnor::lote
