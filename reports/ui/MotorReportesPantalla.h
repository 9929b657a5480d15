#pragma once

// The report engine with its screen destinations: the preview inside a window (destination
// 0, reports/ui/VistaPaginas.h: only the pages in sight are painted) and the default printer
// (destination 1, a PDF in the template's folder when the computer has no printer). Building the
// document, the statuses and the PDF files are the engine's (reports/core/MotorReportes.h); this
// part only shows and prints what it built. One engine serves the whole run's screens
// (compartido()).
//
// Settings of its own: the preview's window title, parent and place inside the parent.
//
// Ownership: the preview is a child of the parent window, so it goes with it; it shares the
// pages with the engine. The engine deletes a preview it still has when it is destroyed.
//
// Error contract: as MotorReportes (imprimir() never throws); a preview without a parent
// window fails with estado::kVentanaInvalida, a printer that refuses the job with
// estado::kErrorInterno, a PDF written instead of printing that cannot be written with
// estado::kErrorArchivo.

#include "reports/core/MotorReportes.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

namespace quelnor::reportes {

class VistaPaginas;

class MotorReportesPantalla : public MotorReportes {
    Q_OBJECT
public:
    MotorReportesPantalla();
    ~MotorReportesPantalla() override;

    // The run's engine.
    static MotorReportesPantalla& compartido();

    void setTituloVentana(const QString& titulo);
    void setVentanaPadre(QWidget* padre) { padre_ = padre; }
    // The preview's place inside its parent, in pixels; an existing preview moves at once.
    void setVentana(const QRect& lugar);
    QRect ventana() const { return ventana_; }

    // The preview showing the last document (if any).
    VistaPaginas* vista() const;

protected:
    int muestroVista() override;
    int imprimoEnImpresora(FuentePaginas& fuente, const QFileInfo& plantilla) override;

private:
    QString tituloVentana_;
    QPointer<QWidget> padre_;
    QRect ventana_;
    QPointer<VistaPaginas> vista_;
};

}  // namespace quelnor::reportes
