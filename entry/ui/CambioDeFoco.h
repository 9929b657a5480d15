#pragma once

// Focus that leaves a field because another window took the activation (a message box,
// another application), a popup opened or the menu bar was entered: the field is not being
// left by the user, so its leaving steps do not run and the focus coming back is no entry.

#include <Qt>

namespace quelnor {

inline bool CambioDeVentana(Qt::FocusReason razon)
{
    return razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
           razon == Qt::MenuBarFocusReason;
}

}  // namespace quelnor
