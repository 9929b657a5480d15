#pragma once

// The preview of a document: it paints only the pages in sight, each when it comes into
// sight, so a listing of any size opens at once. While a listing's pages are still being
// counted (on a worker thread, FuentePaginas::pagino) the first pages are already shown and
// the count fills in when it is known. A navigation bar moves through the pages (first,
// previous, next, last, and the page-number box "Página" with "de N", where a number and
// Enter go to that page) and zooms (in, out, fit width, whole page); the keyboard does the
// same: PgUp/PgDn, Home/End, Ctrl++ and Ctrl+-.
//
// Ownership: the preview shares the source with whoever made it and keeps it while shown;
// it owns its worker, which it stops (and waits for) when destroyed. Painted pages are kept
// for a few pages only.
//
// Error contract: a page that cannot be read is shown blank, with the reason in the status
// line below the pages.

#include "reports/core/FuentePaginas.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <list>
#include <memory>
#include <thread>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace quelnor::reportes {

class LienzoPaginas;

class VistaPaginas : public QWidget {
    Q_OBJECT
public:
    enum class Ajuste { Ancho, Pagina, Libre };

    explicit VistaPaginas(std::shared_ptr<FuentePaginas> fuente, QWidget* parent = nullptr);
    ~VistaPaginas() override;

    // Shows another document from its first page (the count starts again).
    void muestro(std::shared_ptr<FuentePaginas> fuente);
    FuentePaginas* fuente() const { return fuente_.get(); }

    int paginaActual() const;  // from 0: the page at the top of the view
    int paginasConocidas() const { return conocidas_; }
    bool paginado() const { return paginado_; }
    void irA(int pagina);  // from 0
    void primera() { irA(0); }
    void anterior() { irA(paginaActual() - 1); }
    void siguiente() { irA(paginaActual() + 1); }
    void ultima() { irA(conocidas_ - 1); }

    double zoom() const { return zoom_; }  // pixels per point
    Ajuste ajuste() const { return ajuste_; }
    void acerco(double factor = 1.25);
    void alejo(double factor = 1.25);
    void ajustoAncho();
    void ajustoPagina();

    // Pages laid out and painted since the document was given (each page once while it stays
    // in the cache of painted pages).
    int paginasPintadas() const { return pintadas_; }

Q_SIGNALS:
    void paginaPintada(int indice);
    void paginasContadas(int paginas);  // the count is complete

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class LienzoPaginas;
    const QImage& imagen(int indice);  // the page painted at the current zoom
    void calculoZoom();
    void acomodoLienzo();
    void actualizoBarra();
    void avanceConteo(int paginas, bool completo);
    void detengoConteo();
    double altoPagina() const;  // in pixels, gap included

    std::shared_ptr<FuentePaginas> fuente_;
    QScrollArea* area_ = nullptr;
    LienzoPaginas* lienzo_ = nullptr;
    QToolButton* primera_ = nullptr;
    QToolButton* anterior_ = nullptr;
    QToolButton* siguiente_ = nullptr;
    QToolButton* ultima_ = nullptr;
    QToolButton* acercar_ = nullptr;
    QToolButton* alejar_ = nullptr;
    QToolButton* ancho_ = nullptr;
    QToolButton* completa_ = nullptr;
    QLineEdit* numero_ = nullptr;
    QLabel* de_ = nullptr;
    QLabel* estado_ = nullptr;

    double zoom_ = 1.0;
    Ajuste ajuste_ = Ajuste::Ancho;
    int conocidas_ = 0;
    bool paginado_ = false;
    int pintadas_ = 0;
    // A listing being counted is painted a moment later (or once counted), so a short one is
    // painted once, with its count, and a long one shows its first page meanwhile.
    bool aPintar_ = true;
    std::list<std::pair<int, QImage>> cache_;  // most recently used first

    std::thread conteo_;
    std::shared_ptr<std::atomic<bool>> cancelo_;
};

}  // namespace quelnor::reportes
