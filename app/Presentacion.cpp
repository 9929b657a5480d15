/*
 * Builds the splash screen out of absolutely placed labels over a light background, a 2-px border
 * and a top strip. Cargo fills the labels and creates and loads the main window while the splash
 * is still hidden. Once the splash is shown, showEvent starts the timer, and each Tick slides the
 * loading label leftward. On the last tick, Tick shows the main window maximised and accepts the
 * splash. Until EntregoVentana is called, the splash owns the main window.
 */
#include "app/Presentacion.h"

#include "app/Aplicacion.h"
#include "app/ZEFAmnu.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace quelnor {

namespace {

constexpr int kAncho = 620;
constexpr int kAlto = 340;

// The label is parented to padre. Its text colour is set through the WindowText role of its own
// palette, so the dialog's palette does not override it.
QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto, int puntos, bool negrita,
                 const QColor& color)
{
    auto* label = new QLabel(texto, padre);
    label->setObjectName(QString::fromLatin1(nombre));
    QFont fuente = label->font();
    fuente.setPointSize(puntos);
    fuente.setBold(negrita);
    label->setFont(fuente);
    QPalette paleta = label->palette();
    paleta.setColor(QPalette::WindowText, color);
    label->setPalette(paleta);
    return label;
}

}  // namespace

Presentacion::Presentacion(ContextoEjecucion contexto, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , contexto_(std::move(contexto))
{
    setObjectName(QStringLiteral("Presentacion"));
    setAccessibleName(kTituloAplicacion);
    // The border frame and the stripe are placed at fixed coordinates, so they rely on this fixed
    // 620 × 340 size.
    setFixedSize(kAncho, kAlto);
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xFA));
    setPalette(fondo);

    auto* marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("fraMarco"));
    marco->setFrameShape(QFrame::Box);
    marco->setLineWidth(2);
    marco->setGeometry(0, 0, kAncho, kAlto);
    QPalette borde = marco->palette();
    borde.setColor(QPalette::WindowText, QColor(0x1F, 0x3A, 0x68));
    marco->setPalette(borde);

    auto* franja = new QFrame(this);
    franja->setObjectName(QStringLiteral("fraFranja"));
    franja->setAutoFillBackground(true);
    QPalette azul = franja->palette();
    azul.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x68));
    franja->setPalette(azul);
    // Starting at (2, 2) with a width of 616, the stripe sits just inside the 2-px border.
    franja->setGeometry(2, 2, kAncho - 4, 10);

    // 620 − 2 × 24 = 572 px, which gives the text the same 24-px margin on both sides.
    const int anchoTexto = kAncho - 2 * kReposoEtiqueta;
    // The heading, twice: a grey copy a little lower right is its shadow.
    lblSombra_ = etiqueta(this, "lblSombra", kTituloCorto, 28, true, QColor(0xA0, 0xA8, 0xB8));
    lblSombra_->setGeometry(kReposoEtiqueta + 3, 37, anchoTexto, 56);
    lblTitulo_ = etiqueta(this, "lblTitulo", kTituloCorto, 28, true, QColor(0x1F, 0x3A, 0x68));
    lblTitulo_->setGeometry(kReposoEtiqueta, 34, anchoTexto, 56);

    lblAplicacion_ = etiqueta(this, "lblAplicacion", QString(), 11, true, QColor(0x20, 0x20, 0x20));
    lblAplicacion_->setWordWrap(true);
    lblAplicacion_->setGeometry(kReposoEtiqueta, 110, anchoTexto, 48);

    lblVersion_ = etiqueta(this, "lblVersion", QString(), 10, false, QColor(0x40, 0x40, 0x40));
    lblVersion_->setGeometry(kReposoEtiqueta, 162, anchoTexto, 24);

    lblBeta_ = etiqueta(this, "lblBeta", kBannerBeta, 12, true, QColor(0xB0, 0x10, 0x10));
    lblBeta_->setGeometry(kReposoEtiqueta, 196, anchoTexto, 28);
    lblBeta_->hide();

    lblCargando_ = etiqueta(this, "lblCargando", kTextoCargando, 10, false, QColor(0x1F, 0x3A, 0x68));
    // The label starts at 24 + 23 × 14 = 346 px. With its 240-px width it ends at 586 px, inside
    // the window.
    lblCargando_->setGeometry(kReposoEtiqueta + kPasosEtiqueta * kPasoEtiquetaPx, kAlto - 56, 240,
                              24);
    lblCargando_->hide();

    timer_ = new QTimer(this);
    timer_->setInterval(kIntervaloMs);
    connect(timer_, &QTimer::timeout, this, &Presentacion::Tick);
}

Presentacion::~Presentacion() = default;

bool Presentacion::Cargo()
{
    lblAplicacion_->setText(kTituloAplicacion);
    // The label is put back at its starting point, so a second Cargo restarts the slide.
    lblCargando_->move(kReposoEtiqueta + kPasosEtiqueta * kPasoEtiquetaPx, lblCargando_->y());
    lblCargando_->show();
    lblBeta_->setVisible(MuestroBeta(kVersionTexto));
    lblVersion_->setText(kVersionTexto);

    // contexto_ is moved into the main window here, which leaves it moved-from for any later call.
    ventana_ = std::make_unique<ZEFAmnu>(std::move(contexto_));
    if (!ventana_->Cargo()) {
        // On failure the window is destroyed, so ventana() and EntregoVentana() then yield null.
        ventana_.reset();
        return false;
    }
    return true;
}

std::unique_ptr<ZEFAmnu> Presentacion::EntregoVentana() { return std::move(ventana_); }

void Presentacion::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QScreen* pantalla = screen()) {
        const QRect area = pantalla->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // After the last tick, terminada_ keeps a later show from restarting the timer.
    if (!timer_->isActive() && !terminada_)
        timer_->start();
}

void Presentacion::Tick()
{
    // Ticks driven directly after the end do nothing.
    if (terminada_)
        return;
    contador_ += kPaso;
    if (contador_ >= kFin) {
        terminada_ = true;
        timer_->stop();
        // The main window first, so there is never a moment without a window.
        if (ventana_) {
            // The whole screen even where no window manager maximises windows.
            if (QScreen* pantalla = screen())
                ventana_->setGeometry(pantalla->availableGeometry());
            ventana_->showMaximized();
        }
        // accept() comes after showMaximized, so the main window is already visible when the
        // splash's exec() returns.
        accept();
        return;
    }
    // The first tick (counter 10) leaves the label alone. From the second tick on, each tick moves
    // it 14 px. From 346 px it reaches 24 px after 23 moves, at tick 24 (counter 240), long before
    // the end at 500. std::max keeps it from passing its rest position.
    if (contador_ > kPaso && lblCargando_->x() > kReposoEtiqueta)
        lblCargando_->move(std::max(kReposoEtiqueta, lblCargando_->x() - kPasoEtiquetaPx),
                           lblCargando_->y());
}

// Every key press is swallowed, not only Escape, so none reaches QDialog's own key handling.
void Presentacion::keyPressEvent(QKeyEvent* e)
{
    // No control box: Escape does not close the splash screen.
    e->accept();
}

// Close requests arriving before the last tick are ignored, whether they come from the window
// manager or from code.
void Presentacion::closeEvent(QCloseEvent* e)
{
    // The splash closes only on its last tick.
    if (!terminada_)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

}  // namespace quelnor
