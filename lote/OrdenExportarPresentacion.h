#pragma once

// The order `exportar-presentacion --periodo AAAAMM --secuencia NN --destino CARPETA` of
// quelnor-lote: writes the filed presentation file of that declaration (its latest
// generation) into the folder again, byte for byte, checked against its digest
// (generation/core/VersionesPresentadas.h), and prints the file's full path.
//
// Status: 0 when written; 1 when there is no such filed version; 2 on wrong usage or a system
// failure (a folder that does not exist or cannot be written, bytes that do not match their
// digest, a database error). A failed write leaves no file.
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenExportarPresentacion();

}  // namespace quelnor::lote
