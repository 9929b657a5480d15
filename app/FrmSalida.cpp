/*
 * Builds the closing notice: an information icon beside a bold, word-wrapped message in a
 * fixed-size dialog that has no close button. showEvent centres the dialog and starts the timer,
 * and each Tick advances the counter until the dialog accepts itself.
 */
#include "app/FrmSalida.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace quelnor {

FrmSalida::FrmSalida(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmSalida"));
    setWindowTitle(kTituloSalida);
    setAccessibleName(kTituloSalida);
    setModal(true);

    auto* icono = new QLabel(this);
    icono->setObjectName(QStringLiteral("imgIcono"));
    icono->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icono->setAccessibleName(QStringLiteral("Información"));
    icono->setAlignment(Qt::AlignTop);

    auto* texto = new QLabel(kTextoSalida, this);
    texto->setObjectName(QStringLiteral("lblMensaje"));
    texto->setWordWrap(true);
    QFont negrita = texto->font();
    negrita.setBold(true);
    texto->setFont(negrita);
    texto->setMinimumWidth(300);

    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 16, 16, 16);
    fila->setSpacing(14);
    fila->addWidget(icono);
    fila->addWidget(texto, 1);
    // The width is at least 380 px, and wider if the layout asks for more. The height comes from
    // the layout alone.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    timer_ = new QTimer(this);
    timer_->setInterval(kIntervaloMs);
    connect(timer_, &QTimer::timeout, this, &FrmSalida::Tick);
}

void FrmSalida::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred on the screen, whatever the parent.
    if (QScreen* pantalla = screen()) {
        const QRect area = pantalla->availableGeometry();
        // Subtracting the two centres moves the top-left corner so that the dialog's centre lands
        // on the centre of the available area.
        move(area.center() - rect().center());
    }
    // Starting an already running timer would restart its interval, so a second show leaves a
    // running timer alone.
    if (!timer_->isActive())
        timer_->start();
}

void FrmSalida::keyPressEvent(QKeyEvent* e)
{
    // The notice goes by itself; Escape does not cut the close short.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmSalida::Tick()
{
    contador_ += kPaso;
    // With a step of 10 and an end of 150, the fifteenth call closes the notice. Stopping the
    // timer before accept() keeps any further tick from arriving after the dialog has ended.
    if (contador_ >= kFin) {
        timer_->stop();
        accept();
    }
}

}  // namespace quelnor
