#pragma once

// The order `verificar-presentacion --archivo RUTA` of quelnor-lote: checks a presentation
// file, the product's own or one written by other software, before it is submitted
// (verification/core/VerificoPresentacion.h), with the databases opened for the run. The
// findings go to the error list, which `errores` (with `--detalle`, the field, its columns and
// the value read) lists.
//
// Messages go to `errores`: for a clean file, that it has no errors (status 0); with
// findings, how many (status 1); a missing path, a file that cannot be read or a database
// failure, why (status 2).
//
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenVerificarPresentacion();

}  // namespace quelnor::lote
