#pragma once

// Where the program's files are. Two layouts:
//
// - Run from its build tree (./run.sh, the tests): the program folder is the executable's own
//   (build/suite/Quelnor, or build/suite's Quelnor for the suite), holding everything, and the
//   suite folder is its parent, as the host suite always laid them out.
// - Installed from the package: the programs are in <prefix>/bin, the files shipped with them
//   (code tables, report templates, the guide, the settings' template) read-only in
//   <prefix>/share/quelnor, and each user's data in $XDG_DATA_HOME/quelnor (by default
//   ~/.local/share/quelnor): the suite folder with kavrel.mdb and sistema.mdb, and inside it the
//   program folder Quelnor with Quelnor.MDB, Quelnor.ini and every file the program writes.
//   The user's program folder links each shipped file (and the window program as "Quelnor"),
//   so the program reads everything from one folder as in the build tree, never writes under
//   <prefix>, and an upgrade's files are seen at the next start.
//
// The layout is told by the executable's folder: a bin folder whose sibling share/quelnor
// holds the code tables is an installation.
//
// Error contract: DetectoInstalacion never fails; PreparoCarpetaUsuario returns false with a
// Spanish reason and never throws.

#include <QString>

namespace quelnor {

struct Instalacion {
    bool instalado = false;
    QString carpetaEjecutable;  // the running executable's folder
    QString carpetaCompartida;  // the read-only shipped files (installed only)
    QString carpetaSuite;       // kavrel.mdb, sistema.mdb
    QString carpetaPrograma;    // Quelnor.MDB, Quelnor.ini, the program's output
};

inline constexpr const char* kCarpetaDatos = "quelnor";
// The window program's name in <prefix>/bin; "Quelnor" in the build tree and in the user's
// program folder.
inline constexpr const char* kEjecutableInstalado = "quelnor";

// carpetaEjecutable: QCoreApplication::applicationDirPath(). suiteEnEjecutable: the caller is
// the suite, which lies in the suite folder of a build tree (the others lie in its program
// folder).
Instalacion DetectoInstalacion(const QString& carpetaEjecutable, bool suiteEnEjecutable = false);

// $XDG_DATA_HOME/quelnor, or ~/.local/share/quelnor when the variable is unset, empty or not an
// absolute path.
QString CarpetaDatosUsuario();

// For an installation: makes the user's suite and program folders (owner-only), copies the
// settings' template as Quelnor.ini (owner-only) when the user has none, and links every shipped
// file and the window program into the program folder (a link already there is renewed; a file
// of the user's own under such a name is left alone). Nothing to do in a build tree.
bool PreparoCarpetaUsuario(const Instalacion& instalacion, QString* error);

}  // namespace quelnor
