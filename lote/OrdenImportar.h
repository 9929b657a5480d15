#pragma once

// The batch order `importar`: subjects (1), retributions (2) or placements (3) read from a file
// into the declaration of a period by the import the menu runs (import/core/Importacion.h),
// with the same checks, error list and questions.
//
//   quelnor-lote --cuit C [--carpeta DIR] importar --periodo AAAAMM --tipo 1|2|3
//                --archivo RUTA [--reemplazar] [--eliminar-huerfanos] [--formato fijo|csv]
//
// The file is fixed-width text, or with --formato csv a spreadsheet file with a row of titles.
// --reemplazar answers Yes to the question whether to replace the records already loaded
// (without it, No); --eliminar-huerfanos (subjects only) answers Yes to the question whether to
// delete the retributions and placements the import leaves without their subject (without it,
// No; their counts are written either way). Each question and its answer go to `errores`.
//
// Exit status: 0 imported; 1 refused (no declaration of that period, one without movements,
// placements outside a February after 2013, a file with errors, the replace question answered
// No, a file with no records or of the wrong kind); 2 a wrong value or a system failure.
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenImportar();

}  // namespace quelnor::lote
