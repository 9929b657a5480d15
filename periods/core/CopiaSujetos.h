#pragma once

// Carrying the subjects of one declaration of the informant into another: the routine that
// the subjects screen's "Copiar sujetos de otro período" and the batch order copiar-sujetos
// share, plus the list of declarations the screen offers as sources.
//
// What is copied: the source declaration's subjects (R2_Sujetos), each as it is stored, with
// the destination's CUIT and period. Retributions and placements never are (they belong to
// their month). A subject whose NIF the destination already holds, compared as every part of
// the program compares NIFs (db/ClaveNif.h: letter case and the blanks around it do not
// count), is skipped; so
// is a second subject of the source with the same NIF. Every other subject is judged again by
// the rule engine, in the import's origin (the stored texts are the import's forms), with the
// destination as the active declaration: a birth date after the new period, say, fails. A
// failing subject is not copied: each finding goes to the error list (emptied first) with the
// subject's place in the source as the record number and its NIF in the text.
//
// Refused before anything is written (Estado::Rechazada, with the Spanish reason): the source
// is the destination; the destination has no header, is generated or is without movements;
// the source period has no header, or not one of the sequence asked for.
//
// Error contract: never throws. The whole copy (subjects and error rows) runs in one
// transaction: a database failure, or a process killed midway, leaves the destination and
// the error list as they were (Estado::Falla with the database's message).
//
// Memory: the source is read as a stream and the destination's NIFs are kept in a temporary
// table of the connection, so a copy of a million subjects holds no more than one at a time.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"

#include <QString>

#include <functional>
#include <vector>

namespace quelnor {
class MotorValidacion;
}

namespace quelnor::periodos {

// A declaration offered as a source: its period (yyyymm), sequence ("00".."99") and subjects.
struct DeclaracionOrigen {
    QString periodo;
    QString secuencia;
    qint64 sujetos = 0;
};

// The informant's declarations other than `excluido` (the active period), newest first.
// Throws db::DbError.
std::vector<DeclaracionOrigen> OtrasDeclaraciones(db::Database& local, double cuit,
                                                  const QString& excluido);

struct PedidoCopia {
    QString periodoOrigen;    // yyyymm
    QString secuenciaOrigen;  // "00".."99"; empty: the one the period holds
    // Called about every thousand subjects read, with the count so far and the source's total.
    std::function<void(qint64 leidos, qint64 total)> progreso;
};

struct ResultadoCopia {
    enum class Estado { Hecha, Rechazada, Falla };
    Estado estado = Estado::Hecha;
    QString mensaje;  // the reason of a refusal or a failure; empty when done
    qint64 copiados = 0;
    qint64 existentes = 0;
    qint64 rechazados = 0;

    // "copiados N, existentes N, rechazados N"
    QString Resumen() const;
};

// Copies into the context's active declaration (CUIT, PeriodoActivo); `motor` must judge with
// that same context. `local` is Quelnor.MDB.
ResultadoCopia CopioSujetos(db::Database& local, const ContextoEjecucion& destino,
                            MotorValidacion& motor, const PedidoCopia& pedido);

}  // namespace quelnor::periodos
