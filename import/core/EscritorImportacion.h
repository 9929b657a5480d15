#pragma once

// The staging of an import's accepted lines on a thread of its own: the calling thread reads
// and checks the file (and reports progress to the screen) while the writer hands the lines
// accepted before to `graba`, so checking and writing overlap. Lines travel in batches
// through a short queue, so memory stays small whatever the file's size.
//
// Ownership: owns its thread, which starts when the object is built and has always ended
// when it goes (Termino, Abandono or the destructor join it). `graba` runs on the writer's
// thread only; whatever it touches must not be used by the calling thread meanwhile (the
// database connection serializes its own calls).
//
// Error contract: a db::DbError (or any std::exception, kept as a DbError with code 0)
// thrown by `graba` stops the writing: Agrego then answers false, Termino returns the
// failure and RegistroFallido the line it came from. Nothing here throws to the caller.

#include "db/Database.h"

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
    explicit EscritorImportacion(std::function<void(const QString&)> graba);
    ~EscritorImportacion();
    EscritorImportacion(const EscritorImportacion&) = delete;
    EscritorImportacion& operator=(const EscritorImportacion&) = delete;

    // Adds an accepted line and its record number; false once the writer failed (nothing
    // more gets written).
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

    struct Linea {
        double registro;
        QString texto;
    };

    void Envio();
    void Cierro(bool descarto);
    void Corro();

    std::function<void(const QString&)> graba_;
    std::vector<Linea> lote_;  // the batch being filled (calling thread)
    std::mutex m_;
    std::condition_variable hay_;    // a batch is queued, or the queue is closed
    std::condition_variable libre_;  // the queue has room
    std::deque<std::vector<Linea>> cola_;
    bool cerrado_ = false;
    std::atomic<bool> fallo_{false};
    std::optional<db::DbError> error_;  // set by the writer; read after it ended
    double registroFallido_ = 0;
    std::thread hilo_;  // last: it starts once the rest is built
};

}  // namespace quelnor::importacion
