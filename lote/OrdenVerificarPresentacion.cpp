/*
 * This is the `verificar-presentacion` order, run after the informant's start sequence. It opens
 * the databases, takes the path from --archivo and passes it, with the local and table databases
 * and the run context, to VerificoPresentacion. The result becomes status 2 when the check could
 * not be made, 0 without findings and 1 with them. Every message goes to `errores`; `salida` is
 * unused.
 */
#include "lote/OrdenVerificarPresentacion.h"

#include "verification/core/VerificoPresentacion.h"

namespace quelnor::lote {

namespace {

int VerificoArchivo(const Linea& linea, Entorno& entorno, QTextStream&, QTextStream& errores)
{
    // The databases are opened first, so a database failure gives kFalla before the path is looked
    // at.
    if (!AbroBases(entorno, errores))
        return kFalla;
    const QString ruta = linea.valor("--archivo");
    // An empty path is refused as a failure (2).
    if (ruta.isEmpty()) {
        errores << QStringLiteral("Falta la ruta del archivo de presentación a verificar.")
                << Qt::endl;
        return kFalla;
    }
    const verificacion::ResultadoVerificacion r = verificacion::VerificoPresentacion(
        entorno.bases.local, entorno.bases.tablas, entorno.contexto, ruta);
    // ok false means the file could not be checked at all; the count of findings is read only
    // after this.
    if (!r.ok) {
        errores << r.error << Qt::endl;
        return kFalla;
    }
    if (r.hallazgos == 0) {
        errores << verificacion::kMensajeSinHallazgos << Qt::endl;
        return kHecho;
    }
    // Only the count is printed here; the findings themselves are in the error list, listed by the
    // `errores --detalle` order.
    errores << QStringLiteral("Errores detectados en el archivo de presentación: ") << ruta
            << Qt::endl
            << QStringLiteral(
                   "%1 errores; la orden errores --detalle los lista con su campo, "
                   "sus columnas y el valor leído.")
                   .arg(r.hallazgos)
            << Qt::endl;
    return kRechazado;
}

}  // namespace

const OrdenLote& OrdenVerificarPresentacion()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("verificar-presentacion"),
        .admite = {QStringLiteral("--archivo")},
        .requiere = {QStringLiteral("--archivo")},
        .descripcion = {QStringLiteral("Verifica un archivo de presentación antes de presentarlo "
                                       "(orden de los registros, longitudes, fin de línea, "
                                       "caracteres, campos, cantidades"),
                        QStringLiteral("y claves repetidas); los errores van a la lista de "
                                       "errores.")},
        .iniciada = VerificoArchivo,
    };
    return orden;
}

}  // namespace quelnor::lote
