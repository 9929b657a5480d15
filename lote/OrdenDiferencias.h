#pragma once

// The order `diferencias --periodo AAAAMM [--secuencia NN] [--contra NN]` of quelnor-lote:
// the differences between two filed versions of the period's presentation file
// (verification/core/DiferenciasPresentacion.h), the latest generation of each sequence. By
// default the period's highest filed sequence against the highest one before it; --contra
// names the other sequence (which may also be a later one).
//
// Output: one finding per line, tab-separated: ALTA, BAJA or CAMBIO, the record type (02, 03,
// 04), the key, and for a CAMBIO the field, the old and the new value. A summary (counts and
// the totals before and after) goes to `errores`.
//
// Status: 0 when it compared (with or without findings); 1 when there is nothing to compare
// (fewer than two versions, or no version with a sequence asked for); 2 on wrong usage or a
// system failure (a version whose bytes do not match their digest, a database error).
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenDiferencias();

}  // namespace quelnor::lote
