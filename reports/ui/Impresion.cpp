/*
 * Sends a finished document to the default printer, or to a PDF in the program folder when there
 * is no printer. The default printer comes from a function kept in a static slot:
 * FijoImpresoraPredeterminada fills the slot, and ImpresoraPredeterminada calls it or, if it is
 * empty, falls back to Qt's default printer. ImprimoDocumento asks for that printer first. A null
 * QPrinterInfo sends the pages to GuardoPdf; otherwise it builds a high-resolution QPrinter and
 * hands it to PintoEnImpresora, which paints through PintoPaginas and aborts the job when progress
 * stops it.
 */
#include "reports/ui/Impresion.h"

#include "comun/RutinasComunes.h"

#include <QDir>
#include <QPrinter>

namespace quelnor::reportes {

namespace {

std::function<QPrinterInfo()>& buscador()
{
    // A function-local static is built on first use, so the slot exists before any caller sets it
    // or reads it.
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
    // An empty std::function tests false, so after FijoImpresoraPredeterminada({}) the Qt default
    // is used again.
    if (buscador())
        return buscador()();
    return QPrinterInfo::defaultPrinter();
}

bool PintoEnImpresora(FuentePaginas& fuente, QPrinter& impresora, QString* error,
                      const std::function<bool(int, int)>& avance, bool* cancelado)
{
    impresora.setFullPage(true);
    impresora.setDocName(fuente.hoja().titulo);
    bool parado = false;
    // The local gives PintoPaginas somewhere to report a stop even when the caller passed a null
    // cancelado.
    const bool ok = PintoPaginas(fuente, impresora, error, avance, &parado);
    if (parado)
        impresora.abort();
    if (cancelado)
        *cancelado = parado;
    return ok;
}

ResultadoImpresion ImprimoDocumento(FuentePaginas& fuente, const QString& carpetaPrograma,
                                    const QString& nombrePdf, int copias,
                                    const std::function<bool(int, int)>& avance)
{
    const QPrinterInfo info = ImpresoraPredeterminada();
    if (info.isNull())
        return GuardoPdf(fuente, QDir(carpetaPrograma).filePath(nombrePdf + QStringLiteral(".pdf")),
                         avance);

    ResultadoImpresion r;
    QPrinter impresora(info, QPrinter::HighResolution);
    // A copy count of zero or less still prints one copy: copias -3 gives max(1, -3) = 1.
    impresora.setCopyCount(std::max(1, copias));
    if (!PintoEnImpresora(fuente, impresora, &r.error, avance, &r.cancelado)) {
        // A cancelled job keeps its error text unchanged; only a refusal gets the printer's name
        // put in front.
        if (!r.cancelado)
            r.error = QStringLiteral("La impresora %1 no aceptó el trabajo. %2")
                          .arg(info.printerName(), r.error);
        return r;
    }
    r.ok = true;
    return r;
}

ResultadoImpresion ImprimoDocumento(const Documento& documento, const QString& carpetaPrograma,
                                    const QString& nombrePdf, int copias)
{
    PaginasDocumento fuente(documento);
    return ImprimoDocumento(fuente, carpetaPrograma, nombrePdf, copias);
}

void AvisoPdf(const QString& archivoPdf, QWidget* padre)
{
    MensajeInformacion(QStringLiteral("No hay una impresora predeterminada configurada en este "
                                      "equipo. El documento se guardó en el archivo:\r\n") +
                           QDir::toNativeSeparators(archivoPdf),
                       QStringLiteral("I"), padre);
}

}  // namespace quelnor::reportes
