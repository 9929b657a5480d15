// The window program Quelnor, started by the host suite Ardomi with the informant's CUIT.

#include "app/Programa.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return quelnor::EjecutoPrograma(app);
}
