#pragma once

// What the generation screens take from outside the program's own code, each with the
// program's own default: the naming component, the executable and the version label behind
// the presentation file (OpcionesPresentacion), the drive list of the submission screen,
// the summary form's printing and the findings report. The main window passes the defaults;
// tests pass a drive list of their own and read the form's PDF.

#include "generation/core/GeneroPresentacion.h"
#include "generation/core/Unidades.h"
#include "reports/core/Formulario4500.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace quelnor {

struct Sesion;

struct AjustesGeneracion {
    generacion::OpcionesPresentacion presentacion;
    // The drives offered; empty: the mounted file systems (generacion::LeoUnidades).
    std::function<std::vector<generacion::Unidad>()> unidades;
    // Prints the summary form and returns the report engine's status; empty: the report
    // engine's F.4500 on the default printer (reportes::ImprimoFormulario4500).
    std::function<int(Sesion&, const reportes::DatosFormulario4500&, QWidget*)> formulario;
    // Shows the error list as the findings report; empty: reportes::ListadoErrores.
    std::function<void(Sesion&, const QString& titulo, QWidget*)> listadoErrores;
};

}  // namespace quelnor
