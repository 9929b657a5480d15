#pragma once

// The data columns of the three record tables of Quelnor.MDB (R2_Sujetos, R3_Retribuciones,
// R4_Colocaciones), without CUIT and Periodo, which every row takes from its declaration.
// One list per table, in the order of the fields of the import layout, shared by the entry
// screens' data access and by the file import, so both write the same columns.

#include <QStringList>

namespace quelnor::registros {

const QStringList& ColumnasSujetos();
const QStringList& ColumnasRetribuciones();
const QStringList& ColumnasColocaciones();

}  // namespace quelnor::registros
