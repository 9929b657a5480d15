#pragma once

// What a screen needs from the running program: the run context, the two open databases,
// the main window's status panel and its menu. The main window owns the databases and the
// widgets; the session only points at them. Tests build a session over their own
// databases and widgets.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"

#include <QPointer>

class QAction;
class QLabel;
class QObject;

namespace quelnor {

struct Sesion {
    ContextoEjecucion contexto;
    db::Database* BaseLocal = nullptr;
    db::Database* BaseTablas = nullptr;
    QPointer<QLabel> panelEstado;  // first panel of the main window's status bar
    QPointer<QObject> menu;        // holds the main menu's actions, found by objectName

    // The menu entry of that name (m1, mPP, mImpRet ...), or nullptr.
    QAction* accion(const QString& nombre) const;
};

}  // namespace quelnor
