/*
 * Reports an open transaction when a live handle has the engine's autocommit flag off.
 */
#include "db/EstadoConexion.h"

#include <sqlite3.h>

namespace quelnor::db {

bool EnTransaccion(const Database& base)
{
    return base.handle() != nullptr && sqlite3_get_autocommit(base.handle()) == 0;
}

}  // namespace quelnor::db
