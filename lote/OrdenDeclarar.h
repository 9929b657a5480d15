#pragma once

// The batch order `declarar`: adds or overwrites the header of the informant's declaration of
// a period with the period screen's rules (periods/core/Cabeceras.h).
//
//   quelnor-lote --cuit C [--carpeta DIR] declarar --periodo AAAAMM [--secuencia NN]
//                [--sin-movimientos] [--eliminar-datos]
//
// --secuencia is 00 (the original) by default; --sin-movimientos declares the period without
// movements. --eliminar-datos answers Yes to the screen's question whether to delete the
// records already loaded for the period (without it, No); the question and its answer are
// written to `errores`.
//
// Exit status: 0 done; 1 refused by the period rules; 2 a wrong value or a system failure.
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenDeclarar();

}  // namespace quelnor::lote
