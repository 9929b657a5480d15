#pragma once

// The menu command "Generar presentación" (m14). The main window hides the period screen,
// calls GeneroPresentacionMenu and shows the period screen again when it returns.
//
//   - A declaration without movements goes straight to the summary screen with no counts.
//   - A declaration with movements is checked first (ControloGeneracion; the February
//     question is asked as a warning with Yes and No): when it passes, the summary screen
//     shows its counts; when it fails, the findings are shown in the report "Errores
//     detectados en la generación". A database failure of the checks is shown as a message
//     and nothing else opens.
//
// The summary screen leads to the progress screen and, when the file was written, to the
// submission screen.

#include "comun/Sesion.h"
#include "generation/ui/AjustesGeneracion.h"

class QWidget;

namespace quelnor {

void GeneroPresentacionMenu(Sesion& sesion, QWidget* parent, const AjustesGeneracion& ajustes = {});

}  // namespace quelnor
