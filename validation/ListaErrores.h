#pragma once

// The error list: table TblErrores of the program's database (NREG_ERR, the record number,
// 0 for the file or the declaration as a whole; DESC_ERR, the message, at most 255
// characters). The rule engine, the import and the generation checks append to it; the
// import and the generation clear it before they start and decide success by whether it is
// empty afterwards.
//
// A row about one field or one line of a file also carries its evidence (Evidencia): the
// field's caption, its columns in the line and the value as read, so the user sees what the
// program read without counting columns.
//
// A row is an error or a note (NOTA_ERR 1): a note tells the user something worth knowing
// that does not fail the work that wrote it (a value the import stored changed by the
// cleaning); success is decided by the errors alone. A note's message begins with "NOTA: ", so
// every list that shows the rows tells it apart.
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
inline constexpr int kLargoCampoError = 100;
inline constexpr int kLargoValorError = 300;

// What a row points at: a field (its caption and its columns, from 1, both included) and the
// value as read, trailing blanks kept. An empty caption means the row is about the whole
// file or declaration and carries no evidence.
struct Evidencia {
    QString campo;
    int desde = 0;
    int hasta = 0;
    QString valor;
    // The line the report prints, when the columns of a line do not say where the value is
    // (a spreadsheet's cell: its column and row); empty for the usual line.
    QString texto;
};

// The line the error report prints under the message: "Campo: Fecha de Pago  Columnas:
// 24–31  Valor leído: «20261399»". Trailing blanks of the value are shown as middle dots, as
// a printed line would lose them. Empty without a caption.
QString TextoEvidencia(const Evidencia& evidencia);

class ListaErrores {
public:
    explicit ListaErrores(db::Database& local);

    // Appends one row. A message longer than the column is stored cut to its first 255
    // characters rather than refused, so no finding is ever lost.
    void GraboError(double nroRegistro, const QString& mensaje);
    // The same, with its evidence (caption and value cut to their columns' widths).
    void GraboError(double nroRegistro, const QString& mensaje, const Evidencia& evidencia);
    // A note: a row that fails nothing. The message is written as given (it begins with
    // kPrefijoNota).
    void GraboNota(double nroRegistro, const QString& mensaje, const Evidencia& evidencia);

    // Removes every row.
    void Limpio();

    // Every row, notes included.
    qint64 Cantidad();
    // The errors alone, and the notes alone.
    qint64 CantidadErrores();
    qint64 CantidadNotas();

private:
    void Grabo(double nroRegistro, const QString& mensaje, const Evidencia& evidencia, bool nota);

    db::Database& local_;
    db::Statement inserto_;
};

// How a note's message begins.
inline const QString kPrefijoNota = QStringLiteral("NOTA: ");

// The condition (for a WHERE over TblErrores) that selects the errors, not the notes; rows
// written without NOTA_ERR are errors.
inline const QString kCondicionErrores = QStringLiteral("ifnull(NOTA_ERR, 0) = 0");

}  // namespace quelnor
