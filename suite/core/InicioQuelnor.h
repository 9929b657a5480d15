#pragma once

// Starting Quelnor for an informant, as the host suite does: the window program of the
// suite's program folder, with the informant's CUIT, as the registry stores it, as its whole
// command line, in its own folder. Only one Quelnor may hold Quelnor.MDB at a time (it takes
// the file's exclusive use for its whole run), so the suite asks first whether one does,
// and says so instead of starting a second one that would refuse to start.
//
// Error contract: never throws; a reason not to start is a Spanish text.

#include <QString>
#include <QStringList>

#include <optional>

namespace quelnor::suite {

inline constexpr const char* kEjecutableQuelnor = "Quelnor";

// The window program of the program folder.
QString ProgramaQuelnor(const QString& carpetaPrograma);

// Why Quelnor cannot be started now, or nullopt: the program (by default the program
// folder's) is missing, or another process holds Quelnor.MDB (a Quelnor, or a batch order,
// already running).
std::optional<QString> ImpedimentoInicio(const QString& carpetaPrograma,
                                         const QString& programa = {});

// The command line Quelnor is started with for an informant stored under `cuit`.
QStringList ArgumentosQuelnor(const QString& cuit);

}  // namespace quelnor::suite
