#pragma once

// The order `verificar-presentacion --archivo RUTA` of quelnor-lote: checks a presentation
// file, the product's own or one written by other software, before it is submitted
// (verification/core/VerificoPresentacion.h), with the databases already opened by the
// command. The findings go to the error list, which `errores` (with `--detalle`, the field,
// its columns and the value read) lists.
//
// Messages go to `errores`: for a clean file, that it has no errors (status 0); with
// findings, how many (status 1); a missing path, a file that cannot be read or a database
// failure, why (status 2).
//
// Error contract: never throws.

#include "base/ContextoEjecucion.h"
#include "db/Apertura.h"

#include <QString>
#include <QTextStream>

namespace quelnor::lote {

int OrdenVerificarPresentacion(const ContextoEjecucion& contexto, db::Bases& bases,
                               const QString& ruta, QTextStream& errores);

}  // namespace quelnor::lote
