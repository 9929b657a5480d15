#pragma once

// The rows behind the placements screen: the placements, investments or holdings
// (R4_Colocaciones) of one non-resident subject of the active declaration. The grid's query,
// the code tables its combos offer, the saving of one placement (added, or written over the
// one being modified) and the deletes of one or of all the subject's placements. Every
// statement on R4_Colocaciones is restricted to the active declaration
// (ContextoEjecucion::FiltroDeclaracion) and to the subject, and takes its values as bound
// parameters.
//
// A placement is identified within its subject by its kind (TipoInversion, compared as two
// digits) and its identification key (ClaveIdentificacionInversion, compared trimmed and in
// capitals). The subject's NIF is compared as the whole program compares NIFs
// (db/ClaveNif.h).
//
// Error contract: every function that touches a database throws db::DbError. The writes of
// one call run in one transaction: a failure leaves the subject's rows as they were.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "entry/core/Resultado.h"
#include "entry/core/VistaGrilla.h"

#include <QString>

namespace quelnor::colocaciones {

using registros::Resultado;

// The grid's header format string: a blank fixed column, then the query's 8 columns.
extern const QString kFormatoGrilla;

// The grid query's columns, in order.
enum Columna {
    kColTipo,         // two digits
    kColDescripcion,  // two digits
    kColDetalle,
    kColClave,
    kColFinal,
    kColRenta,
    kColDividendos,
    kColOtras
};

// The grid's query over the subject's placements, in the order they were stored; its
// parameters are registros::ParametrosSujeto (the declaration's values, then the NIF).
QString ConsultaGrilla();
// The same query taken apart for the grid's search (kind, description, detail and key) and
// sort (registros::Consulta).
registros::PartesGrilla PartesGrilla();

// The code tables' queries (over SI010000.MDB) for the screen's combos: two-digit code,
// description.
QString ConsultaTipos();
QString ConsultaDescripciones();

// What identifies a placement within its subject.
struct Clave {
    QString tipo;   // two digits
    QString clave;  // the identification key
};

// A placement as the screen writes it (columns of R4_Colocaciones but CUIT, Periodo and NIF,
// which come from the run context and the subject).
struct Colocacion {
    QString tipo;         // two digits
    QString descripcion;  // two digits, "0" when the kind has none
    QString detalle;      // the empty text (not NULL) when the description has none
    QString clave;        // trimmed, in capitals
    double valorFinal = 0;
    double valorRenta = 0;
    double valorDividendos = 0;
    double valorOtrasRentas = 0;
};

// A new placement of the subject; refused (Duplicado) when the subject has one with the same
// kind and key.
Resultado Agrego(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                 const Colocacion& colocacion);

// Rewrites the subject's placement identified by `actual` (the kind as the grid shows it,
// the key trimmed and in capitals) with `colocacion`. When the kind or the key (apart from
// letter case) changes it is refused (Duplicado) if another placement of the subject has the
// new ones. Inexistente when the row is no longer there.
Resultado Modifico(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                   const Colocacion& colocacion, const Clave& actual);

// Deletes the subject's placement with that kind and key.
void Elimino(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
             const Clave& clave);

// Deletes every placement of the subject in the active declaration.
void EliminoTodas(db::Database& base, const ContextoEjecucion& ctx, const QString& nif);

}  // namespace quelnor::colocaciones
