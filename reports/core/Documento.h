#pragma once

// The page model every printed document of the program is painted from: the listings and
// the summary form rendered from templates, and the direct prints of the code tables and of
// the import layout. Builders produce pages (a whole Documento for the short prints, one page
// at a time for a listing: FuentePaginas.h); one painter, PintoPagina, draws each page, on any
// paged device: a PDF file (reports/core/DocumentoPdf.h), a printer or the preview (reports/ui).
// The page model needs no widgets.
//
// Coordinates are points (1/72 inch) from the top-left corner of the paper. A text lies in a
// box that starts at `pos` and is `ancho` wide (0: up to the right margin of the page); a
// text wider than its box is never cut: it is wrapped on up to `lineas` lines (set up to a
// quarter smaller when it needs more lines, or when its lines must fit in the height `alto`)
// and, when it still does not fit, condensed horizontally into the box.
//
// Error contract: PintoDocumento returns false with a Spanish reason when the device cannot
// be painted on (a printer that refuses the job, a PDF file that cannot be written).

#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace quelnor::reportes {

enum class Alineacion { Izquierda, Centro, Derecha };

struct Texto {
    QPointF pos;       // top-left corner of the box
    double ancho = 0;  // box width; 0 = up to the page's right margin
    QString texto;
    double puntos = 8;  // font size
    bool negrita = false;
    Alineacion alineacion = Alineacion::Izquierda;
    int lineas = 1;   // wrapped on at most this many lines
    double alto = 0;  // height the lines must fit in (set smaller if need be); 0 = free
};

struct Linea {
    QPointF desde;
    QPointF hasta;
    double grosor = 0.5;
    int gris = 0;  // 0 black .. 255 white
};

struct Recuadro {
    QRectF rect;
    double grosor = 0.5;  // 0: no border
    int relleno = -1;     // grey level of the fill, -1 none
};

struct Pagina {
    std::vector<Recuadro> recuadros;  // painted first, under lines and texts
    std::vector<Linea> lineas;
    std::vector<Texto> textos;

    // The page's texts in the order they were placed (tests and search).
    QStringList todosLosTextos() const;
};

struct Documento {
    QString titulo;  // the print job's name
    QPageSize::PageSizeId papel = QPageSize::A4;
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    double margenDerecho = 28;  // points; bounds the boxes without width
    std::vector<Pagina> paginas;

    QPageLayout hoja() const;    // paper and orientation, no margins
    QSizeF papelPuntos() const;  // the paper's size as laid out
};

// The font the documents are printed in: a plain sans serif (Arial where there is one).
QFont FuenteDocumento(double puntos, bool negrita);

// Width in points of a text in the document font, measured at printer resolution.
double AnchoTexto(const QString& texto, double puntos, bool negrita);
// Height in points of one line of the document font, with its leading, and without it (the
// step between the lines of one wrapped text).
double AltoLinea(double puntos);
double AltoSolido(double puntos);
// The text broken at blanks into lines no wider than `ancho` points. A word longer than the
// width stays whole on its own line (the painter condenses it).
QStringList PartoEnLineas(const QString& texto, double puntos, bool negrita, double ancho);

// Paints one page with the painter in device pixels of `dispositivo` (paper origin at 0,0).
void PintoPagina(QPainter& pintor, const Pagina& pagina, const Documento& documento);

// Paints every page of the document on a paged device (a PDF writer, or a printer with its
// job already set up: PintoEnImpresora in reports/ui/Impresion.h). The device's page layout
// is set from the document. Pages handed out one at a time: PintoPaginas (FuentePaginas.h).
bool PintoDocumento(const Documento& documento, QPagedPaintDevice& dispositivo, QString* error);

}  // namespace quelnor::reportes
