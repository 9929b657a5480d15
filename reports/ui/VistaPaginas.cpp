/*
 * Preview widget that lays out the pages of a FuentePaginas one under another inside a scroll area
 * and paints only those in view. VistaPaginas holds the toolbar, the scroll area with its
 * LienzoPaginas canvas, and a status label. The canvas asks the view for each visible page's
 * image; imagen renders it on demand into a most-recently-used list of kPaginasGuardadas entries.
 * When the source is not yet paginated, muestro starts a worker thread that counts the pages and
 * posts each new count back to the GUI thread, where avanceConteo grows the canvas and updates the
 * toolbar. Zoom follows fit to width, fit to page or a free factor; changing it drops the cached
 * images and scrolls back to the page that was in view.
 */
#include "reports/ui/VistaPaginas.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quelnor::reportes {

namespace {

constexpr int kMargen = 12;           // pixels around the pages
// Memory stays at six page images however long the document is.
constexpr int kPaginasGuardadas = 6;  // painted pages kept
constexpr double kZoomMinimo = 0.2;
constexpr double kZoomMaximo = 6.0;
constexpr int kEsperaPrimeraPagina = 300;  // ms a listing being counted waits to be painted

QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto,
                   const QString& nombreAccesible, const QString& atajo)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    // The shortcut goes in brackets only when one is given, as in "Primera página (Inicio)".
    b->setToolTip(atajo.isEmpty() ? nombreAccesible
                                  : nombreAccesible + QStringLiteral(" (") + atajo + u')');
    b->setAccessibleName(nombreAccesible);
    b->setAutoRaise(true);
    // With tab focus only, clicking a button does not take the keyboard focus away from the view,
    // so its page keys keep working.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

// The pages one under the other, on a grey ground; only those in sight are painted.
class LienzoPaginas : public QWidget {
public:
    explicit LienzoPaginas(VistaPaginas* vista) : QWidget(vista), vista_(vista)
    {
        setObjectName(QStringLiteral("LienzoPaginas"));
        setAccessibleName(QStringLiteral("Páginas"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter pintor(this);
        // The whole exposed rect is filled grey first, so the gaps between pages and the space
        // below the last page need no painting of their own.
        pintor.fillRect(e->rect(), QColor(128, 128, 128));
        const double alto = vista_->altoPagina();
        // Nothing is painted when there are no pages, or while an uncounted listing is still in
        // its first-page wait (aPintar_ false).
        if (alto <= 0 || vista_->conocidas_ == 0 || !vista_->aPintar_)
            return;
        // Page i starts at kMargen + i*alto; with alto 854 and an exposed top of 2000, primera =
        // floor(1988 / 854) = 2.
        const int primera = std::max(0, int(std::floor((e->rect().top() - kMargen) / alto)));
        // The bottom is divided without subtracting the margin, which leans toward one more page;
        // anything drawn outside the exposed rect is clipped.
        const int ultima =
            std::min(vista_->conocidas_ - 1, int(std::floor(e->rect().bottom() / alto)));
        for (int i = primera; i <= ultima; ++i) {
            const QImage& img = vista_->imagen(i);
            const int x = std::max(kMargen, (width() - img.width()) / 2);
            const int y = kMargen + int(std::lround(i * alto));
            // A darker rectangle offset by 3 pixels behind each page draws its shadow.
            pintor.fillRect(QRect(x + 3, y + 3, img.width(), img.height()), QColor(90, 90, 90));
            pintor.drawImage(QPoint(x, y), img);
        }
    }

private:
    VistaPaginas* vista_;
};

VistaPaginas::VistaPaginas(std::shared_ptr<FuentePaginas> fuente, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VistaPrevia"));
    setFocusPolicy(Qt::StrongFocus);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("BarraPaginas"));
    barra->setAccessibleName(QStringLiteral("Navegación de páginas"));
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(4, 2, 4, 2);
    primera_ = boton(barra, "BtnPrimeraPagina", QString(u'\u21E4'),
                     QStringLiteral("Primera página"), QStringLiteral("Inicio"));
    anterior_ = boton(barra, "BtnPaginaAnterior", QString(u'\u2190'),
                      QStringLiteral("Página anterior"), QStringLiteral("RePág"));
    numero_ = new QLineEdit(barra);
    numero_->setObjectName(QStringLiteral("txtPagina"));
    numero_->setAccessibleName(QStringLiteral("Página"));
    numero_->setToolTip(
        QStringLiteral("Página: escriba un número y presione Entrar para ir a ella"));
    // Only whole numbers from 1 up can be typed; irA clamps any number past the last page.
    numero_->setValidator(new QIntValidator(1, 999999999, numero_));
    numero_->setMaximumWidth(90);
    numero_->setAlignment(Qt::AlignRight);
    auto* etiqueta = new QLabel(QStringLiteral("Página"), barra);
    etiqueta->setBuddy(numero_);
    de_ = new QLabel(barra);
    de_->setObjectName(QStringLiteral("lblPaginas"));
    siguiente_ = boton(barra, "BtnPaginaSiguiente", QString(u'\u2192'),
                       QStringLiteral("Página siguiente"), QStringLiteral("AvPág"));
    ultima_ = boton(barra, "BtnUltimaPagina", QString(u'\u21E5'), QStringLiteral("Última página"),
                    QStringLiteral("Fin"));
    alejar_ = boton(barra, "BtnVistaAlejar", QString(u'\u2212'), QStringLiteral("Alejar"),
                    QStringLiteral("Ctrl+-"));
    acercar_ = boton(barra, "BtnVistaAcercar", QStringLiteral("+"), QStringLiteral("Acercar"),
                     QStringLiteral("Ctrl++"));
    ancho_ = boton(barra, "BtnAjustarAncho", QString(u'\u2194'), QStringLiteral("Ajustar al ancho"),
                   QString());
    completa_ = boton(barra, "BtnPaginaCompleta", QString(u'\u25AF'),
                      QStringLiteral("Página completa"), QString());
    fila->addWidget(primera_);
    fila->addWidget(anterior_);
    fila->addWidget(etiqueta);
    fila->addWidget(numero_);
    fila->addWidget(de_);
    fila->addWidget(siguiente_);
    fila->addWidget(ultima_);
    fila->addSpacing(16);
    fila->addWidget(alejar_);
    fila->addWidget(acercar_);
    fila->addWidget(ancho_);
    fila->addWidget(completa_);
    fila->addStretch(1);

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("AreaPaginas"));
    area_->setAccessibleName(QStringLiteral("Vista previa"));
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area_->setBackgroundRole(QPalette::Dark);
    lienzo_ = new LienzoPaginas(this);
    area_->setWidget(lienzo_);
    // The canvas is not resized by the scroll area: acomodoLienzo sets its size from the page
    // count and the zoom.
    area_->setWidgetResizable(false);

    estado_ = new QLabel(this);
    estado_->setObjectName(QStringLiteral("lblEstadoVista"));
    estado_->setAccessibleName(QStringLiteral("Estado de la vista previa"));

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(barra);
    columna->addWidget(area_, 1);
    columna->addWidget(estado_);

    connect(primera_, &QToolButton::clicked, this, [this] { primera(); });
    connect(anterior_, &QToolButton::clicked, this, [this] { anterior(); });
    connect(siguiente_, &QToolButton::clicked, this, [this] { siguiente(); });
    connect(ultima_, &QToolButton::clicked, this, [this] { ultima(); });
    connect(acercar_, &QToolButton::clicked, this, [this] { acerco(); });
    connect(alejar_, &QToolButton::clicked, this, [this] { alejo(); });
    connect(ancho_, &QToolButton::clicked, this, [this] { ajustoAncho(); });
    connect(completa_, &QToolButton::clicked, this, [this] { ajustoPagina(); });
    // The field shows pages counted from 1, while irA takes indices counted from 0.
    connect(numero_, &QLineEdit::returnPressed, this, [this] { irA(numero_->text().toInt() - 1); });
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { actualizoBarra(); });

    // muestro does the first layout and may start counting, so it has to run after every widget
    // exists.
    muestro(std::move(fuente));
}

VistaPaginas::~VistaPaginas()
{
    // The counting thread captures this, so it is stopped and joined before the members are
    // destroyed.
    detengoConteo();
}

void VistaPaginas::detengoConteo()
{
    // Setting the flag makes the pagination callback return false, which ends the count; join then
    // waits for the worker to finish.
    if (cancelo_)
        cancelo_->store(true);
    if (conteo_.joinable())
        conteo_.join();
    cancelo_.reset();
}

void VistaPaginas::muestro(std::shared_ptr<FuentePaginas> fuente)
{
    detengoConteo();
    fuente_ = std::move(fuente);
    cache_.clear();
    pintadas_ = 0;
    estado_->clear();
    // A source shows at least one page even before any page is counted; with no source there are
    // none.
    conocidas_ = fuente_ ? std::max(1, fuente_->paginasConocidas()) : 0;
    // No source counts as paginated, so no counting starts for it.
    paginado_ = !fuente_ || fuente_->paginado();
    calculoZoom();
    acomodoLienzo();
    area_->verticalScrollBar()->setValue(0);
    actualizoBarra();
    // A paginated source paints at once; an uncounted one waits kEsperaPrimeraPagina ms for the
    // timer below.
    aPintar_ = paginado_;
    if (!fuente_ || paginado_)
        return;
    // The timer is tied to this widget, so it does not fire once the view is destroyed.
    QTimer::singleShot(kEsperaPrimeraPagina, this, [this] {
        aPintar_ = true;
        lienzo_->update();
    });

    // The pages are counted on a worker; the counts so far come back to this thread.
    cancelo_ = std::make_shared<std::atomic<bool>>(false);
    // The worker captures its own copies of the flag and the source instead of reading the
    // members, which a later muestro replaces.
    auto cancelo = cancelo_;
    std::shared_ptr<FuentePaginas> f = fuente_;
    conteo_ = std::thread([this, f, cancelo] {
        int ultimo = 0;
        // A count is posted only when it changes, and each post is queued so that avanceConteo
        // runs on the GUI thread.
        const bool ok = f->pagino([this, cancelo, &ultimo](int paginas) {
            if (cancelo->load())
                return false;
            if (paginas != ultimo) {
                ultimo = paginas;
                QMetaObject::invokeMethod(
                    this, [this, paginas] { avanceConteo(paginas, false); }, Qt::QueuedConnection);
            }
            return true;
        });
        // A cancelled count posts nothing more, since the view may be switching to another source
        // or being destroyed.
        if (cancelo->load())
            return;
        const int total = f->paginasConocidas();
        const QString error = f->error();
        QMetaObject::invokeMethod(
            this,
            [this, ok, total, error] {
                // The error text is shown only when counting failed and the source gave a reason;
                // the count reached is still applied, though not as complete.
                if (!ok && !error.isEmpty())
                    estado_->setText(QStringLiteral("No se pudieron contar las páginas. ") + error);
                avanceConteo(total, ok);
            },
            Qt::QueuedConnection);
    });
}

void VistaPaginas::avanceConteo(int paginas, bool completo)
{
    if (!fuente_)
        return;
    // The count is never below one page, and never below what the source already reports.
    conocidas_ = std::max({1, paginas, fuente_->paginasConocidas()});
    if (completo) {
        // Only a complete count marks the source as paginated, which removes the ellipsis after
        // "de N".
        paginado_ = true;
        aPintar_ = true;
        // The pages painted so far say "de …": they are painted again with the count.
        cache_.clear();
        lienzo_->update();
        Q_EMIT paginasContadas(conocidas_);
    }
    acomodoLienzo();
    actualizoBarra();
}

double VistaPaginas::altoPagina() const
{
    if (!fuente_)
        return 0;
    // Page height in pixels plus the margin that separates it from the next page: a page 842 high
    // at zoom 1.0 gives 854.
    return fuente_->hoja().papelPuntos().height() * zoom_ + kMargen;
}

void VistaPaginas::calculoZoom()
{
    // A free zoom stays as the user set it; only the fit modes recompute it.
    if (!fuente_ || ajuste_ == Ajuste::Libre)
        return;
    const QSizeF papel = fuente_->hoja().papelPuntos();
    // The scroll bar's width is reserved in advance, so a fitted page still fits once the vertical
    // scroll bar appears.
    const QSize vista =
        area_->maximumViewportSize() - QSize(area_->verticalScrollBar()->sizeHint().width(), 0);
    // At least 50 pixels are assumed, so a tiny viewport still gives a positive zoom; a viewport
    // 620 wide with paper 595 wide gives (620 - 24) / 595 ≈ 1.0.
    const double ancho = std::max(50, vista.width() - 2 * kMargen) / papel.width();
    if (ajuste_ == Ajuste::Ancho)
        zoom_ = ancho;
    else
        zoom_ = std::min(ancho, std::max(50, vista.height() - 2 * kMargen) / papel.height());
    zoom_ = std::clamp(zoom_, kZoomMinimo, kZoomMaximo);
}

void VistaPaginas::acomodoLienzo()
{
    if (!fuente_) {
        lienzo_->resize(1, 1);
        return;
    }
    const QSizeF papel = fuente_->hoja().papelPuntos();
    const int ancho = int(std::lround(papel.width() * zoom_)) + 2 * kMargen;
    // Three pages of 854 give 3 * 854 + 12 = 2574 pixels; the last page ends at 2562, leaving a
    // margin below it.
    const int alto = int(std::lround(conocidas_ * altoPagina())) + kMargen;
    // The canvas is never smaller than the viewport, so the grey ground fills it when the pages
    // are few or narrow.
    lienzo_->resize(std::max(ancho, area_->viewport()->width()),
                    std::max(alto, area_->viewport()->height()));
    lienzo_->update();
}

void VistaPaginas::actualizoBarra()
{
    const int actual = paginaActual();
    // The field is left alone while the user is typing a page number, so scrolling does not
    // overwrite it.
    if (!numero_->hasFocus())
        numero_->setText(conocidas_ > 0 ? QString::number(actual + 1) : QString());
    de_->setText(paginado_ ? QStringLiteral("de %1").arg(conocidas_)
                           : QStringLiteral("de %1\u2026").arg(conocidas_));
    de_->setAccessibleName(de_->text());
    primera_->setEnabled(actual > 0);
    anterior_->setEnabled(actual > 0);
    siguiente_->setEnabled(actual + 1 < conocidas_);
    ultima_->setEnabled(actual + 1 < conocidas_);
    // The small tolerance lets a zoom clamped exactly to a limit disable its button despite
    // rounding.
    alejar_->setEnabled(zoom_ > kZoomMinimo + 1e-9);
    acercar_->setEnabled(zoom_ < kZoomMaximo - 1e-9);
}

int VistaPaginas::paginaActual() const
{
    const double alto = altoPagina();
    if (alto <= 0 || conocidas_ == 0)
        return 0;
    // The page under a point one third of the way down the viewport counts as current: scroll 1700
    // with a viewport 600 high gives y = 1900, and (1900 - 6) / 854 ≈ 2.2, so index 2, shown as
    // page 3.
    const double y = area_->verticalScrollBar()->value() + area_->viewport()->height() / 3.0;
    return std::clamp(int(std::floor((y - kMargen / 2.0) / alto)), 0, conocidas_ - 1);
}

void VistaPaginas::irA(int pagina)
{
    if (conocidas_ == 0)
        return;
    pagina = std::clamp(pagina, 0, conocidas_ - 1);
    // Scrolling to i*alto leaves the page's top margin visible above it, since the page starts at
    // kMargen + i*alto.
    area_->verticalScrollBar()->setValue(int(std::lround(pagina * altoPagina())));
    // The field is set even when it has focus, which actualizoBarra would skip.
    numero_->setText(QString::number(pagina + 1));
    actualizoBarra();
}

void VistaPaginas::acerco(double factor)
{
    // The current page is read before the zoom changes, so irA can return to it afterwards.
    const int pagina = paginaActual();
    // Any manual zoom leaves the fit modes, so resizing no longer recomputes the zoom.
    ajuste_ = Ajuste::Libre;
    zoom_ = std::clamp(zoom_ * factor, kZoomMinimo, kZoomMaximo);
    cache_.clear();
    acomodoLienzo();
    irA(pagina);
}

void VistaPaginas::alejo(double factor)
{
    acerco(1.0 / factor);
}

void VistaPaginas::ajustoAncho()
{
    const int pagina = paginaActual();
    ajuste_ = Ajuste::Ancho;
    calculoZoom();
    cache_.clear();
    acomodoLienzo();
    irA(pagina);
}

void VistaPaginas::ajustoPagina()
{
    const int pagina = paginaActual();
    ajuste_ = Ajuste::Pagina;
    calculoZoom();
    cache_.clear();
    acomodoLienzo();
    irA(pagina);
}

const QImage& VistaPaginas::imagen(int indice)
{
    // A linear search is enough for six entries; a hit moves to the front, which leaves the least
    // recently used image at the back.
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->first == indice) {
            cache_.splice(cache_.begin(), cache_, it);
            return cache_.front().second;
        }
    }
    const Documento& hoja = fuente_->hoja();
    const QSizeF papel = hoja.papelPuntos();
    QImage img(int(std::lround(papel.width() * zoom_)), int(std::lround(papel.height() * zoom_)),
               QImage::Format_RGB32);
    // An inch is 0.0254 m, so the image carries zoom × 72 dots per inch; at zoom 1.0 that is about
    // 2835 dots per meter.
    const int dpm = int(std::lround(zoom_ * 72.0 / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    const Pagina pagina = fuente_->pagina(indice);
    {
        QPainter p(&img);
        PintoPagina(p, pagina, hoja);
    }
    // When the source reports an error after reading, the status label shows it, and the painted
    // image is still cached.
    if (!fuente_->error().isEmpty())
        estado_->setText(QStringLiteral("No se pudo leer la página %1. ").arg(indice + 1) +
                         fuente_->error());
    ++pintadas_;
    Q_EMIT paginaPintada(indice);
    cache_.emplace_front(indice, std::move(img));
    // Trimming after the insert means the page just painted is never the one removed.
    while (int(cache_.size()) > kPaginasGuardadas)
        cache_.pop_back();
    return cache_.front().second;
}

void VistaPaginas::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (ajuste_ == Ajuste::Libre || !fuente_)
        return;
    const double antes = zoom_;
    const int pagina = paginaActual();
    calculoZoom();
    // Only a real change of zoom clears the cache and re-lays the canvas, so resizes that leave
    // the fit unchanged keep the painted pages.
    if (std::abs(antes - zoom_) > 1e-6) {
        cache_.clear();
        acomodoLienzo();
        irA(pagina);
    }
}

void VistaPaginas::keyPressEvent(QKeyEvent* e)
{
    const bool control = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageUp:
        anterior();
        return;
    case Qt::Key_PageDown:
        siguiente();
        return;
    case Qt::Key_Home:
        primera();
        return;
    case Qt::Key_End:
        ultima();
        return;
    case Qt::Key_Plus:
    // Ctrl with the equal key also zooms in, since plus often shares that key.
    case Qt::Key_Equal:
        if (control) {
            acerco();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (control) {
            alejo();
            return;
        }
        break;
    default:
        break;
    }
    // Unhandled keys, and plus or minus pressed without Ctrl, go to QWidget's default handling.
    QWidget::keyPressEvent(e);
}

}  // namespace quelnor::reportes
