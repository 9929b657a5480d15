#include "import/core/EscritorImportacion.h"

#include <exception>
#include <utility>

namespace quelnor::importacion {

EscritorImportacion::EscritorImportacion(std::function<void(const QString&)> graba)
    : graba_(std::move(graba)), hilo_([this] { Corro(); })
{
}

EscritorImportacion::~EscritorImportacion()
{
    Abandono();
}

bool EscritorImportacion::Agrego(double registro, const QString& linea)
{
    lote_.push_back({registro, linea});
    if (lote_.size() == kLote)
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
    lote_.clear();
    Cierro(true);
}

void EscritorImportacion::Envio()
{
    if (lote_.empty())
        return;
    {
        std::unique_lock<std::mutex> cerrojo(m_);
        libre_.wait(cerrojo, [this] { return cola_.size() < kCola; });
        cola_.push_back(std::move(lote_));
    }
    lote_ = {};
    lote_.reserve(kLote);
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
        std::vector<Linea> lote;
        {
            std::unique_lock<std::mutex> cerrojo(m_);
            hay_.wait(cerrojo, [this] { return !cola_.empty() || cerrado_; });
            if (cola_.empty())
                return;  // closed, and everything sent is written
            lote = std::move(cola_.front());
            cola_.pop_front();
        }
        libre_.notify_one();
        if (fallo_.load())
            continue;  // drain without writing
        double registro = 0;
        try {
            for (const Linea& linea : lote) {
                registro = linea.registro;
                graba_(linea.texto);
            }
        } catch (const db::DbError& e) {
            error_ = e;
        } catch (const std::exception& e) {
            error_ = db::DbError(0, QString::fromLocal8Bit(e.what()));
        }
        if (error_) {
            registroFallido_ = registro;
            fallo_.store(true);
        }
    }
}

}  // namespace quelnor::importacion
