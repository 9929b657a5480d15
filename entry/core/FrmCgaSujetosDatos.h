#pragma once

// The rows behind the subjects screen: the grid's query over the active declaration's
// non-resident subjects (R2_Sujetos), the saving of one subject, with a changed NIF carried
// over to its retributions (R3_Retribuciones) and placements (R4_Colocaciones), and the
// deletes with their cascade. Every statement is restricted to the active declaration
// (ContextoEjecucion::FiltroDeclaracion) and takes its values as bound parameters.
//
// NIFs are compared as the rest of the program compares them (db/ClaveNif.h): letter case
// and the blanks at either end do not count, so two subjects can never differ in those alone,
// and a subject's retributions and placements are its own whatever their NIF's blanks.
//
// Error contract: every function throws db::DbError. The writes of one call run in one
// transaction: a failure leaves the declaration's rows as they were. `paso`, when given,
// receives the step reached (see Paso), which the screen reports as the failure's line.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "entry/core/Resultado.h"
#include "entry/core/VistaGrilla.h"

#include <QString>

namespace quelnor::sujetos {

// The grid's header format string: a blank fixed column, then the query's 17 columns.
extern const QString kFormatoGrilla;

// The grid's query; its two parameters are ContextoEjecucion::ParametrosDeclaracion().
// Column 8 (from 0) is the birth or constitution date as dd/mm/yyyy; columns 14 and 15 (CDI
// and representative's CUIT) are null when they hold zero. Rows come in the order they were
// stored, so a modified subject keeps its place.
QString ConsultaGrilla();
// The same query taken apart for the grid's search (NIF and name) and sort
// (registros::Consulta); the birth or constitution date sorts as stored (yyyymmdd).
registros::PartesGrilla PartesGrilla();

// A subject as the screen writes it (columns of R2_Sujetos but CUIT and Periodo, which
// come from the run context).
struct Sujeto {
    double tipoPersona = 0;
    QString nif;
    QString apynRsoc;
    QString tipoDocEnt;
    QString nroDocDescripcion;
    QString paisExpidio;
    QString nacionalidad;
    QString lugarNacimientoConstitucion;
    QString fechaNacimientoConstitucion;  // yyyymmdd, "00000000" when none
    QString paisResidencia;
    QString estadoProvincia;
    QString ciudadLocalidad;
    QString direccion;
    QString residenciaTributaria;
    QString cdi;                          // 11 digits, "0" when none
    double cuitRepresentante = 0;
    QString apynRepresentante;
};

// Grabado: written, and the NIF carried over when it changed. Duplicado: another subject of
// the declaration has that NIF. Inexistente: the subject being modified is no longer there.
using registros::Resultado;

// Steps of a save, reported as the line of a failure.
enum Paso {
    kPasoDuplicado = 2,   // the search for another subject with the NIF
    kPasoBusqueda = 3,    // the search for the subject being modified
    kPasoGrabacion = 4,   // the subject's row
    kPasoArrastre = 5,    // the NIF carried over to retributions and placements
};

// A new subject; refused (Duplicado) when the declaration has a subject with the same NIF
// apart from letter case and surrounding blanks.
Resultado Agrego(db::Database& base, const ContextoEjecucion& ctx, const Sujeto& sujeto,
                 int* paso = nullptr);

// Rewrites the subject whose NIF is `nifActual` (as stored: the grid's text) with `sujeto`.
// When the NIF changes (db::ClaveNif differs: more than letter case or end blanks), it is
// refused (Duplicado) if another subject has the new one, and otherwise the subject's
// retributions and placements take the new NIF, so that they still match their subject.
Resultado Modifico(db::Database& base, const ContextoEjecucion& ctx, const Sujeto& sujeto,
                   const QString& nifActual, int* paso = nullptr);

// Deletes the subject with that NIF: its placements, its retributions, then the subject.
void Elimino(db::Database& base, const ContextoEjecucion& ctx, const QString& nif);

// Deletes every placement, retribution and subject of the declaration, in that order.
void EliminoTodos(db::Database& base, const ContextoEjecucion& ctx);

}  // namespace quelnor::sujetos
