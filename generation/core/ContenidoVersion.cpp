/*
 * Stores a version's bytes as zstd-compressed pieces in PresentacionesPartes and reads them back.
 * PiezasVersion fills actual_ and hands each full piece to a queue in Compartido, where one worker
 * thread hashes and compresses it; the caller's thread then inserts finished pieces with
 * increasing Orden, and Termino must run before Sha256 is read. EscrituraVersion is a write-only
 * device that sends each buffer to its destination and then to the pieces. ContenidoVersion reads
 * either the row's whole Contenido blob or, when that is empty, inflates pieces one at a time,
 * caching the last for Recorro and Leo.
 */
#include "generation/core/ContenidoVersion.h"

#include "db/Blob.h"
#include "db/EsquemaPresentaciones.h"

#include "generation/core/HuellaSha256.h"

#include <zstd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quelnor::generacion {

namespace {

// Fast compression: the file is text of fixed-width records, which compresses about tenfold
// even at the lowest levels, and the generation waits for it.
constexpr int kNivel = 1;

// The part number is shown from 1: orden 0 of row 7 reads "La parte 1 … (fila 7)".
db::DbError Danio(qint64 id, qint64 orden)
{
    return db::DbError(db::DbError::kDamaged,
                       QStringLiteral("La parte %1 del archivo guardado de la presentación (fila "
                                      "%2) está dañada.")
                           .arg(orden + 1)
                           .arg(id));
}

}  // namespace

// What the caller's thread and the compressing thread share. Pieces travel from `crudas` (to
// compress) to `listas` (compressed, to store) in order: one thread compresses, so they leave
// in the order they came. `libres` keeps the buffers of stored pieces for the next ones.
struct PiezasVersion::Compartido {
    // One Pieza carries raw bytes in and compressed bytes out, and its two buffers are reused
    // through libres.
    struct Pieza {
        QByteArray crudo;
        QByteArray comprimido;
        // When fallo is set this holds the zstd error code instead of a byte count.
        std::size_t largo = 0;  // of the compressed bytes
        bool fallo = false;
    };
    // Pieces handed and not yet stored: enough for the writer and the compressor to overlap.
    static constexpr int kEnVuelo = 3;

    std::mutex m;
    std::condition_variable cambio;
    std::deque<Pieza> crudas;
    std::deque<Pieza> listas;
    std::vector<Pieza> libres;
    // Pieces handed by Entrego and not yet stored by Almaceno.
    int enVuelo = 0;
    // Tells the worker to return once crudas is empty; set by Termino or the destructor.
    bool fin = false;
    HuellaSha256 huella;  // used by the compressing thread only until it ends
    std::thread hilo;

    // The worker returns only when fin is set and nothing is queued, so every piece handed before
    // fin is compressed. As the only thread taking from crudas, it hashes pieces in the order they
    // were written, so the digest follows the file.
    void Comprimo()
    {
        for (;;) {
            Pieza p;
            {
                std::unique_lock<std::mutex> l(m);
                cambio.wait(l, [&] { return fin || !crudas.empty(); });
                if (crudas.empty())
                    return;
                p = std::move(crudas.front());
                crudas.pop_front();
            }
            huella.Agrego(p.crudo.constData(), p.crudo.size());
            // compressBound is the worst case, so ZSTD_compress cannot run out of room; a reused
            // buffer grows only when it is too small.
            const std::size_t cota = ZSTD_compressBound(std::size_t(p.crudo.size()));
            if (std::size_t(p.comprimido.size()) < cota)
                p.comprimido.resize(qsizetype(cota));
            p.largo = ZSTD_compress(p.comprimido.data(), cota, p.crudo.constData(),
                                    std::size_t(p.crudo.size()), kNivel);
            // The worker never throws; a failure travels with the piece and is thrown by Almaceno
            // on the caller's thread.
            p.fallo = ZSTD_isError(p.largo) != 0;
            {
                std::lock_guard<std::mutex> l(m);
                listas.push_back(std::move(p));
            }
            // Wakes Almaceno(true), which may be waiting for listas to fill.
            cambio.notify_all();
        }
    }
};

PiezasVersion::PiezasVersion(db::Database& local, qint64 id)
    : local_(local), id_(id), c_(std::make_unique<Compartido>())
{
    // The parts table must exist before the DELETE and the INSERT prepared below.
    db::ArmoPartesPresentaciones(local);
    // Pieces left under this Id by a row deleted before the trigger existed.
    local.exec(QStringLiteral("DELETE FROM PresentacionesPartes WHERE IdPresentacion = ?"), {id});
    ins_ = local.prepare(QStringLiteral(
        "INSERT INTO PresentacionesPartes (IdPresentacion, Orden, Datos) VALUES (?, ?, ?)"));
    actual_.reserve(qsizetype(kPiezaVersion));
    // Started last, once everything the worker touches is ready; the raw pointer stays valid
    // because the destructor joins before c_ is released.
    c_->hilo = std::thread([c = c_.get()] { c->Comprimo(); });
}

// Sets fin and joins, so the worker never outlives c_. After Termino the thread is already joined
// and not joinable. Pieces compressed but never stored are released with c_.
PiezasVersion::~PiezasVersion()
{
    {
        std::lock_guard<std::mutex> l(c_->m);
        c_->fin = true;
    }
    c_->cambio.notify_all();
    if (c_->hilo.joinable())
        c_->hilo.join();
}

// Splits input at piece boundaries: with 1 048 000 bytes in actual_ and largo 1000, 576 bytes
// complete the 1 048 576-byte piece, which is handed over, and the other 424 begin the next.
void PiezasVersion::Agrego(const char* datos, qint64 largo)
{
    while (largo > 0) {
        const qint64 tomo = std::min(largo, kPiezaVersion - qint64(actual_.size()));
        actual_.append(datos, qsizetype(tomo));
        datos += tomo;
        largo -= tomo;
        if (actual_.size() == kPiezaVersion)
            Entrego();
    }
}

void PiezasVersion::Entrego()
{
    {
        std::unique_lock<std::mutex> l(c_->m);
        Compartido::Pieza p;
        if (!c_->libres.empty()) {
            p = std::move(c_->libres.back());
            c_->libres.pop_back();
        }
        // The piece takes the bytes; the writer goes on in the buffer of a stored piece.
        p.crudo.swap(actual_);
        c_->crudas.push_back(std::move(p));
        ++c_->enVuelo;
    }
    c_->cambio.notify_all();
    // Empties whatever buffer the swap left in actual_, whether it is a reused one or an empty
    // one.
    actual_.resize(0);
    actual_.reserve(qsizetype(kPiezaVersion));
    // Stores what is ready; waits only when the compressor is too far behind.
    Almaceno(false);
    while (c_->enVuelo >= Compartido::kEnVuelo)
        Almaceno(true);
}

// Takes the whole ready queue under the lock and inserts without holding m, so the worker keeps
// compressing meanwhile. With espero set, it first waits until at least one piece is ready.
void PiezasVersion::Almaceno(bool espero)
{
    std::deque<Compartido::Pieza> listas;
    {
        std::unique_lock<std::mutex> l(c_->m);
        if (espero)
            c_->cambio.wait(l, [&] { return !c_->listas.empty(); });
        listas.swap(c_->listas);
    }
    for (Compartido::Pieza& p : listas) {
        // A failed compression throws before any insert of that piece, and the pieces after it in
        // the local deque are discarded.
        if (p.fallo)
            throw db::DbError(0, QStringLiteral("No se pudo comprimir el archivo de la "
                                                "presentación para guardarlo."));
        ins_.reset();
        // fromRawData avoids copying the compressed bytes, and p outlives exec. Only the first
        // largo bytes are bound, because comprimido is sized to the bound.
        ins_.bindAll({id_, orden_,
                      QByteArray::fromRawData(p.comprimido.constData(), qsizetype(p.largo))});
        ins_.exec();
        ++orden_;
        // Raw bytes, not compressed ones: Termino returns this as the file size.
        total_ += p.crudo.size();
        std::lock_guard<std::mutex> l(c_->m);
        --c_->enVuelo;
        // The stored piece's buffers go back to libres for Entrego to reuse.
        c_->libres.push_back(std::move(p));
    }
}

// The order matters. The partial last piece is handed first, every piece is then stored, and only
// then is the worker stopped and joined, so huella is complete when Hex is read. An empty file
// hands no piece and returns 0.
qint64 PiezasVersion::Termino()
{
    if (!actual_.isEmpty())
        Entrego();
    while (c_->enVuelo > 0)
        Almaceno(true);
    {
        std::lock_guard<std::mutex> l(c_->m);
        c_->fin = true;
    }
    c_->cambio.notify_all();
    c_->hilo.join();
    sha256_ = c_->huella.Hex();
    return total_;
}

EscrituraVersion::EscrituraVersion(QIODevice& destino, PiezasVersion& piezas)
    : destino_(destino), piezas_(piezas)
{
    // Unbuffered, so each write reaches writeData directly.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// The destination is written first, and a short write there skips the pieces. A database error
// from the pieces clears fallaDestino_, so FallaDestino tells which side failed; both cases return
// -1.
qint64 EscrituraVersion::writeData(const char* datos, qint64 largo)
{
    const qint64 n = destino_.write(datos, largo);
    if (n != largo) {
        fallaDestino_ = true;
        setErrorString(destino_.errorString());
        return -1;
    }
    try {
        piezas_.Agrego(datos, largo);
    } catch (const db::DbError& e) {
        fallaDestino_ = false;
        setErrorString(e.message());
        return -1;
    }
    return n;
}

// With tamanio 0 the query is not run and enPiezas_ stays false.
ContenidoVersion::ContenidoVersion(db::Database& local, qint64 id, qint64 tamanio)
    : local_(local), id_(id), tamanio_(tamanio)
{
    // A version kept in pieces leaves its own Contenido empty (no filed file is empty).
    enPiezas_ = tamanio > 0 &&
                local.scalar(QStringLiteral("SELECT length(Contenido) = 0 FROM Presentaciones "
                                            "WHERE Id = ?"),
                             {id})
                        .toInt() == 1;
}

// Returns at once if the piece is already loaded. Each piece is kPiezaVersion bytes except the
// last: for tamanio 2 500 000 the pieces are 1 048 576, 1 048 576 and 402 848. A missing row, a
// wrong declared frame size or a short decompression is reported as damage.
void ContenidoVersion::Inflo(qint64 orden)
{
    if (orden == piezaCargada_)
        return;
    db::Statement st = local_.prepare(QStringLiteral(
        "SELECT Datos FROM PresentacionesPartes WHERE IdPresentacion = ? AND Orden = ?"));
    st.bindAll({id_, orden});
    if (!st.next())
        throw Danio(id_, orden);
    const QByteArray datos = st.value(0).toByteArray();
    const qint64 esperado = std::min(kPiezaVersion, tamanio_ - orden * kPiezaVersion);
    const unsigned long long declarado =
        ZSTD_getFrameContentSize(datos.constData(), std::size_t(datos.size()));
    // esperado <= 0 catches an orden past the end of the file. The declared size is checked before
    // pieza_ is resized.
    if (esperado <= 0 || declarado != static_cast<unsigned long long>(esperado))
        throw Danio(id_, orden);
    pieza_.resize(qsizetype(esperado));
    const std::size_t n = ZSTD_decompress(pieza_.data(), std::size_t(esperado), datos.constData(),
                                          std::size_t(datos.size()));
    if (ZSTD_isError(n) || n != std::size_t(esperado))
        throw Danio(id_, orden);
    piezaCargada_ = orden;
}

// Old rows are read in 64 KiB chunks after the blob's size is checked against tamanio_.
bool ContenidoVersion::Recorro(const std::function<bool(const char*, qint64)>& destino)
{
    if (!enPiezas_) {
        db::Blob blob(local_, QStringLiteral("Presentaciones"), QStringLiteral("Contenido"), id_,
                      db::Blob::Modo::Lectura);
        if (blob.size() != tamanio_)
            throw db::DbError(db::DbError::kDamaged,
                              QStringLiteral("El archivo guardado de la presentación no tiene "
                                             "su tamaño."));
        constexpr qint64 kTrozo = 64 * 1024;
        QByteArray trozo(int(kTrozo), Qt::Uninitialized);
        for (qint64 hecho = 0; hecho < tamanio_;) {
            const int n = int(std::min(kTrozo, tamanio_ - hecho));
            blob.read(trozo.data(), n, hecho);
            if (!destino(trozo.constData(), n))
                return false;
            hecho += n;
        }
        return true;
    }
    // Rounded up: 2 500 000 bytes need 3 pieces.
    const qint64 piezas = (tamanio_ + kPiezaVersion - 1) / kPiezaVersion;
    const qint64 guardadas =
        local_
            .scalar(QStringLiteral("SELECT count(*) FROM PresentacionesPartes WHERE "
                                   "IdPresentacion = ?"),
                    {id_})
            .toLongLong();
    // On a mismatch the first piece that cannot be relied on is reported, which is the lower of
    // the two counts.
    if (guardadas != piezas)
        throw Danio(id_, std::min(guardadas, piezas));
    for (qint64 orden = 0; orden < piezas; ++orden) {
        Inflo(orden);
        if (!destino(pieza_.constData(), pieza_.size()))
            return false;
    }
    return true;
}

// Returns empty for a negative or past-end offset or for n ≤ 0, and clips n to the end. In pieces,
// a read across a boundary inflates both: offset 1 048 570 with n 10 takes 6 bytes from piece 0
// and 4 from piece 1, leaving piece 1 cached.
QByteArray ContenidoVersion::Leo(qint64 offset, int n)
{
    QByteArray salida;
    if (offset < 0 || offset >= tamanio_ || n <= 0)
        return salida;
    n = int(std::min<qint64>(n, tamanio_ - offset));
    if (!enPiezas_) {
        // A handle for each read: the caller may write between reads, and a handle open
        // across a write of the same connection may be expired by the engine.
        const db::Blob blob(local_, QStringLiteral("Presentaciones"), QStringLiteral("Contenido"),
                            id_, db::Blob::Modo::Lectura);
        salida.resize(n);
        blob.read(salida.data(), n, offset);
        return salida;
    }
    salida.reserve(n);
    while (n > 0) {
        const qint64 orden = offset / kPiezaVersion;
        Inflo(orden);
        const qint64 dentro = offset - orden * kPiezaVersion;
        const int tomo = int(std::min<qint64>(n, pieza_.size() - dentro));
        salida.append(pieza_.constData() + dentro, tomo);
        offset += tomo;
        n -= tomo;
    }
    return salida;
}

}  // namespace quelnor::generacion
