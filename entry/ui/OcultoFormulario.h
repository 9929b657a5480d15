#pragma once

// Stepping a screen out of view while a detail screen it opened is in use. The screen is
// not hidden (hiding a dialog ends its exec()): it is collapsed to no size at the middle of
// the display, made transparent, and given back exactly its former size and place later.

#include <QRect>
#include <QSize>

class QWidget;

namespace quelnor {

// What the caller keeps while its screen is out of view.
struct GeometriaGuardada {
    QRect geometria;               // the screen's geometry (size and place, without frame)
    QSize minimo;                  // its minimum size, which the collapse lowers
    double opacidad = 1.0;
    bool oculta = false;           // whether the screen is collapsed now
};

// ocultar true: stores the screen's geometry in `guardada`, collapses the screen and moves
// its top-left corner to the middle of its display. A screen already collapsed keeps the
// geometry stored first. ocultar false: gives the screen back the stored geometry; nothing
// when it is not collapsed.
void OcultoFormulario(bool ocultar, QWidget* pantalla, GeometriaGuardada& guardada);

}  // namespace quelnor
