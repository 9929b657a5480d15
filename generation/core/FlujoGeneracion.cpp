/*
 * Drives one generation of the active declaration: selecting it into the run context, running the
 * checks, writing the presentation file and, when a destination is given, delivering the
 * submission file. ActivoDeclaracion must succeed first, since GeneroDeclaracion reads
 * PeriodoActivo, SecuenciaActiva and SinMovimientosActivo from the context. Database errors raised
 * by the reads here come back as a message in the result.
 */
#include "generation/core/FlujoGeneracion.h"

#include "generation/core/Entrega.h"
#include "generation/core/Soporte.h"
#include "generation/core/VersionesPresentadas.h"

#include <QDir>
#include <QTemporaryFile>

namespace quelnor::generacion {

std::optional<QString> ActivoDeclaracion(ContextoEjecucion& ctx, db::Database& local,
                                         const QString& periodo)
{
    bool ok = false;
    const int valor = periodo.toInt(&ok);
    // The period must be six characters forming a positive number; it is then bound to the filter
    // as a number.
    if (periodo.size() != 6 || !ok || valor <= 0)
        return QStringLiteral("El período \"%1\" no es válido: debe ser AAAAMM.").arg(periodo);
    try {
        db::Statement st =
            local.prepare(QStringLiteral("SELECT Secuencia, SinMovimientos FROM Cabecera WHERE ") +
                          ContextoEjecucion::FiltroDeclaracion());
        st.bindAll({ctx.CuitContribuyente, double(valor)});
        if (!st.next()) {
            return QStringLiteral("No existe una declaración del período %1 para la C.U.I.T. %2.")
                .arg(FormatoPeriodo(periodo), FormatoCuit(ctx.CuitContribuyente));
        }
        // The context changes only after the declaration's row is found, so a failed call leaves
        // the previous selection active.
        ctx.PeriodoActivo = periodo;
        // The stored sequence is normalized to two digits: a stored 1 becomes 01.
        ctx.SecuenciaActiva =
            QStringLiteral("%1").arg(st.text(0).trimmed().toInt(), 2, 10, QLatin1Char('0'));
        ctx.SinMovimientosActivo = st.text(1);
    } catch (const db::DbError& e) {
        return e.message();
    }
    return std::nullopt;
}

ResultadoGeneracion GeneroDeclaracion(ContextoEjecucion& ctx, db::Database& local,
                                      const PedidoGeneracion& pedido)
{
    using Estado = ResultadoGeneracion::Estado;
    ResultadoGeneracion r;

    // The checks write the detail records as they read the tables, into a work file beside
    // the presentation; the presentation file is then made from it without reading the
    // tables again. Without a work file the writer reads them itself.
    QTemporaryFile detalle(
        QDir(ctx.CarpetaPrograma).filePath(QStringLiteral("presentacion-XXXXXX.tmp")));
    OpcionesPresentacion opciones = pedido.presentacion;
    // Only a declaration with movements is checked; one without passes r.cantidades as
    // default-constructed and no work file.
    if (ctx.SinMovimientosActivo == QStringLiteral("N")) {
        SalidaDetalle salida;
        // If the work file cannot be opened, the checks run without a detail output and the writer
        // later reads the tables itself.
        if (detalle.open())
            salida.destino = &detalle;
        const ResultadoControl c =
            ControloGeneracion(ctx, local, pedido.continuoSinColocaciones, &salida);
        if (!c.errorMotor.isEmpty()) {
            r.error = c.errorMotor;
            return r;
        }
        r.cantidades = c.cantidades;
        if (!c.aprobado) {
            try {
                r.hallazgos = LeoHallazgos(local);
            } catch (const db::DbError& e) {
                r.error = e.message();
                return r;
            }
            r.estado = Estado::Hallazgos;
            return r;
        }
        if (!salida.rechazo.isEmpty()) {
            r.error = salida.rechazo;
            return r;
        }
        // The work file stands in for the tables only when it was written without error and
        // flushed; otherwise the writer reads the tables.
        if (salida.destino && salida.error.isEmpty() && detalle.flush())
        {
            opciones.archivoDetalle = detalle.fileName();
            opciones.totalesDetalle = salida.totales;
        }
    }

    const ResultadoPresentacion p = GeneroPresentacion(ctx, local, r.cantidades, opciones);
    // The work file is removed whatever the presentation's outcome, once the presentation has been
    // made from it.
    if (detalle.isOpen())
        detalle.remove();
    if (!p.ok) {
        r.error = p.error;
        return r;
    }
    r.archivoPresentacion = p.ruta;

    // Without a destination the generation ends here, after the optional form callback, which can
    // still turn it into a failure.
    if (pedido.destino.isEmpty()) {
        QString error;
        if (pedido.formulario && !pedido.formulario(p.ruta, &error)) {
            r.error = error;
            return r;
        }
        r.estado = Estado::Generada;
        return r;
    }

    PedidoEntrega entrega;
    entrega.archivoPresentacion = p.ruta;
    entrega.destino = ConSeparador(QDir(pedido.destino).absolutePath());
    entrega.formulario = pedido.formulario;
    const ResultadoEntrega e = EntregoSoporte(ctx, entrega);
    r.archivoSoporte = e.archivoSoporte;
    // The submission file reached the destination: the filed version was delivered.
    if (!e.archivoSoporte.isEmpty() && p.idVersion > 0) {
        try {
            MarcoEntregada(local, p.idVersion);
        } catch (const db::DbError& falla) {
            r.error = falla.message();
            return r;
        }
    }
    if (e.estado != ResultadoEntrega::Estado::Entregada) {
        r.error = e.mensaje;
        return r;
    }
    r.estado = Estado::Generada;
    return r;
}

}  // namespace quelnor::generacion
