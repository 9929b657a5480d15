/*
 * Finds a menu action by objectName among the menu's descendants.
 */
#include "comun/Sesion.h"

#include <QAction>

namespace quelnor {

QAction* Sesion::accion(const QString& nombre) const
{
    return menu ? menu->findChild<QAction*>(nombre) : nullptr;
}

}  // namespace quelnor
