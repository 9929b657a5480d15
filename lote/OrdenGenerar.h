#pragma once

// The batch order `generar`: what the menu command "Generar presentación" runs
// (generation/core/FlujoGeneracion.h) on the declaration of a period.
//
//   quelnor-lote --cuit C [--carpeta DIR] generar --periodo AAAAMM [--destino CARPETA]
//                [--formulario ARCHIVO.pdf] [--sin-colocaciones]
//
// The checks, whose findings go to the error list; the presentation file, with the header
// marked generated; with --destino the submission file packaged and copied to that folder; with
// --formulario the summary form F.4500 rendered into that PDF file (the executable starts Qt's
// graphic part, on the offscreen platform unless another is chosen, only for this option).
// --sin-colocaciones answers Yes to the question whether to go on without placements in a
// February (without it, No); the question and its answer go to `errores`.
//
// Output: the presentation file's full path and, with --destino, the submission file's full
// path on a second line, on `salida` (each as soon as it exists, so also when a later step
// fails). Exit status: 0 generated; 1 refused (no declaration of that period, findings of the
// checks, the system folder as destination, an amount the presentation file cannot carry);
// 2 a wrong value or a system failure (a copy or a form that failed).
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenGenerar();

}  // namespace quelnor::lote
