// quelnor-ayuda <guia.html> <SI010000.MDB> <salida.html> <salida.1> [--carpeta-programa DIR]
// Writes the user guide with its generated parts (tools/GuiaAyuda.h) and the manual page of
// quelnor-lote. The password comes from Quelnor.ini in DIR, by default the database's folder.

#include "tools/GuiaAyuda.h"
#include "tools/LineaComandos.h"

#include <QFileInfo>

int main(int argc, char** argv)
{
    using namespace quelnor::tools;
    Herramienta herramienta;
    herramienta.cantidad = 4;
    herramienta.uso = QStringLiteral(
        "Uso: quelnor-ayuda <guia.html> <SI010000.MDB> <salida.html> <salida.1> "
        "[--carpeta-programa CARPETA]\n"
        "Escribe la ayuda del programa, con sus partes generadas, y la página de manual de "
        "quelnor-lote.\n"
        "La clave se lee de Quelnor.ini en CARPETA (por omisión, la carpeta de SI010000.MDB).");
    herramienta.carpetaPorDefecto = [](const QStringList& args) {
        return QFileInfo(args[1]).absolutePath();
    };
    herramienta.accion = [](const QStringList& args, const QString& clave, QString* error) {
        return GeneroAyuda(args[0], args[1], clave, args[2], args[3], error);
    };
    return EjecutoHerramienta(argc, argv, herramienta);
}
