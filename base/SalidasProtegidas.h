#pragma once

// The program's own files, which no output may replace: a listing saved as PDF, a summary form,
// an exported spreadsheet or code table, a filed version written again. Pointed (by a typed
// path, a save dialog, a batch option, a link) at Quelnor.MDB, SI010000.MDB, their journals,
// the compaction's pp.cmp, Quelnor.ini or the host suite's kavrel.mdb and sistema.mdb, such a
// writer would destroy the declarations or lose the database password. Every writer of an
// output asks ControloSalida first and writes nothing when it answers.
//
// The start of a run (base/Arranque.h) names the folders once for the whole process
// (ProtejoCarpetas); a writer used before any start (a test, a tool) protects nothing.
// Paths are compared resolved: links followed, "." and ".." removed, and, for a file that
// exists, as the same file on the disk (a hard link is caught too).
//
// Error contract: never throws; ControloSalida returns the Spanish refusal or nullopt.

#include <QString>

#include <optional>

namespace quelnor {

void ProtejoCarpetas(const QString& carpetaPrograma, const QString& carpetaSuite);

// nullopt when ruta may be written; otherwise why not, naming the file.
std::optional<QString> ControloSalida(const QString& ruta);

}  // namespace quelnor
