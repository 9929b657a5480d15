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
// Records may also be prepared apart, in a LoteFilas, on another thread than the one that
// runs the insert (the import converts and gathers the values while its writer inserts the
// records prepared before): the insert then only binds and writes.
//
// Error contract: preparing, binding and running throw db::DbError with the engine's code
// and the Spanish description of Database.h ("<description> (<engine text>)"). After a
// failure the values of the record are forgotten and the insert can be run again. LoteFilas
// never throws (but for memory).

#include "db/Database.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <vector>

namespace quelnor::db {

class InsercionMasiva;

// A batch of records prepared for an InsercionMasiva: each record's numbers as they are and
// its texts in UTF-8, gathered in buffers of the batch, so nothing is allocated per record
// once they have grown. Owned by whoever fills it; one thread at a time (it may be filled on
// one thread and handed to another).
class LoteFilas {
public:
    // The value of the 1-based parameter `indice` for the record being prepared.
    void Numero(int indice, double valor);
    void Texto(int indice, QStringView valor);
    // Ends the record being prepared.
    void CierroFila();

    // Records ended so far.
    std::size_t Filas() const { return finFilas_.size(); }
    // Forgets every record, keeping the buffers' room.
    void Limpio();

private:
    friend class InsercionMasiva;
    struct Valor {
        int indice;
        bool esTexto;
        double numero;
        std::size_t inicio;  // of a text, in textos_
        std::size_t largo;
    };

    std::string textos_;
    std::vector<Valor> valores_;
    std::vector<std::size_t> finFilas_;  // for each record, one past its last value
};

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
    // Inserts the record `fila` (from 0) of a batch prepared apart.
    void Ejecuto(const LoteFilas& lote, std::size_t fila);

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
