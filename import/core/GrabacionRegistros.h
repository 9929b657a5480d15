#pragma once

// The staging of an import's accepted lines: each line becomes a new row of the target table
// itself, with the values the entry screens would store (the declaration's CUIT and period,
// numbers as numbers, amounts from hundredths, the NIF and the free texts in capitals), through
// one bulk insert prepared for the whole file. Each record's duplicate key goes through the
// in-memory filter, so the import knows whether the exact duplicate search is needed.
// Preparing a record (cutting, capitals, UTF-8, the key) and inserting it are apart: Preparo
// runs on the thread that reads the file, Grabo on the import's writer thread.
//
// Ownership: borrows the database and the layout, which must outlive it; owns the insert and
// the filter. Preparo and the queries below on the reading thread only, Grabo on the writer
// thread only.
// Error contract: the constructor and Grabo throw db::DbError, told as "No se pudo grabar el
// registro en la base de datos. <description> (<engine text>)"; Preparo does not throw.

#include "db/Database.h"
#include "db/InsercionMasiva.h"
#include "import/core/CamposLinea.h"
#include "import/core/ClavesEnMemoria.h"
#include "import/core/DisenioImportacion.h"

#include <QString>

#include <memory>

namespace quelnor::importacion {

class GrabacionRegistros {
public:
    // destino: the target table, quoted; cuit and periodo: the declaration's, as stored.
    GrabacionRegistros(db::Database& local, Tipo tipo, const QString& destino,
                       const Disenio& disenio, double cuit, double periodo);

    // Prepares an accepted line's record into the batch and records its duplicate key.
    void Preparo(const QString& linea, db::LoteFilas& lote);
    // Inserts the record `fila` of a batch Preparo filled.
    void Grabo(const db::LoteFilas& lote, std::size_t fila);

    // Whether some line was prepared for staging.
    bool HayNuevos() const { return hayNuevos_; }
    // Whether some key may repeat (the exact search has the last word).
    bool PosiblesRepetidos() const { return posiblesRepetidos_; }

    // The text a field of the type is stored as, from its value as cut (cleaned): trimmed or
    // in capitals where the record keeps it so, a field stored as a number as that number;
    // trailing blanks left out, as no reader sees them.
    static QString ValorGuardado(Tipo tipo, int campo, QStringView cortado);

private:
    void Valores(db::LoteFilas& st);

    const Tipo tipo_;
    const Disenio& disenio_;
    const double cuit_;
    const double periodo_;
    std::unique_ptr<db::InsercionMasiva> insercion_;
    std::unique_ptr<FiltroRepetidos> filtro_;
    Campos f_;       // the fields of the line being prepared
    QString clave_;  // its duplicate key
    bool hayNuevos_ = false;
    bool posiblesRepetidos_ = false;
};

}  // namespace quelnor::importacion
