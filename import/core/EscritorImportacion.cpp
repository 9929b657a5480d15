/*
 * Runs a bounded producer–consumer handoff between the reading thread and the writer thread.
 * Agrego fills lote_ on the caller's thread, and Envio moves each full batch into cola_ under m_.
 * Corro pops batches on the writer thread and hands each row to graba_. Cierro sets cerrado_ and
 * joins hilo_, so Termino and Abandono must be called from the calling thread.
 */
#include "import/core/EscritorImportacion.h"

#include <exception>
#include <utility>

namespace quelnor::importacion {

EscritorImportacion::EscritorImportacion(Preparo preparo, Graba graba)
    : preparo_(std::move(preparo)), graba_(std::move(graba)), hilo_([this] { Corro(); })
{
}

EscritorImportacion::~EscritorImportacion()
{
    // If Termino or Abandono already ran, this call only sets cerrado_ again, and the join is
    // skipped because hilo_ is no longer joinable.
    Abandono();
}

bool EscritorImportacion::Agrego(double registro, const QString& linea)
{
    preparo_(linea, lote_.filas);
    lote_.filas.CierroFila();
    lote_.registros.push_back(registro);
    if (lote_.registros.size() == kLote)
        Envio();
    return !fallo_.load();
}

std::optional<db::DbError> EscritorImportacion::Termino()
{
    Envio();
    Cierro(false);
    return error_;
}

void EscritorImportacion::Abandono()
{
    lote_ = {};
    Cierro(true);
}

void EscritorImportacion::Envio()
{
    if (lote_.registros.empty())
        return;
    {
        std::unique_lock<std::mutex> cerrojo(m_);
        // The reading thread blocks here once kCola batches wait, so memory holds at most 16 × 256
        // queued records plus the batch being filled.
        libre_.wait(cerrojo, [this] { return cola_.size() < kCola; });
        cola_.push_back(std::move(lote_));
    }
    lote_ = {};
    lote_.registros.reserve(kLote);
    hay_.notify_one();
}

void EscritorImportacion::Cierro(bool descarto)
{
    {
        std::lock_guard<std::mutex> cerrojo(m_);
        cerrado_ = true;
        if (descarto)
            cola_.clear();
    }
    hay_.notify_one();
    if (hilo_.joinable())
        hilo_.join();
}

void EscritorImportacion::Corro()
{
    for (;;) {
        Lote lote;
        {
            std::unique_lock<std::mutex> cerrojo(m_);
            hay_.wait(cerrojo, [this] { return !cola_.empty() || cerrado_; });
            if (cola_.empty())
                return;  // closed, and everything sent is written
            lote = std::move(cola_.front());
            cola_.pop_front();
        }
        // This signal comes before the batch is written, so the caller can queue the next batch
        // while this one is inserted; failed batches are still popped so Envio never stays
        // blocked.
        libre_.notify_one();
        if (fallo_.load())
            continue;  // drain without writing
        double registro = 0;
        try {
            for (std::size_t i = 0; i < lote.registros.size(); ++i) {
                registro = lote.registros[i];
                graba_(lote.filas, i);
            }
        } catch (const db::DbError& e) {
            error_ = e;
        } catch (const std::exception& e) {
            error_ = db::DbError(0, QString::fromLocal8Bit(e.what()));
        }
        if (error_) {
            // registro was set before each graba_ call, so it holds the record number of the row
            // that threw.
            registroFallido_ = registro;
            fallo_.store(true);
        }
    }
}

}  // namespace quelnor::importacion
