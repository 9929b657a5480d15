#include "entry/ui/OcultoFormulario.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quelnor {

void OcultoFormulario(bool ocultar, QWidget* pantalla, GeometriaGuardada& guardada)
{
    if (!pantalla)
        return;
    if (ocultar) {
        if (guardada.oculta)
            return;  // collapsing twice would store the collapsed geometry over the real one
        guardada.geometria = pantalla->geometry();
        guardada.minimo = pantalla->minimumSize();
        guardada.opacidad = pantalla->windowOpacity();
        guardada.oculta = true;

        QScreen* pantallaFisica = pantalla->screen() ? pantalla->screen()
                                                     : QGuiApplication::primaryScreen();
        const QRect area = pantallaFisica ? pantallaFisica->geometry() : QRect();
        pantalla->setWindowOpacity(0.0);
        pantalla->setMinimumSize(0, 0);
        pantalla->setGeometry(area.x() + area.width() / 2, area.y() + area.height() / 2, 0, 0);
        return;
    }
    if (!guardada.oculta)
        return;
    pantalla->setMinimumSize(guardada.minimo);
    pantalla->setGeometry(guardada.geometria);
    pantalla->setWindowOpacity(guardada.opacidad);
    guardada.oculta = false;
}

}  // namespace quelnor
