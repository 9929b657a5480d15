#pragma once

// The batch order `verificar`: the check on demand of Quelnor.MDB, as the menu command
// "Verificar base de datos" runs it (db/Apertura.h, VerificoBaseLocal). It does not go through
// the start sequence, which refuses a damaged file before any order runs: it needs only the
// program folder and the database password, and takes the exclusive use of Quelnor.MDB so no
// other run writes while it reads (on a read-only disk, where no run can write, it reads
// without it). It never writes to the database; a file found sound with the exclusive use held
// is marked as cleanly closed, so the next start does not read it whole again.
//
// Output: the verdict for a sound file on `salida`; any other message on `errores`.
// Exit status: kHecho (0) sound; kRechazado (1) damaged, with the Spanish message that says
// so and what to do; kFalla (2) the check could not be made (the file missing or in use, a
// wrong password, a read error of the disk).
//
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

// --completo: the thorough check, which also checks every index against its table.
const OrdenLote& OrdenVerificar();

}  // namespace quelnor::lote
