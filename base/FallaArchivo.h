#pragma once

// Why a file could not be opened, read or written, in Spanish: Qt's own texts for these
// failures ("Filename refers to a directory", "No such file or directory", "Permission
// denied") come from the system in English. The reason is read from the state of the disk
// at the time of the failure: a folder where a file was expected, a folder that does not
// exist, no permission, no space left.
//
// Error contract: pure inspection; never throws.

#include <QString>

class QFileDevice;

namespace quelnor {

// ruta: the file the device was given. escritura: whether it was being written.
QString MotivoFallaArchivo(const QFileDevice& archivo, const QString& ruta, bool escritura);

}  // namespace quelnor
