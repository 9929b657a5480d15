#pragma once

// The icons of the picture buttons, by the keys the screens use as tool tips ("Agregar",
// "Aceptar", "Imprimir" ...). The pictures are built into the program as Qt resources (one
// consistent free set, its licence beside the files in comun/iconos), so a button looks the
// same whatever the desktop's icon theme, or with none.

#include <QIcon>
#include <QString>
#include <QStringList>

namespace quelnor {

class Iconos {
public:
    // The icon of a key; a null icon for a key the program does not know.
    static QIcon icono(const QString& clave);
    // Every key the program knows.
    static QStringList claves();
};

}  // namespace quelnor
