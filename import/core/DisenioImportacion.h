#pragma once

// The import layout of one record type, as the import screen shows it and the import cuts
// lines by it.
//
// The master layout lives in SI010000.MDB (table DisenioImportacion: Tipo, Orden,
// Descripcion, Desde, Hasta, TipoDatos, Longitud, Formato). Opening the import screen (or
// running the batch import) rebuilds the local copy in Quelnor.MDB with db::ActualizoDisenio
// and makes tmpImportacion anew with the rows of the chosen type; the grid shows those rows
// and the import reads the start position and length of each field from them, in the
// table's stored order (which is Orden order).
//
// Error contract: CargoDisenio never throws; the rebuild's failures are silent (they only
// leave the grid empty) and a failure of the selection is returned as its text. LeoDisenio
// throws db::DbError.

#include "db/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace quelnor::importacion {

// The record types the import serves, by the import screen's pTipo.
enum class Tipo { Sujetos = 1, Retribuciones = 2, Colocaciones = 3 };

// "1", "2" or "3"; nullopt for anything else.
std::optional<Tipo> TipoDeTexto(const QString& pTipo);
// The layout's Tipo column: pTipo formatted with two digits ("01", "02", "03").
QString CodigoDisenio(Tipo tipo);
// R2_Sujetos, R3_Retribuciones, R4_Colocaciones.
QString TablaDestino(Tipo tipo);
// Fields a record of the type has (17, 11, 9): the layout must list at least these.
int CamposDelTipo(Tipo tipo);

// Rebuilds DisenioImportacion from the code-tables database and tmpImportacion with the
// rows of the type. Returns the selection's failure text, empty when it was made.
QString CargoDisenio(db::Database& local, db::Database& tablas, Tipo tipo);

struct CampoDisenio {
    int desde = 0;        // first character, from 1
    int longitud = 0;     // characters
    QString descripcion;  // the field's caption, as the layout grid shows it
};

struct Disenio {
    std::vector<CampoDisenio> campos;  // in the rows' stored order
    int largoTotal = 0;                // the sum of every row's length
};

// The fields of tmpImportacion. Longitud is text read as its leading number ("20" is 20,
// "" is 0).
Disenio LeoDisenio(db::Database& local);

// The layout grid: its query over tmpImportacion and its header format string.
QString ConsultaDisenio();
QString FormatoGrillaDisenio();

}  // namespace quelnor::importacion
