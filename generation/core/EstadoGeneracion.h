#pragma once

// Where the active declaration stands before a generation: never generated, or generated
// (when, with which verification number, and whether that version was delivered). The
// summary screen shows it and asks before generating again what was already generated: a
// new generation gets a new verification number, and the one delivered is the one the tax
// authority holds.
//
// Error contract: LeoEstadoGeneracion throws db::DbError; the texts never throw.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"

#include <QString>

#include <optional>

namespace quelnor::generacion {

struct EstadoGeneracion {
    bool generada = false;  // the header's FechaGeneracion is set
    QString fecha;          // dd/mm/yyyy of the last generation
    QString hora;           // hh:mm:ss, when its version was filed
    QString nroVerificador; // of the last generation, when its version was filed
    // Whether the last generation was delivered; nullopt when not known (no filed version,
    // or one filed before deliveries were recorded).
    std::optional<bool> entregada;
    // A generation of this declaration was delivered, the last one or an earlier one.
    bool algunaEntregada = false;
};

// The active declaration's (run context: CUIT, PeriodoActivo, SecuenciaActiva) state.
EstadoGeneracion LeoEstadoGeneracion(db::Database& local, const ContextoEjecucion& contexto);

// "Sin generar", or "Generada el 10/03/2015 a las 15:25:36, N° Verificador 123, entregada".
QString TextoEstadoGeneracion(const EstadoGeneracion& estado);

// The question asked before generating again a declaration already generated.
QString PreguntaGenerarDeNuevo(const EstadoGeneracion& estado);

inline const QString kTituloGenerarDeNuevo = QStringLiteral("CONFIRMAR");

}  // namespace quelnor::generacion
