// quelnor-suite: the host suite of our own, which registers informants, shows what is due
// and starts Quelnor for one of them.

#include "suite/ui/ProgramaSuite.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return quelnor::suite::EjecutoSuite(app, QCoreApplication::arguments().mid(1));
}
