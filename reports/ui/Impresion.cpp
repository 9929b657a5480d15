#include "reports/ui/Impresion.h"

#include "comun/RutinasComunes.h"

#include <QDir>
#include <QPrinter>

namespace quelnor::reportes {

namespace {

std::function<QPrinterInfo()>& buscador()
{
    static std::function<QPrinterInfo()> f;
    return f;
}

}  // namespace

void FijoImpresoraPredeterminada(std::function<QPrinterInfo()> b)
{
    buscador() = std::move(b);
}

QPrinterInfo ImpresoraPredeterminada()
{
    if (buscador())
        return buscador()();
    return QPrinterInfo::defaultPrinter();
}

bool PintoEnImpresora(const Documento& documento, QPrinter& impresora, QString* error)
{
    impresora.setFullPage(true);
    impresora.setDocName(documento.titulo);
    return PintoDocumento(documento, impresora, error);
}

ResultadoImpresion ImprimoDocumento(const Documento& documento, const QString& carpetaPrograma,
                                    const QString& nombrePdf, int copias)
{
    const QPrinterInfo info = ImpresoraPredeterminada();
    if (info.isNull())
        return GuardoPdf(documento, QDir(carpetaPrograma).filePath(nombrePdf + QStringLiteral(".pdf")));

    ResultadoImpresion r;
    QPrinter impresora(info, QPrinter::HighResolution);
    impresora.setCopyCount(std::max(1, copias));
    if (!PintoEnImpresora(documento, impresora, &r.error)) {
        r.error = QStringLiteral("La impresora %1 no aceptó el trabajo. %2")
                      .arg(info.printerName(), r.error);
        return r;
    }
    r.ok = true;
    return r;
}

void AvisoPdf(const QString& archivoPdf, QWidget* padre)
{
    MensajeInformacion(QStringLiteral("No hay una impresora predeterminada configurada en este "
                                      "equipo. El documento se guardó en el archivo:\r\n") +
                           QDir::toNativeSeparators(archivoPdf),
                       QStringLiteral("I"), padre);
}

}  // namespace quelnor::reportes
