#pragma once

// The packaging library's routine filewin: it turns the presentation file into the
// submission file, a ZIP archive holding the presentation file under its own name, written
// beside it (in the program folder) as the presentation file's base name + ".ZIP". An
// existing archive of that name is replaced whole: the archive is made under a temporary
// name and renamed when complete.
//
// Call shape, as the submission screen has always called it:
//   archivo             the presentation file's full path, in the file system's encoding
//   resultado           a buffer the routine fills with the submission file's full path,
//                       NUL-terminated
//   capacidadResultado  how many characters `resultado` holds besides its NUL
//   mensaje             a buffer the routine fills with a Spanish message, NUL-terminated
//   capacidadMensaje    how many characters `mensaje` holds besides its NUL
// It returns 0 on success and another number on failure, with the reason in `mensaje`
// (cut to the buffer): 1 the presentation file is missing or unreadable, 2 the result does
// not fit `resultado`, 3 the archive cannot be written, 4 invalid arguments.
//
// Error contract: never throws; the buffers are always NUL-terminated when non-null.

#include <QString>

#include <cstdint>

namespace quelnor::generacion {

int16_t filewin(const char* archivo, char* resultado, int capacidadResultado, char* mensaje,
                int capacidadMensaje);

// The same call with the buffers the submission screen uses (1000 and 2000 characters).
struct ResultadoEmpaquetado {
    int16_t codigo = 0;
    QString archivoSoporte;  // full path of the submission file
    QString mensaje;
};
ResultadoEmpaquetado Empaqueto(const QString& archivoPresentacion);

}  // namespace quelnor::generacion
