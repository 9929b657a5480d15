#pragma once

// Where the database password comes from. It is a setting, never a literal in the code:
// the environment variable QUELNOR_CLAVE_BD when set, otherwise the key Clave of the
// group [BaseDatos] in Quelnor.ini beside the program. The same password keys the
// program's databases and the host suite's.

#include <QString>

#include <optional>

namespace quelnor::db {

inline constexpr const char* kVariableClave = "QUELNOR_CLAVE_BD";
inline constexpr const char* kArchivoConfiguracion = "Quelnor.ini";

// The password, or nullopt with a Spanish explanation in *error.
std::optional<QString> LeoClaveBaseDatos(const QString& carpetaPrograma, QString* error);

}  // namespace quelnor::db
