#pragma once

// The icons of the picture buttons, by the keys the screens use as tool tips ("Agregar",
// "Aceptar", "Imprimir" ...). Each key maps to a standard icon-theme name; when the theme
// has no such icon, the style's own standard icon stands in, so a button is never blank.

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
