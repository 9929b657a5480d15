/*
 * Answers the program's dialogs from queues the test fills, and records each dialog shown.
 * Construction installs this object as the Interaccion in force and destruction installs nullptr
 * in its place. A box with only Aceptar never takes a queued answer; the open, save and folder
 * pickers share the archivos queue, while text input has its own; every picker and input appends
 * its title to pickers.
 */
#include "tests/support/InteraccionGuionada.h"

namespace quelnor::test {

InteraccionGuionada::InteraccionGuionada() { Interaccion::instalar(this); }

InteraccionGuionada::~InteraccionGuionada() { Interaccion::instalar(nullptr); }

QStringList InteraccionGuionada::textosMostrados() const
{
    QStringList out;
    for (const auto& m : mensajes)
        out << m.texto;
    return out;
}

Respuesta InteraccionGuionada::mensaje(QWidget*, const QString& titulo, const QString& texto,
                                       Icono icono, Botones botones)
{
    mensajes.push_back({titulo, texto, icono, botones});
    // An Aceptar-only box returns Aceptar without touching respuestas, so queued answers stay for
    // the real questions.
    if (botones == Botones::Aceptar)
        return Respuesta::Aceptar;
    // An unscripted question answers No instead of waiting on a modal box.
    if (respuestas.empty())
        return Respuesta::No;
    const Respuesta r = respuestas.front();
    respuestas.pop_front();
    return r;
}

QString InteraccionGuionada::nextFile(const QString& titulo)
{
    // The title is recorded even when nothing is queued, so a test can see a picker it did not
    // script.
    pickers << titulo;
    // An empty string is the cancelled answer.
    if (archivos.empty())
        return {};
    QString f = archivos.front();
    archivos.pop_front();
    return f;
}

QString InteraccionGuionada::archivoAbrir(QWidget*, const QString& titulo, const QString&,
                                          const QString&)
{
    return nextFile(titulo);
}

QString InteraccionGuionada::archivoGuardar(QWidget*, const QString& titulo, const QString&,
                                            const QString&)
{
    return nextFile(titulo);
}

QString InteraccionGuionada::carpeta(QWidget*, const QString& titulo, const QString&)
{
    return nextFile(titulo);
}

std::optional<QString> InteraccionGuionada::texto(QWidget*, const QString& titulo, const QString&,
                                                  const QString&)
{
    pickers << titulo;
    if (textos.empty())
        return std::nullopt;
    // The answer is taken apart before the queue lets it go (a copy of the optional whole
    // made the compiler warn of a string it could not see set).
    const bool hay = textos.front().has_value();
    const QString t = hay ? *textos.front() : QString();
    textos.pop_front();
    // A queued nullopt cancels just as an empty queue does.
    return hay ? std::optional<QString>(t) : std::nullopt;
}

}  // namespace quelnor::test
