#pragma once

// The mark of a clean close of Quelnor.MDB, which spares a start the reading of the whole file.
//
// A run that ends with every transaction finished and no damage met writes, beside the
// database, the file "<base>-cierre": the identity, size and times of the database as it left
// it. The next start that finds the mark matching the file as it is now knows that nothing
// touched it since a run that saw it sound, and skips the check of every page; any change (a
// copy put back, bytes written by another program, a run killed before its end, a journal
// left behind) makes the mark stale and the start checks the whole file as before. Damage that
// appears later on the disk itself is still caught when the damaged page is read: the engine
// checks every page it reads against the key.
//
// The mark is taken away by the run that opens the database for writing, before its first
// write, so a run killed half-way never leaves a mark behind. Nothing here throws: a mark that
// cannot be written or read only costs the next start its full check.

#include <QString>

namespace quelnor::db {

// Whether the mark beside `ruta` describes the file as it is now, with no journal beside it.
bool CierreLimpioVigente(const QString& ruta);

// Records the file as it is now. Called with the exclusive use held, once every connection
// of this process to the file is closed. Does nothing when a journal lies beside the file or
// damage was met during the run (DanioDetectado).
void MarcoCierreLimpio(const QString& ruta);

// Takes the mark away (before the first write of a run).
void QuitoCierreLimpio(const QString& ruta);

// Set once the engine reported damage in this process (a damaged page read, a file that is
// not a database): the run's close is then not a clean one.
void AvisoDanio();
bool DanioDetectado();

}  // namespace quelnor::db
