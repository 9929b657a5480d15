#pragma once

// The order of quelnor-lote that lists the filed versions of the presentation file
// (generation/core/VersionesPresentadas.h):
//
//   historial [--periodo AAAAMM]
//       one line per filed version, newest first, tab-separated: period, sequence, date and
//       time, verification number, subjects, retributions, placements, SHA-256. Status 0.
//
// Messages go to `errores`; a database failure is status 2.
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenHistorial();

}  // namespace quelnor::lote
