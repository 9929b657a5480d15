#pragma once

// The duplicates of an import: staged records of the type equal in their key columns (the
// NIF for subjects; NIF, kind, payment date, destination country, account type and number
// for retributions; NIF, kind and identification key for placements). The NIF is compared as
// every part of the program compares NIFs (db/ClaveNif.h: blanks at either end and letter
// case do not count); the other columns as the old engine compares texts (trailing blanks and
// letter case do not count).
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

// Appends a part of a duplicate key as the engine compares it (trailing blanks removed,
// every letter in capitals), and a separator.
void AgregoClave(QString& clave, QStringView parte);
// Appends the NIF part of a duplicate key (db::ClaveNif), and a separator.
void AgregoNif(QString& clave, QStringView nif);

// The error-list messages of the groups of staged records (the rows of `destino`, quoted,
// from rowid `primerNuevo` on) equal in their key: each group once, with the values of its
// first record, in the order of the key.
QStringList BuscoDuplicados(db::Database& local, Tipo tipo, const QString& destino,
                            qint64 primerNuevo);

}  // namespace quelnor::importacion
