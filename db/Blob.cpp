/*
 * Wraps an open engine handle on one row's blob column. The constructor opens it, read and write
 * move bytes at an offset, and the destructor closes it. Every engine failure goes through Falla,
 * which turns the connection's own message into a DbError.
 */
#include "db/Blob.h"

#include <sqlite3.h>

#include <limits>

namespace quelnor::db {

namespace {

[[noreturn]] void Falla(sqlite3* db, int rc, const QString& que)
{
    // With no connection there is no per-connection message, so the generic text for the code rc
    // is used instead.
    const QString detalle = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    throw DbError(rc, DbError::describe(rc) + u' ' + que + QStringLiteral(" (%1)").arg(detalle),
                  detalle);
}

}  // namespace

Blob::Blob(Database& db, const QString& tabla, const QString& columna, qint64 rowid, Modo modo)
    : db_(db)
{
    const QByteArray t = tabla.toUtf8();
    const QByteArray c = columna.toUtf8();
    const int rc = sqlite3_blob_open(db.handle(), "main", t.constData(), c.constData(),
                                     sqlite3_int64(rowid), modo == Modo::Escritura ? 1 : 0, &blob_);
    if (rc != SQLITE_OK) {
        // On a failed open the engine leaves the handle null, and closing a null handle does
        // nothing.
        sqlite3_blob_close(blob_);
        blob_ = nullptr;
        Falla(db.handle(), rc, QStringLiteral("No se pudo abrir el contenido guardado."));
    }
}

Blob::~Blob()
{
    if (blob_)
        sqlite3_blob_close(blob_);
}

qint64 Blob::size() const
{
    return sqlite3_blob_bytes(blob_);
}

void Blob::read(char* destino, int n, qint64 offset) const
{
    // The engine takes the offset as an int, so a larger value such as 3,000,000,000 is refused
    // here rather than wrapping to a negative number in the cast below.
    if (offset < 0 || offset > std::numeric_limits<int>::max())
        throw DbError(SQLITE_RANGE, QStringLiteral("Posición fuera del contenido guardado."));
    const int rc = sqlite3_blob_read(blob_, destino, n, int(offset));
    if (rc != SQLITE_OK)
        Falla(db_.handle(), rc, QStringLiteral("No se pudo leer el contenido guardado."));
}

void Blob::write(const char* origen, int n, qint64 offset)
{
    if (offset < 0 || offset > std::numeric_limits<int>::max())
        throw DbError(SQLITE_RANGE, QStringLiteral("Posición fuera del contenido guardado."));
    const int rc = sqlite3_blob_write(blob_, origen, n, int(offset));
    if (rc != SQLITE_OK)
        Falla(db_.handle(), rc, QStringLiteral("No se pudo escribir el contenido guardado."));
}

qint64 UltimoRowid(const Database& db)
{
    return sqlite3_last_insert_rowid(db.handle());
}

}  // namespace quelnor::db
