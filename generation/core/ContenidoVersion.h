#pragma once

// The bytes of a filed version as they are kept in Quelnor.MDB. Two ways, told apart by the
// row itself:
//   - since this version, in pieces of kPiezaVersion bytes of the file, each compressed on its
//     own (zstd) in PresentacionesPartes, ordered by Orden, and the row's Contenido left empty:
//     a version of any size can be filed (a single value of the engine stops at 1 000 000 000
//     bytes), and the database grows by about a tenth of each file instead of a full copy;
//   - before, whole in the row's Contenido.
// Readers read both alike: in order (Recorro), or a few bytes at any place (Leo, which keeps
// the last piece it inflated, so the lines of one region cost one inflation).
//
// Ownership: borrows the database; the object must not outlive it.
// Error contract: the constructor, Recorro and Leo throw db::DbError with a Spanish message; a
// piece that does not inflate to its size is reported as damage.

#include "db/Database.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace quelnor::generacion {

inline constexpr qint64 kPiezaVersion = 1024 * 1024;

// Stores the bytes that `fuente` hands, piece by piece, for the version row `id` (inside the
// caller's write transaction). fuente fills `destino` with up to kPiezaVersion bytes and
// returns how many (0 at the end, -1 on a failure). Returns the bytes stored.
qint64 GuardoPiezas(db::Database& local, qint64 id, const std::function<qint64(char*)>& fuente);

class ContenidoVersion {
public:
    // tamanio: the stored size of the version's file.
    ContenidoVersion(db::Database& local, qint64 id, qint64 tamanio);

    // Hands every byte in order, in pieces; destino answers false to stop (the call then
    // returns false).
    bool Recorro(const std::function<bool(const char* datos, qint64 largo)>& destino);
    // Up to n bytes from offset (fewer at the end of the file).
    QByteArray Leo(qint64 offset, int n);

private:
    void Inflo(qint64 orden);

    db::Database& local_;
    qint64 id_;
    qint64 tamanio_;
    bool enPiezas_ = false;
    qint64 piezaCargada_ = -1;
    QByteArray pieza_;
};

}  // namespace quelnor::generacion
