/*
 * Gives a dialog a frame with a title bar only and undoes any minimise that the window manager
 * applies anyway. SoloBarraTitulo sets the frame flags and installs a SinMinimizar filter, which
 * the dialog owns as a child. The filter never consumes an event. When the dialog's state changes
 * to minimised, it queues a restore.
 */
#include "comun/BarraTitulo.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quelnor {

namespace {

// Undoes a minimise as soon as the window system has finished it.
class SinMinimizar : public QObject {
public:
    explicit SinMinimizar(QWidget* pantalla) : QObject(pantalla) {}

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() != QEvent::WindowStateChange || obj != parent())
            return false;
        auto* pantalla = static_cast<QWidget*>(obj);
        if (!(pantalla->windowState() & Qt::WindowMinimized))
            return false;
        // The restore waits one turn of the event loop so that it runs after the window system has
        // finished minimising. The QPointer and the visibility check skip a dialog that was
        // deleted or hidden in the meantime.
        QTimer::singleShot(0, pantalla, [p = QPointer<QWidget>(pantalla)] {
            if (!p || !p->isVisible() || !(p->windowState() & Qt::WindowMinimized))
                return;
            p->setWindowState(p->windowState() & ~Qt::WindowMinimized);
            p->raise();
            p->activateWindow();
        });
        return false;
    }
};

}  // namespace

void SoloBarraTitulo(QWidget* pantalla)
{
    if (!pantalla)
        return;
    pantalla->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pantalla->installEventFilter(new SinMinimizar(pantalla));
}

}  // namespace quelnor
