#pragma once

// The folded form of a text, for searches that ignore letter case and accents: every letter
// in capitals and without its marks ("Ñandú" -> "NANDU", "Ç" -> "C"). The same routine is the
// SQL function plegado(texto) of every connection (registered by Database::open), so a search
// text folded here matches the stored texts folded by the engine. NULL folds to NULL.
//
// A text of ASCII and the accented letters of Western European languages (U+00C0..U+00FF), the
// common case of stored names and keys, is folded byte by byte without leaving UTF-8; any other
// goes through Unicode decomposition.
//
// Error contract: pure; never throws.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

struct sqlite3;

namespace quelnor::db {

QString Pliego(QStringView texto);
// The same on UTF-8 bytes, appended to `destino`.
void PliegoUtf8(std::string_view texto, std::string& destino);

// Registers plegado(x) on a connection (Database's own use).
void RegistroPlegado(sqlite3* conexion);

}  // namespace quelnor::db
