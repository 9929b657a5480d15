#pragma once

// What a connection is doing now, for code above the engine layer that must not start work
// of its own in the middle of another's (a screen making a temporary table between events
// while a transaction of the same connection is open, say).
//
// Error contract: reads the connection's state only; never throws.

#include "db/Database.h"

namespace quelnor::db {

// Whether a transaction is open on the connection (BEGIN without its COMMIT or ROLLBACK yet).
bool EnTransaccion(const Database& base);

}  // namespace quelnor::db
