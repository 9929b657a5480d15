#pragma once

// The batch order `compactar`: what the menu command "Compactar base de datos" runs
// (db/Compactacion.h).
//
//   quelnor-lote --cuit C [--carpeta DIR] compactar
//
// With the exclusive use of Quelnor.MDB taken, the database is compacted into a copy ("pp.cmp")
// that replaces it in one step. Only the lock is taken, not the databases opened for a run,
// which would write to the database (the error list, the version record) before the
// compaction: a failed compaction leaves the file exactly as it was, and the error list of the
// last run stays. The lock is held until the end, so no other process opens the database
// between the copy and the rename.
//
// Exit status: 0 compacted; 1 the compaction failed (such as a "pp.cmp" left by an earlier
// attempt), the file as it was; 2 the database in use, damaged, or a folder without write
// access. Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenCompactar();

}  // namespace quelnor::lote
