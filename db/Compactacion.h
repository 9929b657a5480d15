#pragma once

// Compaction of Quelnor.MDB: a compacted, encrypted copy "pp.cmp" is written beside it
// with the same password, checked, flushed to disk and then renamed over the original in
// one atomic step. Until that rename the original is untouched, so any failure (a foreign
// "pp.cmp" in the way, a full disk, an unreadable database) leaves Quelnor.MDB exactly as
// it was. A "pp.cmp" that opens with the password is the leftover of an interrupted
// compaction of this program's own: it is removed and the compaction goes on. One that does
// not is someone else's file: the compaction is refused and the file kept. The copy is
// owner-only (0600), as the database it replaces.

#include <QString>

namespace quelnor::db {

inline constexpr const char* kArchivoCompactacion = "pp.cmp";

struct ResultadoCompactacion {
    bool ok = false;
    QString mensaje;  // why it failed, in Spanish; empty on success
};

// The database must not be open in this process while it is compacted (the caller closes
// BaseLocal first); the exclusive-use lock may stay held.
ResultadoCompactacion CompactoBase(const QString& rutaBase, const QString& clave);

}  // namespace quelnor::db
