#pragma once

// The batch order `errores`: the error list of the last import, generation, copy or check
// (TblErrores), as the error report lists it.
//
//   quelnor-lote --cuit C [--carpeta DIR] errores [--detalle]
//
// Output: one row a line on `salida`, in the order the rows were written: the record number as
// a plain integer, a tab, the message; with --detalle three more tab-separated columns, the
// field, its columns as "a-b" and the value read (empty for a row without them). Only the
// exclusive use of Quelnor.MDB is taken and the database is only read: opening the databases
// for a run would empty the list this order shows.
//
// Exit status: 0 the list is empty; 1 it is not; 2 the database in use or a system failure.
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenErrores();

}  // namespace quelnor::lote
