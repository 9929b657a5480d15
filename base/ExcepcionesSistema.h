#pragma once

// The CUIT exception lists of the host suite, read from its database sistema.mdb (tables
// CUITS, column Nro, and CUITEXTR, column cuitExt). The file is opened on the first
// question and kept open, with its two look-ups prepared once, so a long validation run
// does not reopen it for every CUIT.
//
// Error contract: Listada throws quelnor::db::DbError when the file cannot be opened or read.

#include "base/Rutinas.h"
#include "db/Database.h"

namespace quelnor {

inline constexpr const char* kArchivoSistema = "sistema.mdb";

class ExcepcionesSistema final : public ExcepcionesCuit {
public:
    // carpetaSuite: the host suite's folder, the parent of the program folder.
    ExcepcionesSistema(QString carpetaSuite, QString clave);
    bool Listada(qint64 cuit) override;

private:
    QString ruta_;
    QString clave_;
    db::Database base_;
    db::Statement cuits_;
    db::Statement extranjeras_;
};

}  // namespace quelnor
