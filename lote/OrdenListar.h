#pragma once

// The batch order `listar`: a period listing or the error report written as a PDF file,
// unattended, through the same engine, templates and filling as the listing screen's
// "Guardar como PDF" (reports/core/Listados.h), so both write the same pages, titles and
// totals.
//
//   quelnor-lote --cuit C [--carpeta DIR] listar --periodo AAAAMM
//                --listado sujetos|retribuciones|colocaciones|errores --pdf ARCHIVO
//
// The listing is of the declaration of that period (the error report lists TblErrores as
// the order `errores` prints it, whatever the period). A period without rows still gives a
// one-page listing with its header. The PDF is written under a temporary name and renamed
// when complete, so a failure leaves no partial file; its full path goes to `salida`.
// Only the exclusive use of Quelnor.MDB is taken and the database is read, never written:
// the error list of the last run stays as it was.
//
// Exit status: 0 done (the path written); 1 refused with a Spanish message (no declaration
// of that period, placements outside a February after 2013, an empty error list); 2 usage
// or system errors (a wrong period or listing name, the database in use, a PDF that cannot
// be written). Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenListar();

}  // namespace quelnor::lote
