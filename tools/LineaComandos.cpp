#include "tools/LineaComandos.h"

#include <QCoreApplication>
#include <cstdio>

#include "db/Configuracion.h"

namespace quelnor::tools {

namespace {

const QString kOpcionCarpeta = QStringLiteral("--carpeta-programa");

void escribo(FILE* destino, const QString& texto) {
    std::fputs(texto.toLocal8Bit().constData(), destino);
    std::fputc('\n', destino);
}

}  // namespace

std::optional<ArgumentosHerramienta> LeoArgumentos(const QStringList& argumentos, int cantidad,
                                                   QString* error) {
    ArgumentosHerramienta leidos;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& arg = argumentos[i];
        if (arg == kOpcionCarpeta) {
            if (i + 1 >= argumentos.size()) {
                *error = QStringLiteral("Falta la carpeta después de %1.").arg(kOpcionCarpeta);
                return std::nullopt;
            }
            leidos.carpetaPrograma = argumentos[++i];
        } else if (arg.startsWith(kOpcionCarpeta + QLatin1Char('='))) {
            leidos.carpetaPrograma = arg.mid(kOpcionCarpeta.size() + 1);
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            *error = QStringLiteral("Opción desconocida: %1.").arg(arg);
            return std::nullopt;
        } else {
            leidos.posicionales << arg;
        }
    }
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
    const QString carpeta = leidos->carpetaPrograma.isEmpty()
                                ? herramienta.carpetaPorDefecto(leidos->posicionales)
                                : leidos->carpetaPrograma;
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
