#pragma once

// The data columns of the three record tables of Quelnor.MDB (R2_Sujetos, R3_Retribuciones,
// R4_Colocaciones), without CUIT and Periodo, which every row takes from its declaration.
// One list per table, in the order of the fields of the import layout, shared by the entry
// screens' data access and by the file import, so both write the same columns; and the two
// statements that write a whole row of a declaration from such a list. The statements are
// built from the program's own names only; every value is bound. Nothing here throws.

#include <QStringList>

namespace quelnor::registros {

const QStringList& ColumnasSujetos();
const QStringList& ColumnasRetribuciones();
const QStringList& ColumnasColocaciones();

// "INSERT INTO tabla (CUIT, Periodo, <columnas>) VALUES (?, ...)": the declaration's two
// values, then one per column, in the list's order.
QString InsercionRegistro(const QString& tabla, const QStringList& columnas);
// "UPDATE tabla SET CUIT = ?, Periodo = ?, <columna> = ?, ... WHERE rowid = ?": the same
// values as InsercionRegistro, then the row's rowid.
QString ModificacionRegistro(const QString& tabla, const QStringList& columnas);

}  // namespace quelnor::registros
