#include "suite/ui/ProgramaSuite.h"

#include "comun/Interaccion.h"
#include "comun/PreparoAplicacion.h"
#include "comun/RutinasComunes.h"
#include "comun/VentanaAyuda.h"
#include "db/Configuracion.h"
#include "suite/core/RegistroInformantes.h"
#include "suite/ui/FrmContribuyentes.h"

#include <QApplication>
#include <QDir>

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
    PreparoAplicacion(app, QStringLiteral("quelnor-suite"));

    QString carpetaSuite = QCoreApplication::applicationDirPath();
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        if (a == QStringLiteral("--carpeta") && i + 1 < argumentos.size()) {
            carpetaSuite = argumentos.at(++i);
        } else {
            MensajeError(QStringLiteral("El argumento \"%1\" no corresponde.\n\n%2").arg(a, kUso));
            return 1;
        }
    }

    const QString carpetaPrograma = CarpetaProgramaDe(carpetaSuite);
    QString error;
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
    return app.exec();
}

}  // namespace quelnor::suite
