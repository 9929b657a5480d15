#pragma once

// What is due, at a glance: one row per informant of the registry with the last period it
// declared in Quelnor.MDB (its header's period and sequence), whether that declaration was
// generated and when (the latest filed version of that period and sequence; for a header
// generated before versions were kept, its generation date), and the months of the last twelve
// that have no generated declaration.
//
// The last twelve months are the twelve before today's month: a month's return is due once
// the month is over. Months before 01/2013, which no declaration may have, are never pending.
//
// Quelnor.MDB is only read, with two queries over the headers and the filed versions (never
// over the records), so the board of a thousand informants with a year of declarations each is
// made in a few milliseconds whatever size the declarations have. A Quelnor.MDB that does not
// exist yet means nothing declared.
//
// Error contract: never throws. A registry that cannot be read gives no rows and the reason in
// error; a Quelnor.MDB that cannot be read gives the rows without declarations and the reason
// in aviso.

#include "suite/core/RegistroInformantes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace quelnor::suite {

struct FilaTablero {
    Informante informante;
    QString ultimoPeriodo;  // yyyymm; empty when the informant declared nothing
    QString secuencia;      // "00" original, "01" to "99" rectifying
    bool generada = false;
    QString fechaGeneracion;  // "dd/mm/aaaa hh:mm" from the filed version, or "dd/mm/aaaa"
    QStringList pendientes;   // yyyymm, oldest first
};

struct Tablero {
    std::vector<FilaTablero> filas;  // in the registry's order
    QString error;
    QString aviso;
};

Tablero ArmoTablero(const RegistroInformantes& registro, const QDate& hoy);

// The twelve months before hoy's month that a declaration may have (01/2013 on), as yyyymm,
// oldest first.
QStringList UltimosDoceMeses(const QDate& hoy);

// "Original" for "00", "Rectificativa 01" and so on; empty for an empty sequence.
QString TextoSecuencia(const QString& secuencia);

// "mm/aaaa, mm/aaaa a mm/aaaa, …" (three or more consecutive months as a range); "Ninguno"
// when the list is empty.
QString TextoPendientes(const QStringList& pendientes);

}  // namespace quelnor::suite
