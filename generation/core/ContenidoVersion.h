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
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace quelnor::generacion {

inline constexpr qint64 kPiezaVersion = 1024 * 1024;

// Stores the bytes of a version as they are written, for the version row `id`, inside the
// caller's write transaction: every kPiezaVersion bytes make a piece, compressed on a second
// thread while the writer goes on, and stored in order by the caller's thread (the one that
// uses the connection). The SHA-256 of the whole is taken on the way, so the file is never
// read back. At most a few pieces are in flight: memory stays flat whatever the size.
//
// Error contract: Agrego and Termino throw db::DbError with a Spanish message; after a throw
// the object is only fit to be destroyed (the caller's transaction is rolled back).
class PiezasVersion {
public:
    PiezasVersion(db::Database& local, qint64 id);
    ~PiezasVersion();
    PiezasVersion(const PiezasVersion&) = delete;
    PiezasVersion& operator=(const PiezasVersion&) = delete;

    void Agrego(const char* datos, qint64 largo);
    // Stores the last piece and waits for every piece to be stored. Returns the bytes stored.
    qint64 Termino();
    // The digest of the bytes stored, hex in lower case; valid after Termino.
    QString Sha256() const { return sha256_; }

private:
    struct Compartido;
    void Entrego();
    void Almaceno(bool espero);

    db::Database& local_;
    qint64 id_;
    db::Statement ins_;
    std::unique_ptr<Compartido> c_;
    QByteArray actual_;
    qint64 orden_ = 0;
    qint64 total_ = 0;
    QString sha256_;
};

// A device that writes to `destino` and hands the same bytes to the version's pieces. A
// failure to store a piece fails the write, with the database's message as errorString().
class EscrituraVersion : public QIODevice {
public:
    EscrituraVersion(QIODevice& destino, PiezasVersion& piezas);

    const QIODevice& Destino() const { return destino_; }
    // Whether the last failed write failed at the destination (else at the pieces).
    bool FallaDestino() const { return fallaDestino_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* datos, qint64 largo) override;

private:
    QIODevice& destino_;
    PiezasVersion& piezas_;
    bool fallaDestino_ = false;
};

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
