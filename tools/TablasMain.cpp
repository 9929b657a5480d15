// quelnor-tablas <carpetaDatos> <destino.MDB> [--carpeta-programa DIR]
// Builds the code-table database from the text sources of the data folder. The password
// comes from Quelnor.ini in DIR, by default the destination's folder.

#include <QFileInfo>

#include "tools/ConstruyoTablas.h"
#include "tools/LineaComandos.h"

int main(int argc, char** argv) {
    using namespace quelnor::tools;
    Herramienta herramienta;
    herramienta.cantidad = 2;
    herramienta.uso = QStringLiteral(
        "Uso: quelnor-tablas <carpetaDatos> <destino.MDB> [--carpeta-programa CARPETA]\n"
        "Construye la base de tablas (SI010000.MDB) con los archivos de texto de carpetaDatos.\n"
        "La clave se lee de Quelnor.ini en CARPETA (por omisión, la carpeta del destino).");
    herramienta.carpetaPorDefecto = [](const QStringList& args) {
        return QFileInfo(args[1]).absolutePath();
    };
    herramienta.accion = [](const QStringList& args, const QString& clave, QString* error) {
        return ConstruyoTablas(args[0], args[1], clave, error);
    };
    return EjecutoHerramienta(argc, argv, herramienta);
}
