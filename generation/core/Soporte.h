#pragma once

// The submission medium: the refusal of the operating system's folder as destination, the
// copy of the submission file to the chosen folder, the messages of its failures and the
// clean-up of the system folder.
//
// A failed copy is told apart by the system's error and reported with the old file error
// numbers the users know:
//   52  the medium's format is not recognised: a path that is not a folder, a name the file
//       system refuses, a damaged file system
//   61  no space left on the medium (or the file is larger than the medium allows)
//   70  the medium is write-protected (read-only, or writing is not permitted)
//   71  no medium, or a defective one: the folder or the device is gone, an input/output
//       error
// any other failure keeps the system's number with a Spanish description.
//
// The copy goes through a temporary file in the destination folder, written, flushed to the
// medium and renamed over the target only when complete: a failure never leaves a partial
// submission file, and an earlier copy of that name stays as it was.
//
// Error contract: never throws; failures come back as ErrorSoporte.

#include "base/ContextoEjecucion.h"

#include <QString>

namespace quelnor::generacion {

struct ErrorSoporte {
    int numero = 0;       // 0: no failure
    QString descripcion;  // Spanish, for "any other" failure

    bool ok() const { return numero == 0; }
};

// The failure of a system call that used the destination, by its errno.
ErrorSoporte ErrorDeSistema(int errnum);

// The message the user sees for a failure: the fixed texts of 52, 61, 70 and 71, or the
// description followed by " (" + number + ")".
QString MensajeSoporte(const ErrorSoporte& error);

// Whether the destination folder is the operating system's folder (CarpetaWindows),
// ignoring letter case and a missing or doubled final separator. An empty destination is
// not.
bool EsCarpetaSistema(const QString& destino, const QString& carpetaSistema);

// Whether two folder paths name the same folder (links followed when they exist).
bool MismaCarpeta(const QString& a, const QString& b);

// A folder path with exactly one separator at its end ("/" stays "/").
QString ConSeparador(const QString& carpeta);

// Copies `origen` to the folder `carpetaDestino` under the same name, replacing a file of
// that name.
ErrorSoporte CopioSoporte(const QString& origen, const QString& carpetaDestino);

// Deletes from the system folder the files named like the presentation file or the
// submission file, when present (never when the destination is the system folder itself).
void LimpioCarpetaSistema(const ContextoEjecucion& contexto, const QString& destino,
                          const QString& nombreSoporte);

}  // namespace quelnor::generacion
