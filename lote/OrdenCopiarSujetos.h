#pragma once

// The batch order copiar-sujetos: the subjects of another declaration of the informant copied
// into the declaration of --periodo, by the routine the subjects screen's "Copiar sujetos de
// otro período" runs (periods/core/CopiaSujetos.h), with the same skip rule, the same rule
// engine and the same refusals.
//
//   quelnor-lote --cuit C [--carpeta DIR] copiar-sujetos --periodo AAAAMM --desde AAAAMM
//                [--secuencia-desde NN]
//
// Without --secuencia-desde the source is the declaration the period holds (the latest of its
// sequences); with it, that sequence must be the period's.
//
// Output: one line on `salida`, "copiados N, existentes N, rechazados N", whenever the copy
// ran (also when some were refused). Messages go to `errores`, in Spanish.
// Exit status: 0 when none was refused; 1 when some were (the error list holds them, one row
// per finding with the subject's NIF; the order errores lists them) or when the copy was
// refused (no such source, the destination generated or without movements, source and
// destination the same period), with nothing changed; 2 for a wrong value of an option or a
// failure of the system, with nothing changed either.
//
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenCopiarSujetos();

}  // namespace quelnor::lote
