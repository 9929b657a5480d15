/*
 * Measures and paints the page model. Widths, heights and line breaks are measured in the document
 * font against a 1×1 image at kDpiReferencia and converted back to points, so what builders
 * measure matches what is drawn. PintoPagina scales the model's points to device pixels and draws
 * boxes, then lines, then texts. PintoPaginas begins one painter on the paged device and paints
 * each page a FuentePaginas hands over, adding a device page before every page after the first.
 */
#include "reports/core/Documento.h"

#include "reports/core/FuentePaginas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <map>
#include <tuple>

namespace quelnor::reportes {

namespace {

// Metrics are taken at printer resolution: at screen resolution hinting rounds every
// glyph and the widths a builder measures would not be those the printer draws.
constexpr double kDpiReferencia = 1200.0;

const QImage& referencia()
{
    // Built once on first use; its dots per metre are kDpiReferencia over 0.0254 metres per inch,
    // rounded: 47244 for 1200 dpi. Metrics on it come in those pixels, which callers turn into
    // points with 72/kDpiReferencia.
    static const QImage imagen = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dpm = int(kDpiReferencia / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return imagen;
}

QColor gris(int nivel)
{
    const int g = std::clamp(nivel, 0, 255);
    return QColor(g, g, g);
}

// Trailing blanks carry no ink; a left-aligned text padded with them is not "too wide".
QString sinBlancosFinales(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The document font and its metrics on a device, made once for each size, weight and
// resolution: a listing paints thousands of texts in a handful of fonts.
const std::pair<QFont, QFontMetricsF>& fuenteEnDispositivo(double puntos, bool negrita,
                                                         QPaintDevice& dispositivo)
{
    using Clave = std::tuple<double, bool, int, int>;
    // Each thread keeps its own map, so no locking is needed; the key carries the device's
    // resolution because metrics differ between devices, and entries stay for the life of the
    // thread.
    thread_local std::map<Clave, std::pair<QFont, QFontMetricsF>> hechas;
    const Clave clave{puntos, negrita, dispositivo.logicalDpiX(), dispositivo.logicalDpiY()};
    auto it = hechas.find(clave);
    if (it == hechas.end()) {
        const QFont fuente = FuenteDocumento(puntos, negrita);
        it = hechas.emplace(clave, std::make_pair(fuente, QFontMetricsF(fuente, &dispositivo))).first;
    }
    return it->second;
}

void pintoTexto(QPainter& p, const Texto& t, const Documento& doc, double kx, double ky)
{
    const QSizeF papel = doc.papelPuntos();
    // A box without width runs to the right margin: on A4 portrait (595.28 points wide) with a
    // margin of 28, a text at x 500 gets 67.28 points. A non-positive width becomes 1 so the
    // condensing below always has positive room.
    double ancho = t.ancho > 0 ? t.ancho : papel.width() - doc.margenDerecho - t.pos.x();
    if (ancho <= 0)
        ancho = 1;
    const QString limpio = sinBlancosFinales(t.texto);

    // A text allowed several lines is wrapped; when it needs more lines than it has, it is
    // set a little smaller (down to three quarters of its size) before anything is condensed.
    double puntos = t.puntos;
    QStringList lineas{limpio};
    if (t.lineas > 1) {
        // Sizes are tried in quarter-point steps, 8 points trying 8, 7.75 and so on down to 6; the
        // tolerance keeps that last step from being lost to rounding. When no size fits, the
        // smallest and its lines are kept.
        for (double prueba = t.puntos; prueba >= t.puntos * 0.75 - 1e-9; prueba -= 0.25) {
            puntos = prueba;
            lineas = PartoEnLineas(limpio, puntos, t.negrita, ancho);
            if (lineas.size() <= t.lineas &&
                (t.alto <= 0 || lineas.size() * AltoSolido(puntos) <= t.alto))
                break;
        }
        if (lineas.size() > t.lineas) {
            // What still does not fit goes on the last line, condensed.
            const QStringList resto = lineas.mid(t.lineas - 1);
            lineas = lineas.mid(0, t.lineas - 1);
            lineas << resto.join(u' ');
        }
    }
    // Drawing uses metrics on the actual device, while wrapping was measured on the reference
    // image.
    const auto& [fuente, fm] = fuenteEnDispositivo(puntos, t.negrita, *p.device());
    p.setFont(fuente);

    const double disponible = ancho * kx;
    double y = t.pos.y() * ky;
    // Centring only moves text down: lines taller than the box start at its top.
    if (t.alto > 0)
        y += std::max(0.0, t.alto * ky - lineas.size() * fm.height()) / 2;  // centred in its box
    for (const QString& linea : lineas) {
        const double w = fm.horizontalAdvance(linea);
        const double base = y + fm.ascent();
        if (w <= disponible) {
            double x = t.pos.x() * kx;
            if (t.alineacion == Alineacion::Centro)
                x += (disponible - w) / 2;
            else if (t.alineacion == Alineacion::Derecha)
                x += disponible - w;
            p.drawText(QPointF(x, base), linea);
        } else {
            p.save();
            p.translate(t.pos.x() * kx, base);
            p.scale(disponible / w, 1.0);
            p.drawText(QPointF(0, 0), linea);
            p.restore();
        }
        // Lines of one text are set solid (no leading), so two small lines fit in one row.
        y += lineas.size() > 1 ? fm.height() : fm.lineSpacing();
    }
}

}  // namespace

QStringList Pagina::todosLosTextos() const
{
    QStringList out;
    for (const Texto& t : textos)
        out << t.texto;
    return out;
}

// No margins, so the device's origin is the paper's corner, the model's origin.
QPageLayout Documento::hoja() const
{
    return QPageLayout(QPageSize(papel), orientacion, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QSizeF Documento::papelPuntos() const
{
    return hoja().fullRect(QPageLayout::Point).size();
}

QFont FuenteDocumento(double puntos, bool negrita)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

double AnchoTexto(const QString& texto, double puntos, bool negrita)
{
    const QFontMetricsF fm(FuenteDocumento(puntos, negrita), &referencia());
    // Reference pixels turned into points: 100 pixels at 1200 dpi are 6 points.
    return fm.horizontalAdvance(texto) * 72.0 / kDpiReferencia;
}

double AltoSolido(double puntos)
{
    // height() is ascent plus descent without leading; AltoLinea uses lineSpacing(), which adds
    // it. Both measure the regular weight.
    const QFontMetricsF fm(FuenteDocumento(puntos, false), &referencia());
    return fm.height() * 72.0 / kDpiReferencia;
}

double AltoLinea(double puntos)
{
    const QFontMetricsF fm(FuenteDocumento(puntos, false), &referencia());
    return fm.lineSpacing() * 72.0 / kDpiReferencia;
}

QStringList PartoEnLineas(const QString& texto, double puntos, bool negrita, double ancho)
{
    const QFontMetricsF fm(FuenteDocumento(puntos, negrita), &referencia());
    // Greedy: a word joins the current line while the line still fits, and the first word of a
    // line is always taken, so a word wider than the limit sits alone. Runs of blanks make no
    // empty words, and a text with no words gives one empty line.
    const double limite = ancho * kDpiReferencia / 72.0;
    QStringList lineas;
    QString actual;
    for (const QString& palabra : texto.split(u' ', Qt::SkipEmptyParts)) {
        const QString prueba = actual.isEmpty() ? palabra : actual + u' ' + palabra;
        if (actual.isEmpty() || fm.horizontalAdvance(prueba) <= limite) {
            actual = prueba;
        } else {
            lineas << actual;
            actual = palabra;
        }
    }
    if (!actual.isEmpty() || lineas.isEmpty())
        lineas << actual;
    return lineas;
}

void PintoPagina(QPainter& p, const Pagina& pagina, const Documento& doc)
{
    // Points to device pixels: at 1200 dpi one point is 1200/72, about 16.7 pixels. Pen widths
    // scale by kx only.
    const double kx = p.device()->logicalDpiX() / 72.0;
    const double ky = p.device()->logicalDpiY() / 72.0;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    for (const Recuadro& r : pagina.recuadros) {
        const QRectF rect(r.rect.x() * kx, r.rect.y() * ky, r.rect.width() * kx,
                          r.rect.height() * ky);
        if (r.relleno >= 0)
            p.fillRect(rect, gris(r.relleno));
        if (r.grosor > 0) {
            p.setPen(QPen(Qt::black, r.grosor * kx));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect);
        }
    }
    for (const Linea& l : pagina.lineas) {
        p.setPen(QPen(gris(l.gris), l.grosor * kx, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(l.desde.x() * kx, l.desde.y() * ky),
                   QPointF(l.hasta.x() * kx, l.hasta.y() * ky));
    }
    p.setPen(Qt::black);
    for (const Texto& t : pagina.textos) {
        if (!t.texto.trimmed().isEmpty())
            pintoTexto(p, t, doc, kx, ky);
    }
}

bool PintoDocumento(const Documento& documento, QPagedPaintDevice& dispositivo, QString* error)
{
    PaginasDocumento fuente(documento);
    return PintoPaginas(fuente, dispositivo, error);
}

bool PintoPaginas(FuentePaginas& fuente, QPagedPaintDevice& dispositivo, QString* error,
                  const std::function<bool(int, int)>& avance, bool* cancelado)
{
    const Documento& documento = fuente.hoja();
    const QPageLayout hoja = documento.hoja();
    // The device takes the document's paper and orientation before the painter is begun on it.
    if (!dispositivo.pageLayout().isEquivalentTo(hoja))
        dispositivo.setPageLayout(hoja);
    const int total = fuente.paginas();
    QPainter pintor;
    if (!pintor.begin(&dispositivo)) {
        if (error)
            *error = QStringLiteral("No se pudo iniciar la impresión.");
        return false;
    }
    bool ok = true;
    bool parado = false;
    // The callback stops the walk in two ways: a device page that cannot be added sets ok false,
    // and a false from `avance` marks a cancel. A walk that ends early for neither reason means
    // the source failed, and its error is reported.
    const bool completo = fuente.recorro([&](int i, Pagina&& pagina) {
        // The first page needs no newPage: begin already opened it.
        if (i > 0 && !dispositivo.newPage()) {
            if (error)
                *error = QStringLiteral("No se pudo agregar una página a la impresión.");
            ok = false;
            return false;
        }
        PintoPagina(pintor, pagina, documento);
        if (avance && !avance(i + 1, total)) {
            parado = true;
            return false;
        }
        return true;
    });
    if (!completo && ok && !parado) {
        ok = false;
        if (error)
            *error = QStringLiteral("No se pudieron leer las páginas. ") + fuente.error();
    }
    if (cancelado)
        *cancelado = parado;
    // The painter is always ended; its failure is reported only when nothing failed or was
    // cancelled before, so the first reason stands.
    if (!pintor.end() && ok && !parado) {
        if (error)
            *error = QStringLiteral("No se pudo terminar la impresión.");
        return false;
    }
    return ok && !parado;
}

}  // namespace quelnor::reportes
