#pragma once

// The rows behind the retributions screen: the retributions, earnings and enrichments paid
// (R3_Retribuciones) to one non-resident subject of the active declaration. The grid's
// query, the code tables its combos offer, the saving of one retribution (added, or written
// over the one being modified) and the deletes of one or of all the subject's retributions.
// Every statement on R3_Retribuciones is restricted to the active declaration
// (ContextoEjecucion::FiltroDeclaracion) and to the subject, and takes its values as bound
// parameters.
//
// A retribution is identified within its subject by (TipoRetribucion, FechaPago, PaisDestino,
// TipoCuenta, NumeroCuenta). The key texts are compared as the stored data always was:
// ignoring letter case and trailing blanks (mayusculas(rtrim(...)) on both sides); the
// subject's NIF as the whole program compares NIFs (db/ClaveNif.h).
//
// Error contract: every function that touches a database throws db::DbError. The writes of
// one call run in one transaction: a failure leaves the subject's rows as they were.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "entry/core/Resultado.h"
#include "entry/core/VistaGrilla.h"

#include <QString>

namespace quelnor::retribuciones {

using registros::Resultado;

// The grid's header format string: a blank fixed column, then the query's 10 columns.
extern const QString kFormatoGrilla;

// The grid query's columns, in order.
enum Columna {
    kColTipo,
    kColFecha,  // dd/mm/yyyy
    kColMonto,
    kColMoneda,
    kColMonedaOriginal,
    kColImpuesto,
    kColPais,
    kColDeno,
    kColTipoCuenta,
    kColNroCuenta
};

// The grid's query over the subject's retributions, in the order they were stored; its
// parameters are registros::ParametrosSujeto (the declaration's values, then the NIF).
QString ConsultaGrilla();
// The same query taken apart for the grid's search (type, date, currency, bank and account)
// and sort (registros::Consulta); the date sorts as stored (yyyymmdd).
registros::PartesGrilla PartesGrilla();

// The code tables' queries (over SI010000.MDB) for the screen's combos: code, description.
QString ConsultaTipos();
QString ConsultaMonedas();
QString ConsultaPaises();

// The five texts that identify a retribution within its subject. FechaPago is yyyymmdd.
struct Clave {
    QString tipo, fecha, pais, tipoCuenta, numeroCuenta;
};

// A retribution as the screen writes it (columns of R3_Retribuciones but CUIT, Periodo and
// NIF, which come from the run context and the subject).
struct Retribucion {
    Clave clave;
    double montoPesos = 0;
    QString tipoMoneda;
    double montoMonedaOriginal = 0;
    double impuestoRetenido = 0;
    QString denominacionEntidad;
};

// A new retribution of the subject; refused (Duplicado) when the subject has one with the
// same key.
Resultado Agrego(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                 const Retribucion& retribucion);

// Rewrites the subject's retribution whose key is `actual` (as the grid shows it) with
// `retribucion`. When the key changes it is refused (Duplicado) if another retribution of the
// subject has the new one; the codes are compared padded to three digits, as the key shows
// them, and every text ignoring case and trailing blanks, so a row whose stored texts differ
// from the new ones only in that way is not its own duplicate. Inexistente when the row is no
// longer there.
Resultado Modifico(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
                   const Retribucion& retribucion, const Clave& actual);

// Deletes the subject's retribution with that key.
void Elimino(db::Database& base, const ContextoEjecucion& ctx, const QString& nif,
             const Clave& clave);

// Deletes every retribution of the subject in the active declaration.
void EliminoTodas(db::Database& base, const ContextoEjecucion& ctx, const QString& nif);

}  // namespace quelnor::retribuciones
