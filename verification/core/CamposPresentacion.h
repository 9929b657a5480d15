#pragma once

// The detail records (02, 03, 04) of a presentation file cut into the import's fields by the
// file's own layout (base/DisenioPresentacion.h): the fields after the record type are the
// import's fields of the same record type, in the same order, so the import's cutting and
// checks apply to them. The import layout of SI010000.MDB describes the import files and is
// not read here: the presentation file's columns are the file's own.
//
// Ownership: plain values.
// Error contract: nothing fails.

#include "base/DisenioPresentacion.h"
#include "import/core/DisenioImportacion.h"

namespace quelnor::verificacion {

// 02 for the subjects, 03 for the retributions, 04 for the placements.
presentacion::TipoRegistro RegistroDetalle(importacion::Tipo tipo);

// The detail record's fields after its type, as a layout the import cuts lines by: its columns
// count from the end of the record type, each field under its caption.
importacion::Disenio DisenioDetalle(importacion::Tipo tipo);

// The detail record's field of the import's field `campo`.
const presentacion::CampoPresentacion& CampoDetalle(importacion::Tipo tipo, int campo);

}  // namespace quelnor::verificacion
