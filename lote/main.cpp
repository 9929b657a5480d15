// quelnor-lote: the batch command (see ComandoLote.h). Only wires the process to the command.

#include "base/Instalacion.h"
#include "lote/ComandoLote.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// The summary form and the listings are rendered with Qt's graphic part (fonts, the PDF
// painter); every other order runs on the bare core, so a script's run never needs a display
// or loads a platform.
bool PideFormulario(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--formulario" || arg.startsWith("--formulario=") || arg == "listar")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (PideFormulario(argc, argv)) {
        // A batch command draws on no screen: the offscreen platform unless one is chosen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    // Installed, the program folder is the user's own (made on the first run); in a build
    // tree, the executable's.
    const quelnor::Instalacion instalacion =
        quelnor::DetectoInstalacion(QCoreApplication::applicationDirPath());
    QString error;
    if (!quelnor::PreparoCarpetaUsuario(instalacion, &error)) {
        errores << error << Qt::endl;
        return 2;
    }
    return quelnor::lote::EjecutoLote(QCoreApplication::arguments().mid(1),
                                      instalacion.carpetaPrograma, salida, errores);
}
