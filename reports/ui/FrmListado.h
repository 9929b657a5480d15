#pragma once

// The listing screen FrmListado: a report previewed inside the screen, with a button bar on
// its right edge to print it, save it as PDF, zoom the preview and leave. It serves the
// period listings and the error report.
//
// The caller sets pTitulo (the caption), pTituloReporte (the report's title line, to which
// the active period and the informant's CUIT are added) and pReporte (the template's file
// name in the program folder), then calls Inicializo, which returns when the screen closes.
//
// Ownership: the screen owns its widgets; the preview belongs to the shared report engine
// and lives inside the screen. The session must outlive the screen.
//
// Error contract: engine failures are shown with MensajeError in the words of the status
// table (an unknown status shows nothing); leaving while a report is being rendered is
// refused with a warning.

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
    QPushButton* BtnAcercar = nullptr;
    QPushButton* BtnAlejar = nullptr;
    bool listo_ = false;
    bool vistaHecha_ = false;
    int estadoVista_ = -1;
};

}  // namespace quelnor::reportes
