/*
 * Builds the active declaration's generation state from the Cabecera row's FechaGeneracion and,
 * when there is one, the filed version of the active sequence, and turns that state into the
 * summary line and the confirmation question. LeoEstadoGeneracion fills the struct; the two text
 * functions only read it, and both use Cuando for the date, time and verification number part.
 */
#include "generation/core/EstadoGeneracion.h"

#include "generation/core/VersionesPresentadas.h"

namespace quelnor::generacion {

EstadoGeneracion LeoEstadoGeneracion(db::Database& local, const ContextoEjecucion& ctx)
{
    EstadoGeneracion e;
    const QVariant fecha = local.scalar(
        QStringLiteral("SELECT FechaGeneracion FROM Cabecera WHERE ") +
            ContextoEjecucion::FiltroDeclaracion(),
        {ctx.CuitContribuyente, ctx.PeriodoActivo.toDouble()});
    const QString f = fecha.toString().trimmed();
    // An empty or all-zero date means the declaration was never generated, and every other field
    // stays at its default.
    e.generada = !f.isEmpty() && f != QStringLiteral("00000000");
    if (!e.generada)
        return e;
    // A yyyymmdd value is reordered to dd/mm/yyyy; a value of any other length is shown as stored.
    e.fecha = f.size() == 8 ? f.mid(6, 2) + u'/' + f.mid(4, 2) + u'/' + f.left(4) : f;
    // The filed version of that generation, when there is one of this sequence.
    const auto v =
        VersionDe(local, ctx.CuitContribuyente, ctx.PeriodoActivo, ctx.SecuenciaActiva);
    if (v) {
        const QString& fh = v->fechaHora;  // yyyy-mm-dd hh:mm:ss
        // The filed version's timestamp replaces the header's date: characters 8-9, 5-6 and 0-3 of
        // yyyy-mm-dd give dd/mm/yyyy, and everything from character 11 on is the time.
        e.fecha = fh.mid(8, 2) + u'/' + fh.mid(5, 2) + u'/' + fh.left(4);
        e.hora = fh.mid(11);
        e.nroVerificador = v->nroVerificador;
        e.entregada = v->entregada;
        // UltimaEntregada is consulted only when this version is not known to be delivered,
        // because the || stops at a true first operand.
        e.algunaEntregada =
            v->entregada.value_or(false) ||
            UltimaEntregada(local, ctx.CuitContribuyente, ctx.PeriodoActivo, ctx.SecuenciaActiva)
                .has_value();
    }
    return e;
}

namespace {

QString Cuando(const EstadoGeneracion& e)
{
    QString t = QStringLiteral("el ") + e.fecha;
    if (!e.hora.isEmpty())
        t += QStringLiteral(" a las ") + e.hora;
    if (!e.nroVerificador.isEmpty())
        t += QStringLiteral(", N° Verificador ") + e.nroVerificador;
    return t;
}

}  // namespace

QString TextoEstadoGeneracion(const EstadoGeneracion& e)
{
    if (!e.generada)
        return QStringLiteral("Sin generar");
    QString t = QStringLiteral("Generada ") + Cuando(e);
    if (e.entregada.has_value())
        t += *e.entregada ? QStringLiteral(", entregada") : QStringLiteral(", no entregada");
    // Added when the last generation is undelivered or of unknown state but an earlier one was
    // delivered.
    if (!e.entregada.value_or(false) && e.algunaEntregada)
        t += QStringLiteral(" (una generación anterior fue entregada)");
    return t;
}

QString PreguntaGenerarDeNuevo(const EstadoGeneracion& e)
{
    QString t = QStringLiteral("Esta declaración ya fue generada ") + Cuando(e);
    if (e.entregada.has_value())
        t += *e.entregada ? QStringLiteral(" y entregada") : QStringLiteral(" y no fue entregada");
    t += QStringLiteral(
        ".\r\nSi la genera nuevamente, la nueva presentación tendrá otro N° Verificador.\r\n"
        "¿Desea generarla nuevamente?");
    return t;
}

}  // namespace quelnor::generacion
