// quelnor-suite-demo <carpetaSuite> [--carpeta-programa DIR]
// Creates (or replaces) the demo host suite databases kavrel.mdb and sistema.mdb in
// carpetaSuite. The password comes from Quelnor.ini in DIR, by default the program folder
// Quelnor inside carpetaSuite.

#include <QDir>

#include "tools/LineaComandos.h"
#include "tools/SuiteDemo.h"

int main(int argc, char** argv) {
    using namespace quelnor::tools;
    Herramienta herramienta;
    herramienta.cantidad = 1;
    herramienta.uso = QStringLiteral(
        "Uso: quelnor-suite-demo <carpetaSuite> [--carpeta-programa CARPETA]\n"
        "Crea las bases kavrel.mdb y sistema.mdb de la suite de demostración en carpetaSuite.\n"
        "La clave se lee de Quelnor.ini en CARPETA (por omisión, carpetaSuite/Quelnor).");
    herramienta.carpetaPorDefecto = [](const QStringList& args) {
        return QDir(args[0]).filePath(QStringLiteral("Quelnor"));
    };
    herramienta.accion = [](const QStringList& args, const QString& clave, QString* error) {
        return CreoSuiteDemo(args[0], clave, error);
    };
    return EjecutoHerramienta(argc, argv, herramienta);
}
