#pragma once

// Command line of the project's tools: positional arguments plus the option
// --carpeta-programa DIR, the folder whose Quelnor.ini holds the database password, taken
// apart by the routine the batch command uses too (base/LineaOpciones.h). Spanish messages;
// the tools print them on stderr and end with status 1.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quelnor::tools {

struct ArgumentosHerramienta {
    QStringList posicionales;
    QString carpetaPrograma;  // empty when the option was not given
};

// Parses arguments (without the program name). nullopt with *error when an option is
// unknown, lacks its value, or the number of positional arguments is not cantidad.
std::optional<ArgumentosHerramienta> LeoArgumentos(const QStringList& argumentos, int cantidad,
                                                   QString* error);

struct Herramienta {
    int cantidad = 0;  // positional arguments required
    QString uso;       // usage text shown with --help and after a wrong command line
    // The folder whose Quelnor.ini is read when --carpeta-programa is not given.
    std::function<QString(const QStringList& posicionales)> carpetaPorDefecto;
    std::function<bool(const QStringList& posicionales, const QString& clave, QString* error)>
        accion;
};

// The whole main of a tool: parses the command line, reads the password with
// LeoClaveBaseDatos and runs the action. Prints failures on stderr and returns the exit
// status: 0 on success, 1 on any failure.
int EjecutoHerramienta(int argc, char** argv, const Herramienta& herramienta);

}  // namespace quelnor::tools
