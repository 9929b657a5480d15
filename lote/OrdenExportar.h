#pragma once

// The batch order `exportar`: a declaration's subjects (1), retributions (2) or placements (3)
// written to a spreadsheet file (CSV) through the same routine as the listing screens'
// "Exportar a planilla" (import/core/ExportacionPlanilla.h); `importar --formato csv` reads
// such a file back to the same records.
//
//   quelnor-lote --cuit C [--carpeta DIR] exportar --periodo AAAAMM --tipo 1|2|3
//                --archivo F.csv
//
// The databases are only read. The file's full path and the number of records go to `salida`.
// Exit status: 0 done; 1 refused (no declaration of that period); 2 usage or system errors (a
// wrong period or type, a file that cannot be written). Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenExportar();

}  // namespace quelnor::lote
