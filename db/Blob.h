#pragma once

// Incremental reading and writing of one blob value in place, so a file of hundreds of
// megabytes kept in the database (a filed presentation) travels in pieces and never whole in
// memory. A row gets its blob as zeroblob(size) when it is inserted; the blob is then opened
// by table, column and rowid and written or read at offsets. Its size is fixed once made.
//
// Ownership: a Blob must not outlive the Database it was opened on; it is closed by its
// destructor. Writing needs the caller's write transaction (the pieces land with it or not at
// all).
// Error contract: every operation throws DbError with a Spanish message.

#include "db/Database.h"

#include <QString>

struct sqlite3_blob;

namespace quelnor::db {

class Blob {
public:
    enum class Modo { Lectura, Escritura };

    // Opens the blob of column `columna` in the row `rowid` of `tabla` (names the program
    // chose, never typed by a user).
    Blob(Database& db, const QString& tabla, const QString& columna, qint64 rowid, Modo modo);
    ~Blob();
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;

    qint64 size() const;
    // Reads `n` bytes from `offset` into `destino`; past the end is an error.
    void read(char* destino, int n, qint64 offset) const;
    // Writes `n` bytes at `offset`; past the end is an error (the size is fixed).
    void write(const char* origen, int n, qint64 offset);

private:
    Database& db_;
    sqlite3_blob* blob_ = nullptr;
};

// The rowid of the last row this connection inserted.
qint64 UltimoRowid(const Database& db);

}  // namespace quelnor::db
