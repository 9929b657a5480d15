#pragma once

// The command line of the project's executables (the batch command quelnor-lote and the build
// tools), taken apart by one routine: options written --nombre (a mark), --nombre VALOR or
// --nombre=VALOR, positional arguments, and the arguments that ask for help. The arguments
// are walked from left to right and the first fault stops the walk, so a wrong line is
// always answered with its first fault; the caller words the fault in Spanish and decides
// what a positional argument may be.
//
// Rules of the walk:
//   - an argument that asks for help (ReglasOpciones::ayuda) stops the walk at once;
//   - an argument beginning with "--" is an option: its name is what comes before the first
//     "=", its value what follows it; an option that takes a value and has no "=" takes the
//     next argument, whatever it holds (a value may begin with a dash);
//   - "-x" is a positional argument, or an option when guionSimpleEsOpcion (then always an
//     unknown one); "-" alone is always positional.
// QCommandLineParser is not used: it reads "-abc" as three options, ends the options at "--",
// goes on after a fault and describes its faults in English.
//
// Ownership: plain values; the positional callback is used only during the call.
//
// Error contract: never throws; a fault comes back as FallaOpciones.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quelnor {

struct OpcionLinea {
    QString nombre;         // with its dashes: "--periodo"
    bool conValor = false;  // false: a mark, which takes no value
};

struct ReglasOpciones {
    std::vector<OpcionLinea> opciones;
    QStringList ayuda;                 // the arguments that ask for help ("--ayuda", "-h" …)
    bool guionSimpleEsOpcion = false;  // "-x" is an (unknown) option, not a positional argument
    bool repetidaEsFalla = true;       // an option given twice; otherwise the last value holds
    // Each positional argument, with those before it; a reason, in Spanish, stops the walk.
    std::function<std::optional<QString>(const QString& argumento, const QStringList& anteriores)>
        posicional;
};

struct OpcionesLeidas {
    QStringList posicionales;
    QMap<QString, QString> valores;  // every option given, by name, with its value ("" a mark)
    bool ayuda = false;              // help was asked: the walk stopped there
};

struct FallaOpciones {
    enum class Tipo {
        Desconocida,  // no such option
        Repetida,     // given twice (with repetidaEsFalla)
        ConValor,     // a mark written with "="
        SinValor,     // an option that takes a value is the last argument
        Posicional,   // the positional callback's reason, in `motivo`
    };
    Tipo tipo = Tipo::Desconocida;
    QString opcion;     // the option's name as written, before any "="
    QString argumento;  // the whole argument
    QString motivo;
};

// Walks `argumentos` (without the program's name) into `leidas`, which holds what was read
// up to a fault.
std::optional<FallaOpciones> AnalizoOpciones(const QStringList& argumentos,
                                             const ReglasOpciones& reglas, OpcionesLeidas& leidas);

}  // namespace quelnor
