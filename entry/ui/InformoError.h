#pragma once

// Reporting of an unexpected failure on an entry screen. A failure is carried as its
// number, its description and a location marker (the step at which it arose), and is shown
// in one of two sentences:
//   on a save:      "Se produjo el error <description> (<number, grouped>) en la línea <marker>"
//   on a start-up:  "Ocurrió el siguiente error <number> - <description>"
// both through MensajeError (title "ERROR").

#include <QChar>
#include <QString>

#include <exception>

class QWidget;

namespace quelnor {

struct ErrorEjecucion {
    int numero = 0;        // 0: no failure
    QString descripcion;
    int linea = 0;         // the failing step's marker; 0 when none is known
};

// Number given to a failure that carries none of its own (not a database failure).
inline constexpr int kErrorInterno = 51;

// The failure an exception stands for: a db::DbError gives its code and message; any
// other exception kErrorInterno and its text. An exception never gives number 0, so it is
// always reported.
ErrorEjecucion ErrorDe(const std::exception& excepcion, int linea = 0);
// The same for the exception being handled (inside a catch block).
ErrorEjecucion ErrorActual(int linea = 0);

// The number with a grouping separator every three digits ("#,###"): 3021 gives "3.021"
// with ".", "3,021" with ",".
QString NumeroAgrupado(qint64 numero, QChar separadorMiles);

// "Se produjo el error " + description + " (" + grouped number + ") en la línea " + marker.
QString TextoInformoError(const ErrorEjecucion& error, QChar separadorMiles);
// "Ocurrió el siguiente error " + number + " - " + description.
QString TextoErrorInicio(const ErrorEjecucion& error);

// Shows TextoInformoError with MensajeError when the number is not 0; nothing otherwise.
void InformoError(const ErrorEjecucion& error, QChar separadorMiles, QWidget* padre = nullptr);
// Shows TextoErrorInicio with MensajeError when the number is not 0.
void InformoErrorInicio(const ErrorEjecucion& error, QWidget* padre = nullptr);

}  // namespace quelnor
