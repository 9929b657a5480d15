#pragma once

// The period listings: what distinguishes the three commands, and their work tables.
//
// A listing copies the active declaration's rows of its record table into a work table
// (tmpR2_Sujetos, tmpR3_Retribuciones, tmpR4_Colocaciones) in the command's order; the
// templates read it through the stored queries ConsultaSujetos, ConsultaRetribuciones and
// ConsultaColocaciones. The work table is replaced on each run and left in the database.
// The commands themselves, which show the listing screen, are in reports/ui/Reportes.h.
//
// Error contract: HayRegistros and ArmoTablaTrabajo throw db::DbError; the work table is
// replaced in one transaction, so a failure leaves the previous one as it was.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"

#include <QString>

namespace quelnor::reportes {

enum class TipoListado { Sujetos, Retribuciones, Colocaciones };

struct DefinicionListado {
    QString comando;         // menu entry
    QString tabla;
    QString tablaTrabajo;
    QString orden;           // ORDER BY clause of the copy
    QString pTitulo;
    QString pTituloReporte;
    QString pReporte;
    QString mensajeVacio;
};

const DefinicionListado& Definicion(TipoListado tipo);

// Whether the active declaration has rows in the listing's table.
bool HayRegistros(db::Database& base, const ContextoEjecucion& contexto, TipoListado tipo);

// Makes the work table anew with the active declaration's rows; returns how many.
qint64 ArmoTablaTrabajo(db::Database& base, const ContextoEjecucion& contexto, TipoListado tipo);

// The screen title every error report carries, whoever asks for it.
inline const QString kTituloListadoErrores = QStringLiteral("Listado de errores de importación");
inline const QString kReporteErrores = QStringLiteral("reporteerrores.rpt");

}  // namespace quelnor::reportes
