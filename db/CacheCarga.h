#pragma once

// A larger page cache for the length of one bulk write on a connection (the import's
// transaction), restored to the connection's own size when it goes.
//
// Why: the engine's default cache holds about 2 MB of pages. A transaction that rewrites
// pages the file already had (a replacing import) keeps each page's old image in the
// rollback journal, and every time the cache fills with such pages the engine must flush
// the journal to the disk before it may write one of them back: with the default cache that
// is a flush every couple of thousand pages. A cache of a few tens of MB makes those flushes
// rare and keeps the pages the delete just read in memory when the new rows reuse them.
// Memory stays bounded: the engine still writes pages out once the cache is full.
//
// Ownership: borrows the Database, which must outlive this object. Error contract: the
// constructor throws db::DbError when the setting cannot be read or changed; the destructor
// never throws (a failure to restore leaves the larger cache, which is harmless).

#include "db/Database.h"

namespace quelnor::db {

class CacheCarga {
public:
    // kib: the cache size for the bulk write, in KiB.
    CacheCarga(Database& base, int kib);
    ~CacheCarga();
    CacheCarga(const CacheCarga&) = delete;
    CacheCarga& operator=(const CacheCarga&) = delete;

    // The cache of the import's writer: 48 MB, within the program's memory budget.
    static constexpr int kImportacionKiB = 48 * 1024;

private:
    Database& base_;
    qint64 anterior_;  // the connection's setting, as the engine gives it
};

}  // namespace quelnor::db
