/*
 * Runs a project tool's command line. EjecutoHerramienta builds the Qt application, answers --help
 * or -h with the usage text, parses the rest through LeoArgumentos and picks the folder whose
 * password is read. Only then does it call the tool's action. Each failure is printed on stderr
 * and ends the run with status 1.
 */
#include "tools/LineaComandos.h"

#include <QCoreApplication>
#include <cstdio>

#include "base/LineaOpciones.h"
#include "db/Configuracion.h"

namespace quelnor::tools {

namespace {

const QString kOpcionCarpeta = QStringLiteral("--carpeta-programa");

void escribo(FILE* destino, const QString& texto) {
    // Converted to the local 8-bit encoding for the console, with a newline added.
    std::fputs(texto.toLocal8Bit().constData(), destino);
    std::fputc('\n', destino);
}

}  // namespace

std::optional<ArgumentosHerramienta> LeoArgumentos(const QStringList& argumentos, int cantidad,
                                                   QString* error) {
    ReglasOpciones reglas;
    reglas.opciones = {{kOpcionCarpeta, true}};
    reglas.guionSimpleEsOpcion = true;
    reglas.repetidaEsFalla = false;  // the last folder given holds
    OpcionesLeidas lectura;
    if (const auto falla = AnalizoOpciones(argumentos, reglas, lectura)) {
        // Only a missing value gets its own message; every other parse failure is reported as an
        // unknown option naming the argument.
        if (falla->tipo == FallaOpciones::Tipo::SinValor)
            *error = QStringLiteral("Falta la carpeta después de %1.").arg(kOpcionCarpeta);
        else
            *error = QStringLiteral("Opción desconocida: %1.").arg(falla->argumento);
        return std::nullopt;
    }
    ArgumentosHerramienta leidos;
    leidos.posicionales = lectura.posicionales;
    leidos.carpetaPrograma = lectura.valores.value(kOpcionCarpeta);
    // Checked after options are removed: with cantidad 2 and one positional, the message reads "Se
    // esperaban 2 argumentos y se recibieron 1."
    if (leidos.posicionales.size() != cantidad) {
        *error = QStringLiteral("Se esperaban %1 argumentos y se recibieron %2.")
                     .arg(cantidad)
                     .arg(leidos.posicionales.size());
        return std::nullopt;
    }
    return leidos;
}

int EjecutoHerramienta(int argc, char** argv, const Herramienta& herramienta) {
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments().mid(1);
    // Help is looked for anywhere and before parsing, so "tool x --help" prints the usage and
    // returns 0 even with a wrong argument count.
    if (argumentos.contains(QStringLiteral("--help")) ||
        argumentos.contains(QStringLiteral("-h"))) {
        escribo(stdout, herramienta.uso);
        return 0;
    }
    QString error;
    const auto leidos = LeoArgumentos(argumentos, herramienta.cantidad, &error);
    if (!leidos) {
        escribo(stderr, error);
        escribo(stderr, herramienta.uso);
        return 1;
    }
    // An explicit folder wins; otherwise the tool derives one from its positional arguments.
    const QString carpeta = leidos->carpetaPrograma.isEmpty()
                                ? herramienta.carpetaPorDefecto(leidos->posicionales)
                                : leidos->carpetaPrograma;
    // The password is read before the action runs, so an unreadable configuration stops the tool
    // without touching its inputs.
    const auto clave = db::LeoClaveBaseDatos(carpeta, &error);
    if (!clave) {
        escribo(stderr, error);
        return 1;
    }
    if (!herramienta.accion(leidos->posicionales, *clave, &error)) {
        escribo(stderr, error);
        return 1;
    }
    return 0;
}

}  // namespace quelnor::tools
