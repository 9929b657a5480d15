#pragma once

// The table of filed versions of the presentation file, Presentaciones, in Quelnor.MDB. One
// row per successful generation: the declaration (CUIT, Periodo, Secuencia), when (FechaHora,
// yyyy-mm-dd hh:mm:ss), the verification number, the file's name, size and SHA-256 (hex), the
// record counts and whether the declaration had movements, the totals (pesos and tax withheld of
// the retributions; the placements' four values; in hundredths, as the file carries them) and the
// file's bytes (Contenido), and whether the version was delivered (Entregada: 1 once its
// submission file reached the destination, 0 until then; NULL for versions filed before the
// column existed, whose delivery is not known). Deleting a period never touches it: what was
// filed stays on record.
//
// Error contract: throws DbError.

#include "db/Database.h"

namespace quelnor::db {

// Makes the table when it is missing. The first generation that records a version makes it
// (inside its transaction), and so does the history screen; a database that never filed one
// has none, and the readers of versions read it as empty.
void ArmoPresentaciones(Database& db);

// Brings an existing Presentaciones of an earlier version up to date (adds Entregada), with
// plain SQL the stock sqlcipher shell reads and writes alike. Nothing when the table is
// missing. Run at every opening of Quelnor.MDB and by ArmoPresentaciones.
void ActualizoPresentaciones(Database& db);

// The pieces of the filed files (generation/core/ContenidoVersion.h): PresentacionesPartes
// (IdPresentacion, Orden, Datos), one row per piece of a version, compressed. Made, when
// missing, by the first version stored that way.
void ArmoPartesPresentaciones(Database& db);

}  // namespace quelnor::db
