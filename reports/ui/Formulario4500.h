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
// Error contract: ImprimoFormulario4500 shows a failure itself (MensajeError with the
// engine's last error number and text) and returns the engine's status.

#include "base/ContextoEjecucion.h"

#include <QString>

#include <vector>

class QWidget;

namespace quelnor {
struct Sesion;
}

namespace quelnor::reportes {

inline const QString kPlantillaFormulario = QStringLiteral("f4500.Rpt");

struct DatosFormulario4500 {
    qint64 registros02 = 0;   // subjects
    qint64 registros03 = 0;   // retributions
    qint64 registros04 = 0;   // placements
    QString archivoSoporte;   // full path (or name) of the submission file
};

// The slot texts, index = slot; slots the declaration leaves unset are empty.
std::vector<QString> FormulasFormulario4500(const ContextoEjecucion& contexto,
                                            const DatosFormulario4500& datos);

// Prints the form on the default printer through the shared engine (a PDF in the program
// folder, and a message saying where, when there is no printer). Slots 0 to 40 are emptied
// before and after, and so is the selection; the destination goes back to 0.
int ImprimoFormulario4500(Sesion& sesion, const DatosFormulario4500& datos, QWidget* parent);

}  // namespace quelnor::reportes
