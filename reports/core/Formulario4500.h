#pragma once

// The summary form F.4500 printed after a presentation is produced: the template f4500.Rpt
// filled through formula slots 0 to 16.
//
//   slot  formula            value
//   0     CuitInformante     the CUIT, ##-########-#
//   1     NroVerificador     the verification number
//   2     Secuencia          ORIGINAL, or RECTIFICATIVA and the sequence
//   3     PeriodoInformado   mm/yyyy
//   4     Version            the program version
//   5     ApellidoyNombres   " Apellido y Nombre o Denominación: " and the name in capitals
//   6     Domicilio          " Domicilio Fiscal: " and the address in capitals
//   7     Registro1          1
//   8-11  Registro2..5       record counts (*** for a kind that is not filed), the total
//   12,13 Contenido1, 2      counts of subjects and retributions, or *** SIN MOVIMIENTOS ***
//   14    Descripcion1       the placements' caption (February after 2013 only)
//   15    Contenido3         the count of placements
//   16    Descripcion3       "Nombre del archivo generado: " and the submission file's name
//
// The form is rendered by the report engine from the template in the program folder; this
// unit fills the engine for it (CargoFormulario4500) and writes it as a PDF file
// (GuardoFormulario4500Pdf, the batch command's --formulario). The screens print it on the
// default printer through the same filling (ImprimoFormulario4500, reports/ui/Reportes.h).
//
// Error contract: GuardoFormulario4500Pdf returns the engine's status and, on failure, the
// engine's error number and text with its detail in *error; it never throws and shows
// nothing.

#include "base/Cantidades.h"
#include "base/ContextoEjecucion.h"

#include <QString>

#include <vector>

namespace quelnor::reportes {

class MotorReportes;

inline const QString kPlantillaFormulario = QStringLiteral("f4500.Rpt");

struct DatosFormulario4500 {
    Cantidades cantidades;    // the records filed
    QString archivoSoporte;   // full path (or name) of the submission file
};

// The name, without ".pdf", a PDF of the form takes: "F4500-" + the CUIT's 11 digits + "-" +
// the period (yyyymm) + "-" + the sequence, so the forms of different declarations never
// replace one another ("F4500-30712345671-201402-00").
QString NombreFormulario4500(const ContextoEjecucion& contexto);

// The slot texts, index = slot; slots the declaration leaves unset are empty.
std::vector<QString> FormulasFormulario4500(const ContextoEjecucion& contexto,
                                            const DatosFormulario4500& datos);

// Sets the engine for the form: the template f4500.Rpt in the program folder, the program
// database's password, slots 0 to 40 emptied (slots an earlier use left behind would name
// formulas the form lacks) and the form's slots filled. The destination is the caller's.
void CargoFormulario4500(MotorReportes& motor, const ContextoEjecucion& contexto,
                         const DatosFormulario4500& datos);

// Renders the form into the PDF file `pdf` (replacing an earlier one). Rendering text needs
// the graphic part of Qt: without a QGuiApplication it fails with a message instead.
int GuardoFormulario4500Pdf(const ContextoEjecucion& contexto, const DatosFormulario4500& datos,
                            const QString& pdf, QString* error);

}  // namespace quelnor::reportes
