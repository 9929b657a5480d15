#pragma once

// "Exportar a planilla" of the listing screens: asks where to write the active declaration's
// records of one type as a spreadsheet (CSV, import/core/ExportacionPlanilla.h), writes it under
// a progress box that can cancel it, and says how it went.
//
// Ownership: borrows the session, whose databases must be open.
// Error contract: failures are shown with MensajeError; nothing throws.

#include "comun/Sesion.h"
#include "import/core/DisenioImportacion.h"

#include <QString>

#include <optional>

class QWidget;

namespace quelnor::reportes {

// The record type a period listing's template lists (Sujetos.rpt, Retribuciones.rpt,
// Colocaciones.rpt); nullopt for any other report.
std::optional<importacion::Tipo> TipoDeListado(const QString& reporte);

// Returns the file written, empty when nothing was (cancelled, or failed and told).
QString ExportoAPlanilla(Sesion& sesion, importacion::Tipo tipo, QWidget* padre);

}  // namespace quelnor::reportes
