#pragma once

// The orders of quelnor-lote over the filed versions of the presentation file
// (generation/core/VersionesPresentadas.h), on the databases already opened by the command:
//
//   historial [--periodo AAAAMM]
//       one line per filed version, newest first, tab-separated: period, sequence, date and
//       time, verification number, subjects, retributions, placements, SHA-256. Status 0.
//
// Messages go to `errores`; a database failure is status 2.
// Error contract: never throws.

#include "base/ContextoEjecucion.h"
#include "db/Apertura.h"

#include <QString>
#include <QTextStream>

namespace quelnor::lote {

int OrdenHistorial(const ContextoEjecucion& contexto, db::Bases& bases, const QString& periodo,
                   QTextStream& salida, QTextStream& errores);

}  // namespace quelnor::lote
