#pragma once

// Taking a screen out of view while a detail screen it opened is in use, and running a
// screen modally in a way that survives that. The screen is hidden for real (no window
// manager shows it, keeps its keyboard or lets it be clicked) and shown again at the same
// size and place, with the focus where it was. A dialog run with QDialog::exec() ends its
// run when hidden; MuestroModal runs it on a local event loop that only its finishing ends.
//
// Ownership: nothing is owned; the caller keeps the GeometriaGuardada while the screen is
// hidden. Error contract: none; a null screen is ignored.

#include <QPointer>
#include <QRect>

class QDialog;
class QWidget;

namespace quelnor {

// What the caller keeps while its screen is out of view.
struct GeometriaGuardada {
    QRect geometria;         // the screen's geometry (size and place, without frame)
    QPointer<QWidget> foco;  // the control that had the focus
    bool oculta = false;     // whether the screen is hidden now
};

// ocultar true: stores the screen's geometry and focus in `guardada` and hides the screen. A
// screen already hidden keeps what was stored first. ocultar false: shows the screen again
// with the stored geometry, raised and active, the focus back in its control; nothing when
// it was not hidden here.
void OcultoFormulario(bool ocultar, QWidget* pantalla, GeometriaGuardada& guardada);

// Shows `pantalla` (modal as it is set up: a screen made modal with setModal blocks every
// other window) and returns its result when it finishes (done, accept or reject); hiding it
// meanwhile does not end the run.
int MuestroModal(QDialog* pantalla);

}  // namespace quelnor
