#pragma once

// The checks that run before a declaration with movements is generated (ControloGeneracion).
// They empty the error list TblErrores and append one row per finding (record number 0):
//
//   - the declaration has no subjects;
//   - a retribution's NIF names no subject (one finding per such retribution, in NIF order);
//   - outside a February after 2013: there are no retributions;
//   - in a February after 2013: a placement's NIF names no subject (one per placement); with
//     no placements at all, the question whether to go on without them, and a finding when
//     the answer is No; a finding when there are neither retributions nor placements;
//   - only when nothing was found so far: each subject without a retribution (or, in a
//     February after 2013, a placement), in the order the subjects are stored.
//
// Every check runs after a finding; the result is failed when there is any.
//
// NIFs match as every part of the program compares them (db/ClaveNif.h: blanks at either end
// and letter case do not count). The subjects' NIFs are read once into a compact in-memory
// set (a few bytes per subject), and each record table is read once, so a declaration of a
// million records of each type is checked in one pass per table.
//
// The checks can also write the detail records while they read the tables (SalidaDetalle),
// so a generation that follows at once (the batch command's) reads each table only once.
//
// Error contract: never throws. A database failure stops the checks with the result failed
// and errorMotor holding the description and the number, " (#,###)", for the caller to show;
// a missing error list table is made first.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "generation/core/EscritorPresentacion.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace quelnor::generacion {

struct ResultadoControl {
    bool aprobado = true;
    Cantidades cantidades;  // the placements count is 0 outside a February after 2013
    QString errorMotor;     // non-empty: a database failure stopped the checks
};

// Asked when a February after 2013 has no placements: true (Yes) goes on without them.
using PreguntaColocaciones = std::function<bool()>;

// Where the checks write the 02, 03 and (in a February after 2013) 04 records as they read
// them, in the order and form of the presentation file (EscritorPresentacion.h). Meaningful
// only when the checks pass.
struct SalidaDetalle {
    QIODevice* destino = nullptr;
    QString rechazo;  // the first value the file cannot carry (nothing is written after it)
    QString error;    // the device could not be written
    TotalesDetalle totales;  // the amounts of the records written (EscritorPresentacion.h)
};

ResultadoControl ControloGeneracion(const ContextoEjecucion& contexto, db::Database& local,
                                    const PreguntaColocaciones& pregunta,
                                    SalidaDetalle* detalle = nullptr);

// "#,###" of a number with the given thousands separator; 0 gives an empty text.
QString FormatoMiles(qint64 numero, QChar separadorMiles);

// The findings in the error list, in the order they were written.
QStringList LeoHallazgos(db::Database& local);

}  // namespace quelnor::generacion
