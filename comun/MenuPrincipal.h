#pragma once

// The main window's menu tree: every entry with its name (objectName), caption, access key
// and shortcut. The main window connects the entries to their commands by name; the period
// screen enables and shows them by name through the session (Sesion::accion).

class QMenuBar;

namespace quelnor {

// Fills the bar with the whole tree. Submenus are reachable as actions too: the action of
// the submenu "Importación" is named mImpMnu, and so on.
void ArmoMenuPrincipal(QMenuBar* barra);

}  // namespace quelnor
