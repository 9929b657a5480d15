#include "lote/OrdenHistorial.h"

#include "generation/core/VersionesPresentadas.h"
#include "lote/ComandoLote.h"

namespace quelnor::lote {

int OrdenHistorial(const ContextoEjecucion& contexto, db::Bases& bases, const QString& periodo,
                   QTextStream& salida, QTextStream& errores)
{
    try {
        const auto versiones =
            generacion::LeoVersiones(bases.local, contexto.CuitContribuyente, periodo);
        for (const generacion::VersionPresentada& v : versiones) {
            salida << v.periodo << u'\t' << v.secuencia << u'\t' << v.fechaHora << u'\t'
                   << v.nroVerificador << u'\t' << v.cantidades.sujetos << u'\t'
                   << v.cantidades.retribuciones << u'\t' << v.cantidades.colocaciones << u'\t'
                   << v.sha256 << u'\n';
        }
        if (versiones.empty())
            errores << QStringLiteral("No hay presentaciones registradas.") << Qt::endl;
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return kFalla;
    }
    return kHecho;
}

}  // namespace quelnor::lote
