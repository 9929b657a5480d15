#pragma once

// One INSERT prepared once and run for many records, for loads of hundreds of thousands of
// rows (the import's staging). The texts of a record are gathered, converted to UTF-8, in
// one buffer owned by this object and bound from it without further copies when the record
// is run; numbers are bound at once. Nothing is allocated per record once the buffer has
// grown to the size of the longest record.
//
// Ownership: borrows the Database, which must outlive this object; owns the statement and
// the text buffer. One thread at a time.
//
// Error contract: preparing, binding and running throw db::DbError with the engine's code
// and the Spanish description of Database.h ("<description> (<engine text>)"). After a
// failure the values of the record are forgotten and the insert can be run again.

#include "db/Database.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <vector>

namespace quelnor::db {

class InsercionMasiva {
public:
    // sql: an INSERT with one ? per value, in the order of the indices used below.
    InsercionMasiva(Database& base, const QString& sql);
    InsercionMasiva(const InsercionMasiva&) = delete;
    InsercionMasiva& operator=(const InsercionMasiva&) = delete;

    // The value of the 1-based parameter `indice` for the record being built.
    void Numero(int indice, double valor);
    void Texto(int indice, QStringView valor);

    // Inserts the record and forgets its values.
    void Ejecuto();

private:
    struct Pendiente {
        int indice;
        std::size_t inicio;
        std::size_t largo;
    };

    void Olvido();

    Statement st_;
    std::string textos_;
    std::vector<Pendiente> pendientes_;
};

}  // namespace quelnor::db
