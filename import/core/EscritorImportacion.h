#pragma once

// The staging of an import's accepted lines on a thread of its own: the calling thread reads
// and checks the file (and reports progress to the screen) and prepares each accepted line's
// record (`preparo`: its values cut, cleaned and converted for the insert), while the writer
// hands the records prepared before to `graba`, which only inserts them. So checking and
// preparing overlap with the engine's writing, which is the larger part. Records travel in
// batches through a short queue, so memory stays small whatever the file's size.
//
// Ownership: owns its thread, which starts when the object is built and has always ended
// when it goes (Termino, Abandono or the destructor join it). `preparo` runs on the calling
// thread and `graba` on the writer's thread only; whatever `graba` touches must not be used
// by the calling thread meanwhile (the database connection serializes its own calls).
//
// Error contract: a db::DbError (or any std::exception, kept as a DbError with code 0)
// thrown by `graba` stops the writing: Agrego then answers false, Termino returns the
// failure and RegistroFallido the line it came from. `preparo` must not throw. Nothing here
// throws to the caller.

#include "db/Database.h"
#include "db/InsercionMasiva.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quelnor::importacion {

class EscritorImportacion {
public:
    using Preparo = std::function<void(const QString& linea, db::LoteFilas& lote)>;
    using Graba = std::function<void(const db::LoteFilas& lote, std::size_t fila)>;

    EscritorImportacion(Preparo preparo, Graba graba);
    ~EscritorImportacion();
    EscritorImportacion(const EscritorImportacion&) = delete;
    EscritorImportacion& operator=(const EscritorImportacion&) = delete;

    // Prepares an accepted line's record and queues it with its record number; false once
    // the writer failed (nothing more gets written).
    bool Agrego(double registro, const QString& linea);
    // Waits until every line added is written; the writer's failure, if it had one.
    std::optional<db::DbError> Termino();
    // The record the writer failed on.
    double RegistroFallido() const { return registroFallido_; }
    // Stops the writer, dropping what is still queued.
    void Abandono();

private:
    static constexpr std::size_t kLote = 256;  // lines per batch
    static constexpr std::size_t kCola = 16;   // batches waiting at most

    // A batch of prepared records and the line number of each.
    struct Lote {
        db::LoteFilas filas;
        std::vector<double> registros;
    };

    void Envio();
    void Cierro(bool descarto);
    void Corro();

    Preparo preparo_;
    Graba graba_;
    Lote lote_;  // the batch being filled (calling thread)
    std::mutex m_;
    std::condition_variable hay_;    // a batch is queued, or the queue is closed
    std::condition_variable libre_;  // the queue has room
    std::deque<Lote> cola_;
    bool cerrado_ = false;
    std::atomic<bool> fallo_{false};
    std::optional<db::DbError> error_;  // set by the writer; read after it ended
    double registroFallido_ = 0;
    std::thread hilo_;  // last: it starts once the rest is built
};

}  // namespace quelnor::importacion
