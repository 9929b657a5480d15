#pragma once

// The error list: table TblErrores of the program's database (NREG_ERR, the record number,
// 0 for the file or the declaration as a whole; DESC_ERR, the message, at most 255
// characters). The rule engine, the import and the generation checks append to it; the
// import and the generation clear it before they start and decide success by whether it is
// empty afterwards.
//
// Ownership: holds a reference to the open database, which must outlive this object; the
// insert is prepared on first use and kept, so a long import appends row after row
// without preparing it again.
//
// Error contract: every routine throws db::DbError when the database refuses.

#include "db/Database.h"

#include <QString>

namespace quelnor {

inline constexpr int kLargoMensajeError = 255;

class ListaErrores {
public:
    explicit ListaErrores(db::Database& local);

    // Appends one row. A message longer than the column is stored cut to its first 255
    // characters rather than refused, so no finding is ever lost.
    void GraboError(double nroRegistro, const QString& mensaje);

    // Removes every row.
    void Limpio();

    qint64 Cantidad();

private:
    db::Database& local_;
    db::Statement inserto_;
};

}  // namespace quelnor
