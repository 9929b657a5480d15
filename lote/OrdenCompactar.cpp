/*
 * Runs the batch order that compacts the program's database. Compacto takes the exclusive lock on
 * the local database path, then compacts with the program folder and database key from the
 * context, and reports one line on `errores`. The lock object lives until the function returns, so
 * it covers the whole compaction.
 */
#include "lote/OrdenCompactar.h"

#include "db/BloqueoExclusivo.h"
#include "db/Compactacion.h"
#include "lote/BloqueoLote.h"

namespace quelnor::lote {

namespace {

int Compacto(const Linea&, Entorno& entorno, QTextStream&, QTextStream& errores)
{
    db::BloqueoExclusivo bloqueo;
    const QString base = db::RutaLocal(entorno.contexto.CarpetaPrograma);
    // A lock that cannot be taken ends with kFalla before anything is touched.
    if (!TomoBaseExclusiva(bloqueo, base, errores))
        return kFalla;
    const ContextoEjecucion& ctx = entorno.contexto;
    const db::ResultadoCompactacion r =
        db::CompactoBase(db::RutaLocal(ctx.CarpetaPrograma), ctx.ClaveBaseDatos);
    if (!r.ok) {
        errores << EnUnaLinea(r.mensaje) << Qt::endl;
        return kRechazado;
    }
    errores << QStringLiteral("La compactación ha finalizado.") << Qt::endl;
    return kHecho;
}

}  // namespace

const OrdenLote& OrdenCompactar()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("compactar"),
        .descripcion = {QStringLiteral("Compacta la base de datos del programa (Quelnor.MDB), "
                                       "como el menú «Compactar base de datos»;"),
                        QStringLiteral("si la compactación falla, la base queda como estaba y el "
                                       "estado de salida es 1; si la base está dañada o en uso, "
                                       "no se compacta y es 2.")},
        .iniciada = Compacto,
    };
    return orden;
}

}  // namespace quelnor::lote
