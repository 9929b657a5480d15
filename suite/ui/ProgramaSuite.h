#pragma once

// The start of the host suite quelnor-suite: the suite folder is the executable's own (or the
// one given with --carpeta), the program folder is its Quelnor folder, whose Quelnor.ini (or
// QUELNOR_CLAVE_BD) gives the database password; the registry is opened (kavrel.mdb and
// sistema.mdb made when missing) and the window "Contribuyentes" shown.
//
// Error contract: a start that cannot go on shows why and returns 1.

#include <QStringList>

class QApplication;

namespace quelnor::suite {

int EjecutoSuite(QApplication& app, const QStringList& argumentos);

}  // namespace quelnor::suite
