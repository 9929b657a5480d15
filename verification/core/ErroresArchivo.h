#pragma once

// The error list (TblErrores) as the file viewer uses it: which lines and columns failed,
// kept compact (the row's id, its line and its columns: 24 bytes a row), and each row's
// texts read back from the database by its id only when they are shown. A list of a million
// rows costs about 24 MB, never its messages.
//
// The rows are in line order (a row about the file as a whole, line 0, first), and within a
// line in the order they were written.
//
// Ownership: borrows the database, which must outlive this object and stay open.
// Error contract: Cargo throws db::DbError; Texto never throws (a row that cannot be read
// back is an empty text).

#include "db/Database.h"

#include <QString>

#include <utility>
#include <vector>

namespace quelnor::verificacion {

class ErroresArchivo {
public:
    struct Fila {
        qint64 id = 0;     // the row's rowid
        qint64 linea = 0;  // NREG_ERR: the line, 0 for the file as a whole
        int desde = 0;     // DESDE_ERR, 0 without columns
        int hasta = 0;     // HASTA_ERR
    };

    // What a row says.
    struct Texto {
        QString mensaje;  // DESC_ERR
        QString campo;    // CAMPO_ERR
        QString valor;    // VALOR_ERR
    };

    explicit ErroresArchivo(db::Database& local);

    // Reads the rows' lines and columns.
    void Cargo();
    // Forgets the rows (the list belongs to another file).
    void Vacio() { filas_.clear(); }

    qint64 Cantidad() const { return qint64(filas_.size()); }
    const Fila& operator[](qint64 i) const { return filas_[std::size_t(i)]; }
    // The rows of a line, from 1: [first, last) indexes.
    std::pair<qint64, qint64> DeLinea(qint64 linea) const;
    Texto TextoDe(qint64 i) const;

private:
    db::Database& local_;
    mutable db::Statement lectura_;
    std::vector<Fila> filas_;
};

}  // namespace quelnor::verificacion
