#include "db/CacheCarga.h"

namespace quelnor::db {

CacheCarga::CacheCarga(Database& base, int kib)
    : base_(base), anterior_(base.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong())
{
    // A negative size is read by the engine as KiB rather than pages. PRAGMA takes no bound
    // parameters; the value is a number of this program's, never outside input.
    base_.exec(QStringLiteral("PRAGMA cache_size = %1").arg(-qint64(kib)));
}

CacheCarga::~CacheCarga()
{
    try {
        if (base_.isOpen())
            base_.exec(QStringLiteral("PRAGMA cache_size = %1").arg(anterior_));
    } catch (const DbError&) {
    }
}

}  // namespace quelnor::db
