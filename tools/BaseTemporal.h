#pragma once

// A database file written under a temporary name beside its destination and moved over
// the destination in one step when complete. Until confirmar() the destination is
// untouched, so a failed build never leaves a half-made file where the program looks for
// one, and a rebuild replaces the old file whole (tables that are gone from the sources
// do not survive).
//
// Ownership: owns the open Database and the temporary file; the destructor closes the
// database and deletes the temporary file unless confirmar() succeeded.
//
// Error contract: the constructor and confirmar() throw DbError with a Spanish message.

#include <QString>

#include "db/Database.h"

namespace quelnor::tools {

class BaseTemporal {
public:
    BaseTemporal(const QString& destino, const QString& clave);
    ~BaseTemporal();
    BaseTemporal(const BaseTemporal&) = delete;
    BaseTemporal& operator=(const BaseTemporal&) = delete;

    db::Database& base() { return base_; }
    QString rutaTemporal() const { return temporal_; }

    // Closes the database and renames the temporary file over the destination.
    void confirmar();

private:
    QString destino_;
    QString temporal_;
    db::Database base_;
    bool confirmado_ = false;
};

}  // namespace quelnor::tools
