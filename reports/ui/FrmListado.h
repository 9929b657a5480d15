#pragma once

// The listing screen FrmListado: a report previewed inside the screen, with a button bar on
// its right edge to print it, save it as PDF, zoom the preview and leave; a period listing
// of subjects, retributions or placements can also be exported to a spreadsheet (CSV). It serves the
// period listings and the error report.
//
// The caller sets pTitulo (the caption), pTituloReporte (the report's title line, to which
// the active period and the informant's CUIT are added), pReporte (the template's file
// name in the program folder) and, for a period listing, pSoloDeclaracion and pOrden (the
// active declaration's rows in that order: reports/core/Listados.h), then calls Inicializo,
// which returns when the screen closes.
//
// The preview shows the first page at once and counts the rest meanwhile; printing and
// saving as PDF go page by page under a progress box with a Cancel button ("Cancelar"): a
// cancelled PDF leaves no file behind.
//
// Ownership: the screen owns its widgets; the preview belongs to the shared report engine
// and lives inside the screen. The session must outlive the screen.
//
// Error contract: engine failures are shown with MensajeError in the words of the status
// table (an unknown status, and a cancel, show nothing); leaving while a report is being
// printed or saved is refused with a warning (the preview never holds the screen).

#include "comun/Sesion.h"

#include <QDialog>

class QFrame;
class QPushButton;

namespace quelnor::reportes {

class MotorReportesPantalla;

class FrmListado : public QDialog {
    Q_OBJECT
public:
    explicit FrmListado(Sesion& sesion, QWidget* parent = nullptr);
    ~FrmListado() override;

    QString pTitulo;
    QString pTituloReporte;
    QString pReporte;
    bool pSoloDeclaracion = false;
    QString pOrden;
    // The error report of a file's import or check: the file, and its kind (1 to 3 the
    // import's record types, 4 a presentation file); the button "Ver archivo" opens it in
    // the file viewer. Empty: no such button.
    QString pArchivo;
    int pClaseArchivo = 0;

    // The load warning, the engine's preview set-up, the caption and the modal display.
    void Inicializo();
    // Inicializo's steps up to the display, for callers that show the screen themselves.
    void Preparo();

    // Renders with destination 0 (preview in the screen), 1 (printer) or 2 (the PDF file set
    // on the engine); returns the engine's status.
    int Imprimir(int destino);
    // Asks where and saves the report there as PDF.
    void GuardoPdf();

    bool listo() const { return listo_; }
    // The status of the preview's first rendering; -1 while it has not run yet.
    int estadoVista() const { return estadoVista_; }
    bool renderizando() const;
    MotorReportesPantalla& motor() const;

    static constexpr int kAnchoBarra = 75;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void acomodo();
    bool salidaNegada();

    Sesion& sesion_;
    QFrame* Pintura1 = nullptr;
    QPushButton* BtnSalir = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnPdf = nullptr;
    QPushButton* BtnPlanilla = nullptr;  // "Exportar a planilla", on the period listings
    QPushButton* BtnAcercar = nullptr;
    QPushButton* BtnAlejar = nullptr;
    QPushButton* BtnVerArchivo = nullptr;
    bool listo_ = false;
    bool vistaHecha_ = false;
    int estadoVista_ = -1;
};

}  // namespace quelnor::reportes
