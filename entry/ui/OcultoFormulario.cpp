/*
 * Hides a screen and later restores it from the GeometriaGuardada its caller keeps, and runs a
 * dialog on a local event loop that only the dialog's finished signal quits, so hiding it
 * meanwhile does not end the wait.
 */
#include "entry/ui/OcultoFormulario.h"

#include <QDialog>
#include <QEventLoop>
#include <QWidget>

namespace quelnor {

void OcultoFormulario(bool ocultar, QWidget* pantalla, GeometriaGuardada& guardada)
{
    if (!pantalla)
        return;
    if (ocultar) {
        // A second hide returns at once, so the geometry and focus stored first are not
        // overwritten by those of a hidden screen.
        if (guardada.oculta)
            return;
        guardada.geometria = pantalla->geometry();
        guardada.foco = pantalla->focusWidget();
        guardada.oculta = true;
        pantalla->hide();
        return;
    }
    if (!guardada.oculta)
        return;
    guardada.oculta = false;
    pantalla->setGeometry(guardada.geometria);
    pantalla->show();
    pantalla->raise();
    pantalla->activateWindow();
    // The QPointer is null once the control is destroyed, and a control moved to another window is
    // not focused.
    if (guardada.foco && guardada.foco->window() == pantalla)
        guardada.foco->setFocus(Qt::ActiveWindowFocusReason);
}

int MuestroModal(QDialog* pantalla)
{
    if (!pantalla)
        return QDialog::Rejected;
    QEventLoop bucle;
    bool terminada = false;
    QObject::connect(pantalla, &QDialog::finished, &bucle, [&] {
        terminada = true;
        bucle.quit();
    });
    pantalla->setResult(0);
    pantalla->show();
    // A screen that finished while being shown (its first showing may end it) is not waited
    // for.
    if (!terminada)
        bucle.exec(QEventLoop::DialogExec);
    return pantalla->result();
}

}  // namespace quelnor
