// quelnor-lote: the batch command (see ComandoLote.h). Only wires the process to the command.

#include "lote/ComandoLote.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    return quelnor::lote::EjecutoLote(app.arguments().mid(1),
                                      QCoreApplication::applicationDirPath(), salida, errores);
}
