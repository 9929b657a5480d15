#pragma once

// The local copy of the master import layout and the copy of a table's structure.
//
// CopioEstructura makes in the program's database an empty table with the columns of a
// table of another (or the same) database: same names, same declared types and sizes, text
// columns allowing the empty text; no key or index. ActualizoDisenio rebuilds the local
// DisenioImportacion from the master in SI010000.MDB with the rows whose Orden is above 0,
// in the order of Tipo and Orden.
//
// Error contract: CopioEstructura throws DbError and leaves no table on failure;
// ActualizoDisenio never throws and returns the first failure's text (empty when all went
// well), since a failed refresh only leaves the layout grid empty.

#include "db/Database.h"

namespace quelnor::db {

void CopioEstructura(const QString& origen, const QString& destino, Database& baseOrigen,
                     Database& baseLocal);

QString ActualizoDisenio(Database& baseLocal, Database& baseTablas);

}  // namespace quelnor::db
