#pragma once

// The whole generation of one declaration without any window, for the batch command's
// order `generar` (and the benchmark): the checks, the presentation file, and on request
// the submission file copied to a destination folder and the summary form.
//
// It runs what the menu command "Generar presentación" and its screens run, in the same
// order and with the same rules:
//   1. a declaration with movements is checked (ControloGeneracion); the findings go to the
//      error list TblErrores and come back in `hallazgos`; the February question is
//      answered by `continuoSinColocaciones` (empty: No);
//   2. the presentation file is written and the header marked generated (GeneroPresentacion);
//   3. with a destination: the submission the screen frmSoportes runs (EntregoSoporte,
//      generation/core/Entrega.h): the operating system's folder is refused; the packaging
//      routine makes the submission file in the program folder; the summary form is produced
//      through `formulario` (when given); the submission file is copied to the destination
//      unless it is the program folder; the system folder is cleaned; once the submission
//      file is at the destination, the filed version is recorded as delivered;
//   4. without a destination, `formulario` (when given) is called with the presentation
//      file's path.
//
// Error contract: never throws. `estado` says how it ended; `error` holds the Spanish
// message of a failure; what was made before the failure stays (a presentation file that
// was written stays written when its copy fails).

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "generation/core/ControloGeneracion.h"
#include "generation/core/GeneroPresentacion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quelnor::generacion {

struct PedidoGeneracion {
    PreguntaColocaciones continuoSinColocaciones;
    OpcionesPresentacion presentacion;
    QString destino;  // empty: no submission file
    // Produces the summary form for the submission file's path; false and *error on failure.
    std::function<bool(const QString& archivoSoporte, QString* error)> formulario;
};

struct ResultadoGeneracion {
    enum class Estado {
        Generada,   // everything asked for was done
        Hallazgos,  // the checks found something: nothing was written
        Error,      // a failure, described in `error`
    };
    Estado estado = Estado::Error;
    QString error;
    QStringList hallazgos;
    Cantidades cantidades;
    QString archivoPresentacion;  // full path, once written
    QString archivoSoporte;       // full path of the submission file at the destination
};

// Makes the informant's declaration of `periodo` (yyyymm) the active one, from its header:
// period, sequence and movements flag. The reason when there is no such declaration (or it
// cannot be read).
std::optional<QString> ActivoDeclaracion(ContextoEjecucion& contexto, db::Database& local,
                                         const QString& periodo);

ResultadoGeneracion GeneroDeclaracion(ContextoEjecucion& contexto, db::Database& local,
                                      const PedidoGeneracion& pedido);

}  // namespace quelnor::generacion
