#pragma once

// Builds the code-table database SI010000.MDB from the text sources kept in the data
// folder:
//   <carpetaDatos>/tablas/<Nombre>.tsv   one code table per file, named as the file
//                                        (tblPais.tsv becomes table tblPais), columns
//                                        Codigo (the key, index "PrimaryKey") and Descripcion
//   <carpetaDatos>/DisenioImportacion.tsv the master import layout, table
//                                        DisenioImportacion
// The file format and what the reader refuses are described in tools/LectorTsv.h.
//
// Codes stay text (leading zeros are kept) and are unique ignoring letter case, as the
// program looks them up; a code table's Descripcion holds at most 50 characters. In the
// layout, Orden is stored as a number, Desde and Hasta as integers, Longitud as text, an
// empty Formato as the empty text.
//
// The database is written under a temporary name beside destino and renamed over it when
// complete: a failure leaves an existing destino untouched, a success replaces it whole.
//
// Error contract: returns false with a Spanish message in *error (naming the file and line
// of a malformed source); never throws.

#include <QString>

namespace quelnor::tools {

inline constexpr const char* kCarpetaTablas = "tablas";
inline constexpr const char* kArchivoDisenio = "DisenioImportacion.tsv";
inline constexpr const char* kTablaDisenio = "DisenioImportacion";
inline constexpr int kLargoDescripcionCodigo = 50;

bool ConstruyoTablas(const QString& carpetaDatos, const QString& destino, const QString& clave,
                     QString* error = nullptr);

}  // namespace quelnor::tools
