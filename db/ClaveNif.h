#pragma once

// When two NIFs name the same subject. Blanks at either end and letter case do not make
// another subject: " ABC", "abc " and "ABC" are one subject, "AB C" is another. Every letter
// is put in capitals one character for one, as the connections' mayusculas() does, so "peña"
// and "PEÑA" are one subject too; nothing else is folded (an accent stays an accent). Only
// the blank (U+0020) counts as a blank, as for the engine's trim().
//
// NIFs are stored as they were typed or read: only the comparisons use the key. Every part of
// the program that decides whether two NIFs are the same subject (the entry screens, the
// import's duplicate search and subject look-up, the orphans after an import, the copy of
// subjects between periods, the checks before a generation, the check of a presentation file,
// the differences between filed versions) asks here, so they cannot disagree.
//
// The rule is given in three forms that agree on every text:
// - ClaveNif, AgregoClaveNif, ClaveNifUtf8: in memory, for the checks that read files or walk
//   many rows once;
// - ClaveNifSql: in SQL, on a connection opened by this program (it calls mayusculas()).
// OrdenNifSql is not the rule but the NIF's place in an order, written with the engine's
// built-in functions alone so that an index may hold it (every program that opens the file
// computes it alike): it puts together NIFs that differ in their end blanks or in the case of
// an ASCII letter; two NIFs that differ in the case of another letter ("ñ", "Ñ") are the same
// subject but may sort apart.
//
// Error contract: pure; never throws.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace quelnor::db {

QString ClaveNif(QStringView nif);
// Appends the key of `nif` to `destino` (a key made of several parts).
void AgregoClaveNif(QString& destino, QStringView nif);
// The key of a NIF in UTF-8 (as the engine hands it over), in `destino`, which is replaced.
void ClaveNifUtf8(std::string_view nif, std::string& destino);

// The key of `expresion` (a column, or "?" for a parameter) in SQL.
QString ClaveNifSql(QStringView expresion);
// The NIF's place in an order, in SQL with built-in functions only.
QString OrdenNifSql(QStringView expresion);

}  // namespace quelnor::db
