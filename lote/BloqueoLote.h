#pragma once
// The exclusive use of Quelnor.MDB as an order of the batch command takes it: taken, or the
// reason it could not be (in use by another program, or a folder without write access) written
// to the error output in Spanish.
//
// Ownership: the lock stays in the caller's `bloqueo`, held until it goes out of scope.

#include "db/BloqueoExclusivo.h"

#include <QString>
#include <QTextStream>

namespace quelnor::lote {

// True when the lock on `base` was taken; false after writing why it was not.
bool TomoBaseExclusiva(db::BloqueoExclusivo& bloqueo, const QString& base, QTextStream& errores);

}  // namespace quelnor::lote
