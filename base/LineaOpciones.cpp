/*
 * Takes a command line apart in one walk from left to right. Each argument is checked against the
 * help list, classed as positional or option by esOpcion, and an option is looked up by its whole
 * name in the rules. The first fault returns at once and leaves in leidas what was read before it.
 */
#include "base/LineaOpciones.h"

namespace quelnor {

namespace {

const OpcionLinea* busco(const ReglasOpciones& reglas, const QString& nombre)
{
    for (const OpcionLinea& o : reglas.opciones) {
        if (o.nombre == nombre)
            return &o;
    }
    return nullptr;
}

bool esOpcion(const QString& arg, const ReglasOpciones& reglas)
{
    // "-" alone stays positional even with guionSimpleEsOpcion, since the size must exceed 1.
    if (arg.startsWith(QStringLiteral("--")))
        return true;
    return reglas.guionSimpleEsOpcion && arg.size() > 1 && arg.startsWith(u'-');
}

}  // namespace

std::optional<FallaOpciones> AnalizoOpciones(const QStringList& argumentos,
                                             const ReglasOpciones& reglas, OpcionesLeidas& leidas)
{
    using Tipo = FallaOpciones::Tipo;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& arg = argumentos.at(i);
        if (reglas.ayuda.contains(arg)) {
            leidas.ayuda = true;
            return std::nullopt;
        }
        if (!esOpcion(arg, reglas)) {
            if (reglas.posicional) {
                if (auto motivo = reglas.posicional(arg, leidas.posicionales))
                    return FallaOpciones{Tipo::Posicional, QString(), arg, *motivo};
            }
            leidas.posicionales << arg;
            continue;
        }
        QString nombre = arg;
        QString valor;
        bool conIgual = false;
        // Only the first "=" splits the argument: "--a=b=c" gives the name "--a" and the value
        // "b=c".
        if (const qsizetype igual = arg.indexOf(u'='); igual > 0) {
            nombre = arg.left(igual);
            valor = arg.mid(igual + 1);
            conIgual = true;
        }
        const OpcionLinea* opcion = busco(reglas, nombre);
        if (!opcion)
            return FallaOpciones{Tipo::Desconocida, nombre, arg, QString()};
        // The repeat check relies on every option being stored in valores, which is why a mark is
        // stored with an empty value.
        if (reglas.repetidaEsFalla && leidas.valores.contains(nombre))
            return FallaOpciones{Tipo::Repetida, nombre, arg, QString()};
        if (!opcion->conValor) {
            if (conIgual)
                return FallaOpciones{Tipo::ConValor, nombre, arg, QString()};
        } else if (!conIgual) {
            if (i + 1 >= argumentos.size())
                return FallaOpciones{Tipo::SinValor, nombre, arg, QString()};
            // The next argument is consumed whatever it holds, even "--otra" or a help argument,
            // and the loop skips past it.
            valor = argumentos.at(++i);
        }
        leidas.valores.insert(nombre, valor);
    }
    return std::nullopt;
}

}  // namespace quelnor
