#pragma once

// Owner-only permissions for the files that hold the informant's data: the presentation file,
// its package and the package's copy, printed listings and exports. They carry subjects, tax
// IDs and amounts, so no other user of the computer may read them, whatever the umask of the
// process that writes them. (The databases are made owner-only by the database layer.)
//
// The caller owns the file; these routines only change its mode. Error contract: they never
// throw and return whether the mode is now owner-only. A file system without owners (a FAT
// removable drive) does not keep modes: a false there is not a reason to give up the file.

#include <QFileDevice>
#include <QString>

namespace quelnor {

inline constexpr QFileDevice::Permissions kSoloPropietario =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The open file (for a QSaveFile, its temporary, so the final file has the mode from the
// moment it appears under its name) is made readable and writable by its owner only.
bool HagoPrivado(QFileDevice& archivo);

// The file at ruta is made readable and writable by its owner only.
bool HagoPrivado(const QString& ruta);

}  // namespace quelnor
