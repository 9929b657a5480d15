/*
 * Turns an exception into an ErrorEjecucion and shows it in one of the two report sentences.
 * ErrorActual rethrows the exception being handled and hands it to ErrorDe, while InformoError and
 * InformoErrorInicio build their text and show it only for a nonzero number, so a default
 * ErrorEjecucion shows nothing.
 */
#include "entry/ui/InformoError.h"

#include "comun/RutinasComunes.h"
#include "db/Database.h"

#include <new>

namespace quelnor {

ErrorEjecucion ErrorDe(const std::exception& excepcion, int linea)
{
    ErrorEjecucion e;
    e.linea = linea;
    // A database failure keeps its own code and message; a code of 0 or an empty message is
    // replaced below, so every exception is reported.
    if (const auto* db = dynamic_cast<const db::DbError*>(&excepcion)) {
        e.numero = db->code();
        e.descripcion = db->message();
    } else if (dynamic_cast<const std::bad_alloc*>(&excepcion)) {
        e.numero = kErrorInterno;
        e.descripcion = QStringLiteral("No hay memoria suficiente.");
    } else {
        e.numero = kErrorInterno;
        e.descripcion = QString::fromLocal8Bit(excepcion.what());
    }
    if (e.numero == 0)
        e.numero = kErrorInterno;
    if (e.descripcion.isEmpty())
        e.descripcion = QStringLiteral("Error interno.");
    return e;
}

ErrorEjecucion ErrorActual(int linea)
{
    try {
        // Rethrowing lets the catch clauses sort the current exception; outside a catch block
        // `throw;` ends the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        return ErrorDe(e, linea);
    } catch (...) {
        return ErrorEjecucion{kErrorInterno, QStringLiteral("Error interno."), linea};
    }
}

QString NumeroAgrupado(qint64 numero, QChar separadorMiles)
{
    const bool negativo = numero < 0;
    QString digitos = QString::number(negativo ? -numero : numero);
    // Separators go in from the right every three digits: 1234567 gets one at 4 ("1234.567"), then
    // at 1 ("1.234.567"), and the sign is added last so no separator follows it.
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, separadorMiles);
    return negativo ? u'-' + digitos : digitos;
}

QString TextoInformoError(const ErrorEjecucion& error, QChar separadorMiles)
{
    return QStringLiteral("Se produjo el error ") + error.descripcion + QStringLiteral(" (") +
           NumeroAgrupado(error.numero, separadorMiles) + QStringLiteral(") en la línea ") +
           QString::number(error.linea);
}

QString TextoErrorInicio(const ErrorEjecucion& error)
{
    return QStringLiteral("Ocurrió el siguiente error ") + QString::number(error.numero) +
           QStringLiteral(" - ") + error.descripcion;
}

void InformoError(const ErrorEjecucion& error, QChar separadorMiles, QWidget* padre)
{
    if (error.numero != 0)
        MensajeError(TextoInformoError(error, separadorMiles), padre);
}

void InformoErrorInicio(const ErrorEjecucion& error, QWidget* padre)
{
    if (error.numero != 0)
        MensajeError(TextoErrorInicio(error), padre);
}

}  // namespace quelnor
