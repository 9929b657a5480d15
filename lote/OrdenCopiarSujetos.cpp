#include "lote/OrdenCopiarSujetos.h"

#include "lote/ComandoLote.h"

#include "base/ExcepcionesSistema.h"
#include "base/Reloj.h"
#include "base/Rutinas.h"
#include "periods/core/Cabeceras.h"
#include "periods/core/CopiaSujetos.h"
#include "validation/MotorValidacion.h"

#include <memory>

namespace quelnor::lote {

namespace {

bool EsPeriodo(const QString& texto)
{
    return texto.size() == 6 && EsNumerico(texto);
}

}  // namespace

QString ControloCopiarSujetos(const PedidoCopiarSujetos& pedido)
{
    for (const QString& periodo : {pedido.periodo, pedido.desde}) {
        if (!EsPeriodo(periodo))
            return QStringLiteral("El período \"%1\" no tiene la forma AAAAMM.").arg(periodo);
    }
    if (pedido.conSecuencia) {
        const QString& s = pedido.secuenciaDesde;
        if (s.isEmpty() || s.size() > 2 || !EsNumerico(s))
            return QStringLiteral("La secuencia \"%1\" debe ser un número de 00 a 99.").arg(s);
    }
    return QString();
}

int CopioSujetosLote(const PedidoCopiarSujetos& pedido, ContextoEjecucion& contexto,
                     db::Bases& bases, QTextStream& salida, QTextStream& errores)
{
    contexto.PeriodoActivo = pedido.periodo;
    try {
        // The rule engine reads the active declaration from the context.
        if (const auto cabecera =
                periodos::LeoCabecera(bases.local, contexto.CuitContribuyente, pedido.periodo)) {
            contexto.SecuenciaActiva = cabecera->secuencia;
            contexto.SinMovimientosActivo = cabecera->sinMovimientos;
        }
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return kFalla;
    }

    std::unique_ptr<ExcepcionesSistema> excepciones;
    if (!contexto.CarpetaSuite.isEmpty())
        excepciones =
            std::make_unique<ExcepcionesSistema>(contexto.CarpetaSuite, contexto.ClaveBaseDatos);
    MotorValidacion motor(bases.tablas, contexto, Reloj::hoy(), excepciones.get());

    periodos::PedidoCopia copia;
    copia.periodoOrigen = pedido.desde;
    if (pedido.conSecuencia)
        copia.secuenciaOrigen = periodos::TextoSecuencia(pedido.secuenciaDesde.toInt());
    const periodos::ResultadoCopia r = periodos::CopioSujetos(bases.local, contexto, motor, copia);

    using Estado = periodos::ResultadoCopia::Estado;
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

}  // namespace quelnor::lote
