#pragma once

// The duplicates of an import: staged records of the type equal in their key columns (the
// NIF for subjects; NIF, kind, payment date, destination country, account type and number
// for retributions; NIF, kind and identification key for placements), compared as the old
// engine compares texts (trailing blanks and letter case do not count).
//
// While the records are staged, AgregoClave builds each one's key for the in-memory filter
// (FiltroRepetidos); only when the filter says a key may repeat does the import run the exact
// search, BuscoDuplicados, over the staged rows.
//
// Ownership: nothing is kept between calls.
// Error contract: BuscoDuplicados throws db::DbError.

#include "db/Database.h"
#include "import/core/DisenioImportacion.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quelnor::importacion {

// Appends a part of a duplicate key as the engine compares it (ClaveComparable), and a
// separator.
void AgregoClave(QString& clave, QStringView parte);

// The error-list messages of the groups of staged records (the rows of `destino`, quoted,
// from rowid `primerNuevo` on) equal in their key: each group once, with the values of its
// first record, in the order of the key.
QStringList BuscoDuplicados(db::Database& local, Tipo tipo, const QString& destino,
                            qint64 primerNuevo);

}  // namespace quelnor::importacion
