#pragma once

// Compaction of Quelnor.MDB: a compacted, encrypted copy "pp.cmp" is written beside it
// with the same password, checked, flushed to disk and then renamed over the original in
// one atomic step. Until that rename the original is untouched, so any failure (an
// earlier "pp.cmp" still there, a full disk, an unreadable database) leaves Quelnor.MDB
// exactly as it was.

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
