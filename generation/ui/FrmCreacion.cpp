/*
 * A progress dialog that generates the presentation file as soon as it is shown and closes itself
 * with the outcome. showEvent queues GeneroPresentacion once. GeneroPresentacion passes
 * MuestroAvance as the progress callback and keeps generada_, idVersion_ and error_. It then calls
 * done(), which returns Accepted or Rejected from Inicializo's exec(). While writing, escribiendo_
 * makes closeEvent and reject ignore attempts to close.
 */
#include "generation/ui/FrmCreacion.h"

#include "comun/BarraTitulo.h"
#include "comun/RutinasComunes.h"
#include "generation/core/TextosGeneracion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace quelnor {

using namespace generacion;

// Finds the label and bar by object name, so it draws on any screen holding lblPorcentaje and
// Shape1. Values outside 0..maximo only beep.
void MuestroAvance(int valor, QWidget* pantalla, int maximo)
{
    if (valor > maximo || valor < 0) {
        QApplication::beep();
        return;
    }
    auto* etiqueta = pantalla->findChild<QLabel*>(QStringLiteral("lblPorcentaje"));
    auto* barra = pantalla->findChild<QWidget*>(QStringLiteral("Shape1"));
    if (!etiqueta || !barra)
        return;
    // An empty label means the first call, so the bar is set back to zero width before drawing.
    if (etiqueta->text().isEmpty())
        barra->resize(0, barra->height());
    etiqueta->setText(QString::number(valor) + u'%');
    QPalette p = etiqueta->palette();
    // From 45% on, the blue bar reaches under the centred text, so the text turns white to stay
    // readable.
    p.setColor(QPalette::WindowText, valor >= 45 ? Qt::white : Qt::black);
    etiqueta->setPalette(p);
    // The width is a share of the label's width: at 50% of a 320-pixel label the bar is 160
    // pixels.
    barra->resize(etiqueta->width() * valor / 100, etiqueta->height());
    // repaint() paints at once. That matters because the generation runs on this thread and does
    // not return to the event loop until it ends.
    barra->repaint();
    etiqueta->repaint();
}

FrmCreacion::FrmCreacion(Sesion& sesion, QWidget* parent, AjustesGeneracion ajustes)
    : QDialog(parent), sesion_(sesion), ajustes_(std::move(ajustes))
{
    setObjectName(QStringLiteral("FrmCreacion"));
    setAccessibleName(kGenerandoArchivo);
    // No caption buttons.
    SoloBarraTitulo(this);
    setWindowTitle(QString());

    lblTexto = new QLabel(kGenerandoArchivo, this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setAlignment(Qt::AlignCenter);

    // The bar: the blue Shape1 grows under the transparent, centred label.
    auto* marco = new QWidget(this);
    marco->setFixedSize(320, 24);
    Shape1 = new QFrame(marco);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAccessibleName(QStringLiteral("Barra de avance"));
    Shape1->setFrameShape(QFrame::NoFrame);
    Shape1->setAutoFillBackground(true);
    QPalette azul = Shape1->palette();
    azul.setColor(QPalette::Window, Qt::blue);
    Shape1->setPalette(azul);
    Shape1->setGeometry(0, 0, 0, 24);

    lblPorcentaje = new QLabel(marco);
    lblPorcentaje->setObjectName(QStringLiteral("lblPorcentaje"));
    lblPorcentaje->setAccessibleName(QStringLiteral("Porcentaje generado"));
    lblPorcentaje->setAlignment(Qt::AlignCenter);
    lblPorcentaje->setAttribute(Qt::WA_TranslucentBackground);
    QFont f = lblPorcentaje->font();
    f.setPointSize(10);
    lblPorcentaje->setFont(f);
    // The label covers the same 320×24 area as the bar and is raised above it. The box border is
    // raised last and lets mouse events through.
    lblPorcentaje->setGeometry(0, 0, 320, 24);
    lblPorcentaje->raise();
    auto* borde = new QFrame(marco);
    borde->setFrameShape(QFrame::Box);
    borde->setGeometry(0, 0, 320, 24);
    borde->setAttribute(Qt::WA_TransparentForMouseEvents);
    borde->raise();

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblTexto);
    capa->addWidget(marco, 0, Qt::AlignHCenter);
    capa->setContentsMargins(24, 20, 24, 20);
    setFixedSize(sizeHint().expandedTo(QSize(380, 110)));
}

void FrmCreacion::Inicializo()
{
    ConfiguroBotones(this);
    EstadoBarra(sesion_, 2);
    // exec() blocks until the queued generation calls done().
    exec();
}

void FrmCreacion::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (iniciada_)
        return;
    // The guard keeps a second show from starting a second generation.
    iniciada_ = true;
    // Once the screen is on view: write, then close.
    QTimer::singleShot(0, this, [this] {
        GeneroPresentacion();
        done(generada_ ? QDialog::Accepted : QDialog::Rejected);
    });
}

bool FrmCreacion::GeneroPresentacion()
{
    // Set before anything else so that close attempts during the generation are refused.
    escribiendo_ = true;
    EstadoBarra(sesion_, 1);
    OpcionesPresentacion op = ajustes_.presentacion;
    op.avance = [this](int p) { MuestroAvance(p, this); };
    const ResultadoPresentacion r =
        generacion::GeneroPresentacion(sesion_.contexto, *sesion_.BaseLocal, cantidades, op);
    EstadoBarra(sesion_, 2);
    escribiendo_ = false;
    generada_ = r.ok;
    idVersion_ = r.idVersion;
    error_ = r.error;
    // The error is shown while the dialog is still open, before done() closes it.
    if (!r.ok)
        MensajeError(r.error, this);
    return r.ok;
}

void FrmCreacion::closeEvent(QCloseEvent* e)
{
    if (escribiendo_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape reaches reject() rather than closeEvent(), so both must check escribiendo_ to keep the
// dialog open during writing.
void FrmCreacion::reject()
{
    if (!escribiendo_)
        QDialog::reject();
}

}  // namespace quelnor
