/*
 * Screen side of the report engine: it shows the built pages in a VistaPaginas inside a parent
 * window, and sends them to the default printer or to its PDF fallback. The preview is held
 * through a QPointer, so the pointer reads null once the parent deletes it. muestroVista builds a
 * new preview when there is none or when it sits under another parent; otherwise it reloads the
 * existing one with the latest source. imprimoEnImpresora maps the print result onto the engine's
 * statuses through falla.
 */
#include "reports/ui/MotorReportesPantalla.h"

#include "reports/core/EstadosReporte.h"
#include "reports/ui/Impresion.h"

#include "reports/ui/VistaPaginas.h"

#include <QFileInfo>

namespace quelnor::reportes {

MotorReportesPantalla::MotorReportesPantalla() = default;

MotorReportesPantalla::~MotorReportesPantalla()
{
    // If the parent already deleted the preview, the QPointer is null and this delete does
    // nothing.
    delete vista_.data();
}

MotorReportesPantalla& MotorReportesPantalla::compartido()
{
    static MotorReportesPantalla motor;
    return motor;
}

void MotorReportesPantalla::setTituloVentana(const QString& titulo)
{
    tituloVentana_ = titulo;
    if (vista_) {
        vista_->setWindowTitle(titulo);
        vista_->setAccessibleName(titulo);
    }
}

void MotorReportesPantalla::setVentana(const QRect& lugar)
{
    ventana_ = lugar;
    if (vista_ && lugar.isValid())
        vista_->setGeometry(lugar);
}

VistaPaginas* MotorReportesPantalla::vista() const
{
    return vista_.data();
}

int MotorReportesPantalla::muestroVista()
{
    // Without a parent window, the base engine's own preview handling decides the status.
    if (!padre_)
        return MotorReportes::muestroVista();
    // A preview under an earlier parent is deleted, so a fresh one is built under the current
    // parent.
    if (vista_ && vista_->parentWidget() != padre_)
        delete vista_.data();
    if (!vista_)
        vista_ = new VistaPaginas(ultimaFuente(), padre_);
    else
        vista_->muestro(ultimaFuente());
    const QString titulo =
        tituloVentana_.isEmpty() ? QStringLiteral("Vista previa") : tituloVentana_;
    vista_->setWindowTitle(titulo);
    vista_->setAccessibleName(titulo);
    vista_->setGeometry(ventana_.isValid() ? ventana_ : padre_->rect());
    vista_->show();
    vista_->setFocus();
    return estado::kCorrecto;
}

int MotorReportesPantalla::imprimoEnImpresora(FuentePaginas& fuente, const QFileInfo& plantilla)
{
    const ResultadoImpresion r =
        ImprimoDocumento(fuente, plantilla.absolutePath(), nombrePdf(plantilla), copias(),
                         [this](int hechas, int total) { return avance(hechas, total); });
    if (r.cancelado)
        return falla(estado::kCancelado, QStringLiteral("Cancelado por el usuario."));
    if (!r.ok)
        return falla(
            ImpresoraPredeterminada().isNull() ? estado::kErrorArchivo : estado::kErrorInterno,
            r.error);
    setUltimoPdf(r.archivoPdf);
    return estado::kCorrecto;
}

}  // namespace quelnor::reportes
