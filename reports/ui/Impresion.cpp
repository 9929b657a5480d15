#include "reports/ui/Impresion.h"

#include "comun/RutinasComunes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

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

ResultadoImpresion GuardoPdf(const Documento& documento, const QString& ruta)
{
    ResultadoImpresion r;
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("No se pudo crear el archivo %1: %2")
                      .arg(QDir::toNativeSeparators(ruta), archivo.errorString());
        return r;
    }
    {
        QPdfWriter pdf(&archivo);
        pdf.setResolution(1200);
        pdf.setTitle(documento.titulo);
        pdf.setCreator(QStringLiteral("Quelnor"));
        if (!PintoDocumento(documento, pdf, &r.error))
            return r;
    }
    if (!archivo.commit()) {
        r.error = QStringLiteral("No se pudo escribir el archivo %1: %2")
                      .arg(QDir::toNativeSeparators(ruta), archivo.errorString());
        return r;
    }
    r.ok = true;
    r.archivoPdf = ruta;
    return r;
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
    if (!PintoDocumento(documento, impresora, &r.error)) {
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
