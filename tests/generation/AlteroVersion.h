#pragma once

// For the tests of damaged versions: changes bytes of a filed version's stored file behind the
// program's back, as a fault of the disk or another program would, in whichever way the
// version is kept (compressed pieces, or whole in the row as earlier versions kept it).

#include "db/Database.h"

#include <QByteArray>
#include <QString>

#include <zstd.h>

namespace quelnor::test {

// Replaces every `de` with `por` (same length) in the stored file of the version row `id`.
inline void AlteroVersion(db::Database& base, qint64 id, const QByteArray& de,
                          const QByteArray& por)
{
    if (base.scalar(QStringLiteral("SELECT length(Contenido) FROM Presentaciones WHERE Id = ?"),
                    {id})
            .toLongLong() > 0) {
        const QByteArray todo =
            base.scalar(QStringLiteral("SELECT Contenido FROM Presentaciones WHERE Id = ?"), {id})
                .toByteArray();
        base.exec(QStringLiteral("UPDATE Presentaciones SET Contenido = ? WHERE Id = ?"),
                  {QByteArray(todo).replace(de, por), id});
        return;
    }
    db::Statement st = base.prepare(QStringLiteral(
        "SELECT Orden, Datos FROM PresentacionesPartes WHERE IdPresentacion = ? ORDER BY Orden"));
    st.bind(1, id);
    std::vector<std::pair<qint64, QByteArray>> piezas;
    while (st.next())
        piezas.emplace_back(st.value(0).toLongLong(), st.value(1).toByteArray());
    st = db::Statement();
    for (auto& [orden, datos] : piezas) {
        QByteArray plano(
            int(ZSTD_getFrameContentSize(datos.constData(), std::size_t(datos.size()))),
            Qt::Uninitialized);
        ZSTD_decompress(plano.data(), std::size_t(plano.size()), datos.constData(),
                        std::size_t(datos.size()));
        plano.replace(de, por);
        QByteArray nuevo(int(ZSTD_compressBound(std::size_t(plano.size()))), Qt::Uninitialized);
        nuevo.resize(int(ZSTD_compress(nuevo.data(), std::size_t(nuevo.size()), plano.constData(),
                                       std::size_t(plano.size()), 1)));
        base.exec(QStringLiteral("UPDATE PresentacionesPartes SET Datos = ? WHERE IdPresentacion "
                                 "= ? AND Orden = ?"),
                  {nuevo, id, orden});
    }
}

}  // namespace quelnor::test
