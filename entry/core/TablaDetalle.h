#pragma once

// TablaDetalle: a table of a subject's detail records (R3_Retribuciones, R4_Colocaciones),
// and the statements the two detail screens' data access run on it. A subject's rows are
// those of the active declaration (ContextoEjecucion::FiltroDeclaracion) whose NIF is the
// subject's as the whole program decides it (db/ClaveNif.h: letter case and the blanks at
// either end do not count); within them a record is told apart by its key, whose conditions
// the table gives.
// Values are always bound; the SQL text comes only from the program's own names.
//
// Error contract: every function throws db::DbError. The writes of one call run in one
// transaction: a failure leaves the subject's rows as they were.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "entry/core/Resultado.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quelnor::registros {

struct TablaDetalle {
    QString tabla;
    QStringList columnas;  // the data columns written, after CUIT and Periodo (NIF first)
    QString filtroClave;   // " AND ..." with one ? per value of a key
};

// The subject's rows: " WHERE CUIT = ? AND Periodo = ? AND <NIF matches ?>".
QString FiltroSujeto();
// The declaration's values, then the subject's NIF, then `extra`.
std::vector<QVariant> ParametrosSujeto(const ContextoEjecucion& ctx, const QString& nif,
                                       const std::vector<QVariant>& extra = {});

// Runs `consulta` (whose parameters are ParametrosSujeto) up to its first row.
void PruebaConsulta(db::Database& base, const QString& consulta, const ContextoEjecucion& ctx,
                    const QString& nif);

// Adds a row (`valores`: one per column) unless the subject has one with `clave`.
Resultado Agrego(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
                 const QString& nif, const std::vector<QVariant>& clave,
                 const std::vector<QVariant>& valores);

// Writes `valores` over the subject's row with `claveActual`. When `cambiaClave`, refused
// (Duplicado) if the subject has a row with `claveNueva`; Inexistente when no row has
// `claveActual`.
Resultado Modifico(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
                   const QString& nif, bool cambiaClave, const std::vector<QVariant>& claveNueva,
                   const std::vector<QVariant>& claveActual, const std::vector<QVariant>& valores);

// Deletes the subject's rows with `clave`.
void Elimino(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
             const QString& nif, const std::vector<QVariant>& clave);

// Deletes every row of the subject in the active declaration.
void EliminoTodas(db::Database& base, const TablaDetalle& t, const ContextoEjecucion& ctx,
                  const QString& nif);

}  // namespace quelnor::registros
