#pragma once

// The preparation shared by the window programs (Quelnor and the host suite quelnor-suite):
// the program's Spanish locale, Qt's own buttons and dialogs in Spanish whatever the session's
// language, and the program's style.
//
// Error contract: nothing here fails loudly; a missing translation leaves Qt's English texts
// and is reported by the return value only.

#include <QString>

class QApplication;
class QCoreApplication;

namespace quelnor {

// Makes Spanish (Argentina) the default locale (dates, sizes and file type names in Qt's
// dialogs) and installs Qt's own Spanish translations (qtbase_es, from Qt's translations
// folder) in the program's words ("archivo", not "fichero"); false when they are not there
// (Qt's texts then stay in English).
bool CargoTraduccionesQt(QCoreApplication& app);

// Names the application (nombre) and its maker, gives its windows the program's icon, sets the
// style and makes it speak Spanish (CargoTraduccionesQt).
void PreparoAplicacion(QApplication& app, const QString& nombre);

}  // namespace quelnor
