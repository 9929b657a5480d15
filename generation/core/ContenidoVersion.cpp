#include "generation/core/ContenidoVersion.h"

#include "db/Blob.h"
#include "db/EsquemaPresentaciones.h"

#include <zstd.h>

#include <algorithm>

namespace quelnor::generacion {

namespace {

// Fast compression: the file is text of fixed-width records, which compresses about tenfold
// even at the lowest levels, and the generation waits for it.
constexpr int kNivel = 1;

db::DbError Danio(qint64 id, qint64 orden)
{
    return db::DbError(db::DbError::kDamaged,
                       QStringLiteral("La parte %1 del archivo guardado de la presentación (fila "
                                      "%2) está dañada.")
                           .arg(orden + 1)
                           .arg(id));
}

}  // namespace

qint64 GuardoPiezas(db::Database& local, qint64 id, const std::function<qint64(char*)>& fuente)
{
    db::ArmoPartesPresentaciones(local);
    // Pieces left under this Id by a row deleted before the trigger existed.
    local.exec(QStringLiteral("DELETE FROM PresentacionesPartes WHERE IdPresentacion = ?"), {id});
    db::Statement ins = local.prepare(QStringLiteral(
        "INSERT INTO PresentacionesPartes (IdPresentacion, Orden, Datos) VALUES (?, ?, ?)"));
    QByteArray crudo(int(kPiezaVersion), Qt::Uninitialized);
    QByteArray comprimido(int(ZSTD_compressBound(std::size_t(kPiezaVersion))), Qt::Uninitialized);
    qint64 total = 0;
    for (qint64 orden = 0;; ++orden) {
        const qint64 n = fuente(crudo.data());
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        const std::size_t largo = ZSTD_compress(comprimido.data(), std::size_t(comprimido.size()),
                                                crudo.constData(), std::size_t(n), kNivel);
        if (ZSTD_isError(largo))
            throw db::DbError(0, QStringLiteral("No se pudo comprimir el archivo de la "
                                                "presentación para guardarlo."));
        ins.reset();
        ins.bindAll({id, orden, QByteArray::fromRawData(comprimido.constData(), qsizetype(largo))});
        ins.exec();
        total += n;
    }
    return total;
}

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
    if (esperado <= 0 || declarado != static_cast<unsigned long long>(esperado))
        throw Danio(id_, orden);
    pieza_.resize(qsizetype(esperado));
    const std::size_t n = ZSTD_decompress(pieza_.data(), std::size_t(esperado), datos.constData(),
                                          std::size_t(datos.size()));
    if (ZSTD_isError(n) || n != std::size_t(esperado))
        throw Danio(id_, orden);
    piezaCargada_ = orden;
}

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
    const qint64 piezas = (tamanio_ + kPiezaVersion - 1) / kPiezaVersion;
    const qint64 guardadas =
        local_
            .scalar(QStringLiteral("SELECT count(*) FROM PresentacionesPartes WHERE "
                                   "IdPresentacion = ?"),
                    {id_})
            .toLongLong();
    if (guardadas != piezas)
        throw Danio(id_, std::min(guardadas, piezas));
    for (qint64 orden = 0; orden < piezas; ++orden) {
        Inflo(orden);
        if (!destino(pieza_.constData(), pieza_.size()))
            return false;
    }
    return true;
}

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
