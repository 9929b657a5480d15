#include "lote/OrdenVerificarPresentacion.h"

#include "lote/ComandoLote.h"
#include "verification/core/VerificoPresentacion.h"

namespace quelnor::lote {

int OrdenVerificarPresentacion(const ContextoEjecucion& contexto, db::Bases& bases,
                               const QString& ruta, QTextStream& errores)
{
    if (ruta.isEmpty()) {
        errores << QStringLiteral("Falta la ruta del archivo de presentación a verificar.")
                << Qt::endl;
        return kFalla;
    }
    const verificacion::ResultadoVerificacion r =
        verificacion::VerificoPresentacion(bases.local, bases.tablas, contexto, ruta);
    if (!r.ok) {
        errores << r.error << Qt::endl;
        return kFalla;
    }
    if (r.hallazgos == 0) {
        errores << verificacion::kMensajeSinHallazgos << Qt::endl;
        return kHecho;
    }
    errores << QStringLiteral("Errores detectados en el archivo de presentación: ") << ruta
            << Qt::endl
            << QStringLiteral(
                   "%1 errores; la orden errores --detalle los lista con su campo, "
                   "sus columnas y el valor leído.")
                   .arg(r.hallazgos)
            << Qt::endl;
    return kRechazado;
}

}  // namespace quelnor::lote
