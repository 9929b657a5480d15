#include "suite/ui/ProgramaSuite.h"

#include "base/Instalacion.h"
#include "comun/Interaccion.h"
#include "comun/PreparoAplicacion.h"
#include "comun/RutinasComunes.h"
#include "comun/VentanaAyuda.h"
#include "db/Configuracion.h"
#include "suite/core/RegistroInformantes.h"
#include "suite/ui/FrmContribuyentes.h"

#include "suite/ui/ModeloTablero.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace quelnor::suite {

namespace {

const QString kUso = QStringLiteral(
    "Uso: quelnor-suite [--carpeta CARPETA]\n"
    "  Muestra los contribuyentes registrados en la suite (kavrel.mdb) y abre Quelnor para uno.\n"
    "  --carpeta es la carpeta de la suite (por omisión, la del ejecutable); el programa está en "
    "su carpeta Quelnor.");

}  // namespace

int EjecutoSuite(QApplication& app, const QStringList& argumentos)
{
    QElapsedTimer reloj;
    reloj.start();
    PreparoAplicacion(app, QStringLiteral("quelnor-suite"));

    // Installed, the suite folder is the user's own (made on the first start); in a build tree,
    // the executable's.
    const Instalacion instalacion =
        DetectoInstalacion(QCoreApplication::applicationDirPath(), true);
    QString carpetaSuite = instalacion.carpetaSuite;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        if (a == QStringLiteral("--carpeta") && i + 1 < argumentos.size()) {
            carpetaSuite = argumentos.at(++i);
        } else {
            MensajeError(QStringLiteral("El argumento \"%1\" no corresponde.\n\n%2").arg(a, kUso));
            return 1;
        }
    }

    // The user's own folder is laid out when it is the one used (not for --carpeta).
    QString error;
    if (carpetaSuite == instalacion.carpetaSuite && !PreparoCarpetaUsuario(instalacion, &error)) {
        MensajeError(error);
        return 1;
    }
    const QString carpetaPrograma = CarpetaProgramaDe(carpetaSuite);
    const std::optional<QString> clave = db::LeoClaveBaseDatos(carpetaPrograma, &error);
    if (!clave) {
        MensajeError(error);
        return 1;
    }
    std::optional<RegistroInformantes> registro =
        RegistroInformantes::Abro(carpetaSuite, *clave, &error);
    if (!registro) {
        MensajeError(error);
        return 1;
    }

    app.installEventFilter(new FiltroAyuda(carpetaPrograma, &app));
    FrmContribuyentes ventana(std::move(*registro));
    ventana.show();
    // For bench/suite.sh: the time from the start until the board is on screen, then the end.
    if (qEnvironmentVariableIsSet("QUELNOR_SUITE_MEDIR")) {
        QTimer::singleShot(0, &app, [&] {
            std::fprintf(stderr, "grilla en pantalla: %lld ms, %d contribuyentes\n",
                         static_cast<long long>(reloj.elapsed()), ventana.modelo()->rowCount());
            app.quit();
        });
    }
    return app.exec();
}

}  // namespace quelnor::suite
