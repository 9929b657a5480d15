/*
 * Runs the window program. It prepares the application and the user's program folder, runs the
 * start sequence and shows its refusal if there is one. Otherwise the splash screen loads and
 * shows the main window, and the event loop then runs until the main window's finPrograma supplies
 * the exit code.
 */
#include "app/Programa.h"

#include "app/Aplicacion.h"
#include "app/Presentacion.h"
#include "app/ZEFAmnu.h"
#include "comun/Interaccion.h"
#include "base/Arranque.h"
#include "base/Instalacion.h"

#include <QApplication>
#include <QDebug>

namespace quelnor {

void MuestroRechazo(const Rechazo& rechazo)
{
    // Only an IconoRechazo::Error gets the error icon. Every other value shows no icon.
    Interaccion::actual().mensaje(nullptr, rechazo.titulo, rechazo.texto,
                                  rechazo.icono == IconoRechazo::Error ? Icono::Error
                                                                       : Icono::Ninguno,
                                  Botones::Aceptar);
}

int EjecutoPrograma(QApplication& app)
{
    PreparoAplicacion(app);

    // Installed, the program folder is the user's own (made on the first start); in a build
    // tree, the executable's.
    const Instalacion instalacion = DetectoInstalacion(QCoreApplication::applicationDirPath());
    QString error;
    if (!PreparoCarpetaUsuario(instalacion, &error)) {
        MuestroRechazo({kTituloSinLinea, error, IconoRechazo::Error});
        return 1;
    }
    ParametrosArranque parametros;
    parametros.carpetaPrograma = instalacion.carpetaPrograma;
    parametros.lineaComandos = LineaComandos(QCoreApplication::arguments().mid(1));
    ResultadoArranque arranque = Arranco(parametros);
    // The warning is logged even when the start is accepted.
    if (!arranque.aviso.isEmpty())
        qWarning().noquote() << arranque.aviso;
    if (!arranque.aceptado()) {
        MuestroRechazo(arranque.rechazo);
        return 1;
    }

    // The context is dereferenced only after aceptado() has passed.
    Presentacion presentacion(std::move(*arranque.contexto));
    if (!presentacion.Cargo())
        return 1;
    int codigo = 0;
    // codigo is captured by reference, so whatever code finPrograma carries becomes this
    // function's return value.
    QObject::connect(presentacion.ventana(), &ZEFAmnu::finPrograma, &app, [&codigo](int c) {
        codigo = c;
        QCoreApplication::exit(c);
    });
    presentacion.exec();
    const std::unique_ptr<ZEFAmnu> ventana = presentacion.EntregoVentana();
    // If the main window is gone or hidden once the splash has returned, the main loop is skipped
    // and the code set so far (0 unless finPrograma set it) is returned.
    if (!ventana || !ventana->isVisible())
        return codigo;
    app.exec();
    return codigo;
}

}  // namespace quelnor
