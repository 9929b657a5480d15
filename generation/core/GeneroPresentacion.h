#pragma once

// GeneroPresentacion: writes the active declaration's presentation file into the program
// folder and records the generation date in the declaration's header.
//
// In order: the generation time is taken once (the clock, Reloj); a new naming component
// gives the verification number for the CUIT, period and sequence, the number of detail
// records and that time; the file NroVerificador + "F4500.TXT" replaces one of that name;
// the records are written (EscritorPresentacion.h) through a temporary file that becomes the
// presentation file only when complete; Cabecera.FechaGeneracion becomes today's date
// (yyyymmdd). On success the run context's NroVerificador and ArchivoPresentacion name the
// new file.
//
// A failure anywhere (the number is unusable as a file name, the file cannot be created or
// written, a value does not fit the file, a row cannot be read, the header cannot be
// updated) leaves no presentation file behind, the header as it was and the run context's
// previous values, and comes back as ok == false with a Spanish message: the caller shows
// it and does not go on to the submission.
//
// Error contract: never throws.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "generation/core/ComponenteNombre.h"
#include "generation/core/EscritorPresentacion.h"

#include <QString>

#include <functional>

namespace quelnor::generacion {

inline constexpr const char* kSufijoPresentacion = "F4500.TXT";

struct OpcionesPresentacion {
    // Makes the naming component for this generation; empty: the shipped one.
    FabricaComponenteNombre fabricaNombre;
    // The program's own executable, whose modification time goes into record 90; empty:
    // the window program in the program folder (ArchivoProgramaPredeterminado).
    QString archivoPrograma;
    // The program's version label; one ending in "BETA " marks the file as a beta build's.
    QString etiquetaVersion;
    // Percentage of detail records written (see EscriboPresentacion).
    std::function<void(int)> avance;
    // The detail records already written by the checks (DatosPresentacion::archivoDetalle);
    // empty: read from the database.
    QString archivoDetalle;
    TotalesDetalle totalesDetalle;  // their amounts, summed as they were written
};

struct ResultadoPresentacion {
    bool ok = false;
    QString error;
    QString ruta;  // the presentation file's full path
    qint64 idVersion = 0;  // its row in the filed versions (VersionesPresentadas.h)
};

ResultadoPresentacion GeneroPresentacion(ContextoEjecucion& contexto, db::Database& local,
                                         const Cantidades& cantidades,
                                         const OpcionesPresentacion& opciones = {});

// The window program's file in the program folder ("Quelnor", "Quelnor.exe" on Windows).
QString ArchivoProgramaPredeterminado(const QString& carpetaPrograma);

// The program's version label as the window program shows it.
QString EtiquetaVersionPrograma();

}  // namespace quelnor::generacion
