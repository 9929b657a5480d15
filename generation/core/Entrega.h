#pragma once

// The submission of a presentation file already written, as the submission screen
// (frmSoportes, "Aceptar") and the batch command's `generar --destino` both run it:
//   1. a destination that is the operating system's folder is refused (kCarpetaSistema);
//   2. the packaging routine makes the submission file in the program folder (Empaqueto);
//   3. a submission file that is not there (kSinPresentacion) ends it;
//   4. the summary form is produced through `formulario`, when given;
//   5. the submission file is copied to the destination, unless it is the program folder;
//   6. the system folder is cleaned of the presentation and submission files' names.
// The first two end without touching anything else; the clean-up runs on every other way
// out, before the function returns.
//
// The printing of the form is a callback, so this unit stays free of screens: the screen
// prints through the report screens, the batch command renders a PDF. A form that fails does
// not stop the copy; its error is told once the copy is made.
//
// Ownership: the caller owns the run context and the callbacks, which are only used during
// the call.
//
// Error contract: never throws. `estado` says how it ended and `mensaje` holds the Spanish
// text to show for every way but Entregada; the screen shows it through the interaction
// interface, the batch command writes it.

#include "base/ContextoEjecucion.h"

#include <QString>

#include <functional>

namespace quelnor::generacion {

struct PedidoEntrega {
    QString archivoPresentacion;  // full path of the presentation file, in the program folder
    QString destino;              // the destination folder, used as given
    // Produces the summary form for the submission file's path; false and *error on failure.
    std::function<bool(const QString& archivoSoporte, QString* error)> formulario;
    // Told once the submission file is made, before the form (the screen ends its hourglass).
    std::function<void()> empaquetado;
    // Told before the copy to the destination (the screen says so on its status line).
    std::function<void()> copiando;
};

struct ResultadoEntrega {
    enum class Estado {
        Entregada,           // the submission file is at the destination, the form made
        CarpetaSistema,      // the system folder as destination: nothing was made
        EmpaquetadoFallido,  // the packaging routine failed: nothing else was made
        SinPresentacion,     // no submission file in the program folder
        CopiaFallida,        // the copy failed: `mensaje` is the medium's message
        FormularioFallido,   // the copy was made, the form failed: `mensaje` is its error
    };
    Estado estado = Estado::EmpaquetadoFallido;
    QString mensaje;
    QString archivoSoporte;  // full path of the submission file at the destination, once there
};

ResultadoEntrega EntregoSoporte(const ContextoEjecucion& contexto, const PedidoEntrega& pedido);

}  // namespace quelnor::generacion
