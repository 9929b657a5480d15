/*
 * Takes an exclusive lock on a database for batch work: a lock taken gives true, while a base in
 * use or without write access writes its message to errores and gives false.
 */
#include "lote/BloqueoLote.h"

#include "db/Apertura.h"

namespace quelnor::lote {

bool TomoBaseExclusiva(db::BloqueoExclusivo& bloqueo, const QString& base, QTextStream& errores)
{
    int codigo = 0;
    switch (bloqueo.tomar(base, &codigo)) {
    case db::BloqueoExclusivo::Resultado::Tomado:
        return true;
    case db::BloqueoExclusivo::Resultado::EnUso:
        errores << db::kMensajeEnUso << Qt::endl;
        return false;
    case db::BloqueoExclusivo::Resultado::SinAcceso:
        errores << db::MensajeSinEscritura(base, codigo) << Qt::endl;
        return false;
    }
    // Reached only for a value outside the three handled results.
    return false;
}

}  // namespace quelnor::lote
