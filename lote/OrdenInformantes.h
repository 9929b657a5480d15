#pragma once

// The orders of quelnor-lote over the host suite's registry of informants
// (suite/core/RegistroInformantes.h), which need no informant's start: they work on the suite
// folder that the program folder (--carpeta, by default the executable's) lies in, keyed with
// the program's database password, and make kavrel.mdb and sistema.mdb there when missing.
//
//   informantes [--cuit CUIT]
//       one line per informant (only that one with --cuit), tab-separated: the CUIT as
//       "##-########-#", the name, the address as Quelnor assembles it, the last period declared
//       (aaaamm), its sequence, S or N for generated (the last two empty and N when nothing was
//       declared). Nothing else on standard output. Status 0.
//   agregar-informante --cuit CUIT --nombre … --calle … --nro … --localidad …
//                      --codigo-postal … [--sector …] [--torre …] [--piso …] [--dto …]
//                      [--manzana …] [--barrio …] [--tipo-barrio …] [--partido …]
//   modificar-informante --cuit CUIT [the same options]: each option given replaces that
//       datum (an empty value empties it); the others stay.
//   eliminar-informante --cuit CUIT: refused while Quelnor.MDB holds declarations of the
//       informant. Running the order is the confirmation the window asks for.
//
// Exit status: 0 done; 1 refused (data the registry refuses, an informant that is not there or
// that has declarations); 2 a file that cannot be read or written. Messages go to `errores`.
// Error contract: never throws.

#include "lote/OrdenLote.h"

namespace quelnor::lote {

const OrdenLote& OrdenInformantes();
const OrdenLote& OrdenAgregarInformante();
const OrdenLote& OrdenModificarInformante();
const OrdenLote& OrdenEliminarInformante();

// Whether `orden` is one of this unit's.
bool EsOrdenInformantes(const QString& orden);

}  // namespace quelnor::lote
