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
    // The file whose import or check wrote the error list last in this run (absolute path),
    // and its kind (1 to 3 the import's record types, 4 a presentation file); empty when
    // the list is about something else (the generation checks, a copy of subjects). The file
    // viewer marks the list's rows only on that file.
    QString archivoErrores;
    int claseArchivoErrores = 0;

    // The menu entry of that name (m1, mPP, mImpRet ...), or nullptr.
    QAction* accion(const QString& nombre) const;
};

}  // namespace quelnor
