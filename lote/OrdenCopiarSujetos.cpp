/*
 * Runs the batch order copiar-sujetos. CopioSujetos validates the options and opens the databases.
 * CopioSujetosLote then makes the destination period the active declaration, builds a rule engine
 * over the reference tables and hands a copy request to periods::CopioSujetos. The shared
 * ContextoEjecucion carries the destination's period, sequence and movements flag to the engine,
 * so it must be filled before the engine is built. The result's state picks the exit status, and a
 * finished copy with refused subjects still prints its summary.
 */
#include "lote/OrdenCopiarSujetos.h"

#include "base/ExcepcionesSistema.h"
#include "base/Reloj.h"
#include "periods/core/Cabeceras.h"
#include "periods/core/CopiaSujetos.h"
#include "validation/MotorValidacion.h"

#include <memory>

namespace quelnor::lote {

namespace {

// The parsed options of one run. `conSecuencia` records whether --secuencia-desde appeared, so an
// absent option is told apart from its text.
struct PedidoCopiarSujetos {
    QString periodo;         // --periodo
    QString desde;           // --desde
    QString secuenciaDesde;  // --secuencia-desde; empty when not given
    bool conSecuencia = false;
};

// The copy on the open databases; `contexto` gets the destination as its active declaration.
int CopioSujetosLote(const PedidoCopiarSujetos& pedido, ContextoEjecucion& contexto,
                     db::Bases& bases, QTextStream& salida, QTextStream& errores)
{
    // The period is set even when no header exists; the sequence and movements flag are
    // overwritten only when a header is found.
    contexto.PeriodoActivo = pedido.periodo;
    try {
        // The rule engine reads the active declaration from the context.
        if (const auto cabecera =
                periodos::LeoCabecera(bases.local, contexto.CuitContribuyente, pedido.periodo)) {
            contexto.SecuenciaActiva = cabecera->secuencia;
            contexto.SinMovimientosActivo = cabecera->sinMovimientos;
        }
    } catch (const db::DbError& e) {
        return FallaBase(e, errores);
    }

    // Declared before the engine so it outlives it. Without a suite folder it stays null, and the
    // engine gets a null pointer.
    std::unique_ptr<ExcepcionesSistema> excepciones;
    if (!contexto.CarpetaSuite.isEmpty())
        excepciones =
            std::make_unique<ExcepcionesSistema>(contexto.CarpetaSuite, contexto.ClaveBaseDatos);
    MotorValidacion motor(bases.tablas, contexto, Reloj::hoy(), excepciones.get());

    // Without --secuencia-desde only the origin period is set, and the copy routine chooses the
    // source sequence.
    periodos::PedidoCopia copia;
    copia.periodoOrigen = pedido.desde;
    if (pedido.conSecuencia)
        copia.secuenciaOrigen = periodos::TextoSecuencia(pedido.secuenciaDesde.toInt());
    const periodos::ResultadoCopia r = periodos::CopioSujetos(bases.local, contexto, motor, copia);

    using Estado = periodos::ResultadoCopia::Estado;
    // Rechazada maps to kRechazado and Falla to kFalla. Both print the message and skip the
    // summary.
    switch (r.estado) {
    case Estado::Rechazada:
        errores << r.mensaje << Qt::endl;
        return kRechazado;
    case Estado::Falla:
        errores << r.mensaje << Qt::endl;
        return kFalla;
    case Estado::Hecha:
        break;
    }
    salida << r.Resumen() << u'\n';
    salida.flush();
    // Refused subjects do not undo the copied ones: the summary is already on `salida`. For
    // example, 5 copied and 2 refused still prints the summary, then ends with kRechazado.
    if (r.rechazados > 0) {
        errores << QStringLiteral(
                       "%1 sujetos no se copiaron por errores; la orden errores los "
                       "lista.")
                       .arg(r.rechazados)
                << Qt::endl;
        return kRechazado;
    }
    return kHecho;
}

int CopioSujetos(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    const PedidoCopiarSujetos pedido{linea.valor("--periodo"), linea.valor("--desde"),
                                     linea.valor("--secuencia-desde"),
                                     linea.tiene("--secuencia-desde")};
    if (!PeriodoValido(pedido.periodo, errores) || !PeriodoValido(pedido.desde, errores) ||
        (pedido.conSecuencia && !SecuenciaValida(pedido.secuenciaDesde, errores)))
        return kFalla;
    if (!AbroBases(entorno, errores))
        return kFalla;
    return CopioSujetosLote(pedido, entorno.contexto, entorno.bases, salida, errores);
}

}  // namespace

const OrdenLote& OrdenCopiarSujetos()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("copiar-sujetos"),
        .admite = {QStringLiteral("--periodo"), QStringLiteral("--desde"),
                   QStringLiteral("--secuencia-desde")},
        .requiere = {QStringLiteral("--periodo"), QStringLiteral("--desde")},
        .descripcion = {QStringLiteral("Copia a la declaración del período los sujetos de la de "
                                       "--desde (sin retribuciones ni colocaciones); omite los "
                                       "que"),
                        QStringLiteral("ya están, deja en la lista de errores los que no pasan los "
                                       "controles y escribe \"copiados N, existentes N, "
                                       "rechazados N\".")},
        .propias = {{QStringLiteral("--desde"), QStringLiteral("AAAAMM"),
                     QStringLiteral("el período de la declaración de la que se copian los "
                                    "sujetos.")},
                    {QStringLiteral("--secuencia-desde"), QStringLiteral("NN"),
                     QStringLiteral("la secuencia de esa declaración; por omisión, la que tiene "
                                    "el período.")}},
        .iniciada = CopioSujetos,
    };
    return orden;
}

}  // namespace quelnor::lote
