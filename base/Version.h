#pragma once

// The program's version, in one place: the version line the splash screen shows and the
// presentation file's version code is made from, and the "01.00.000" text the main menu
// records in the run context and the summary form prints. The numbers themselves are the
// database schema's (db/Esquema.h), since the version record of Quelnor.MDB carries them.

#include <QString>

namespace quelnor {

inline const QString kVersionTexto = QStringLiteral(" Versión 1.00 ");

// "01.00.000": major and minor version with two digits, revision with three.
QString VersionPrograma();

}  // namespace quelnor
