#include "reports/ui/MotorReportesPantalla.h"

#include "reports/core/EstadosReporte.h"
#include "reports/ui/Impresion.h"

#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace quelnor::reportes {

MotorReportesPantalla::MotorReportesPantalla() = default;

MotorReportesPantalla::~MotorReportesPantalla()
{
    // The preview points at its printer: it goes first.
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

QPrintPreviewWidget* MotorReportesPantalla::vista() const
{
    return vista_.data();
}

int MotorReportesPantalla::muestroVista()
{
    if (!padre_)
        return MotorReportes::muestroVista();
    if (vista_ && vista_->parentWidget() != padre_) {
        delete vista_.data();
        impresoraVista_.reset();
    }
    if (!vista_) {
        impresoraVista_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impresoraVista_->setFullPage(true);
        impresoraVista_->setPageLayout(ultimoDocumento()->hoja());
        auto* v = new QPrintPreviewWidget(impresoraVista_.get(), padre_);
        v->setObjectName(QStringLiteral("VistaPrevia"));
        connect(v, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* impresora) {
            if (const Documento* documento = ultimoDocumento())
                PintoEnImpresora(*documento, *impresora, nullptr);
        });
        // The preview goes with its window; its printer is not needed any more then.
        connect(v, &QObject::destroyed, this, [this] { impresoraVista_.reset(); });
        vista_ = v;
    }
    const QString titulo =
        tituloVentana_.isEmpty() ? QStringLiteral("Vista previa") : tituloVentana_;
    vista_->setWindowTitle(titulo);
    vista_->setAccessibleName(titulo);
    vista_->setGeometry(ventana_.isValid() ? ventana_ : padre_->rect());
    vista_->setZoomMode(QPrintPreviewWidget::FitToWidth);
    impresoraVista_->setPageLayout(ultimoDocumento()->hoja());
    vista_->show();
    vista_->updatePreview();
    return estado::kCorrecto;
}

int MotorReportesPantalla::imprimoEnImpresora(const Documento& documento,
                                              const QFileInfo& plantilla)
{
    const ResultadoImpresion r = ImprimoDocumento(documento, plantilla.absolutePath(),
                                                  plantilla.completeBaseName(), copias());
    if (!r.ok)
        return falla(
            ImpresoraPredeterminada().isNull() ? estado::kErrorArchivo : estado::kErrorInterno,
            r.error);
    setUltimoPdf(r.archivoPdf);
    return estado::kCorrecto;
}

}  // namespace quelnor::reportes
