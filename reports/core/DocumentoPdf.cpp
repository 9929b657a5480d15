/*
 * Writes a document's pages to a PDF through QSaveFile: a path refused by ControloSalida returns
 * its reason before any file is opened, HagoPrivado is applied to the open file, and the pages are
 * painted with a QPdfWriter at 1200 dpi. A failed or cancelled painting discards the pending file
 * with cancelWriting; only a successful commit sets ok and the path.
 */
#include "reports/core/DocumentoPdf.h"

#include "base/ArchivoPrivado.h"
#include "base/FallaArchivo.h"
#include "base/SalidasProtegidas.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

namespace quelnor::reportes {

ResultadoImpresion GuardoPdf(const Documento& documento, const QString& ruta)
{
    PaginasDocumento fuente(documento);
    return GuardoPdf(fuente, ruta);
}

ResultadoImpresion GuardoPdf(FuentePaginas& fuente, const QString& ruta,
                             const std::function<bool(int, int)>& avance)
{
    const Documento& documento = fuente.hoja();
    ResultadoImpresion r;
    if (const std::optional<QString> prohibida = ControloSalida(ruta)) {
        r.error = *prohibida;
        return r;
    }
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("No se pudo crear el archivo %1: %2")
                      .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(archivo, ruta, true));
        return r;
    }
    HagoPrivado(archivo);
    {
        QPdfWriter pdf(&archivo);
        pdf.setResolution(1200);
        pdf.setTitle(documento.titulo);
        pdf.setCreator(QStringLiteral("Quelnor"));
        if (!PintoPaginas(fuente, pdf, &r.error, avance, &r.cancelado)) {
            archivo.cancelWriting();
            return r;
        }
    }
    if (!archivo.commit()) {
        r.error = QStringLiteral("No se pudo escribir el archivo %1: %2")
                      .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(archivo, ruta, true));
        return r;
    }
    r.ok = true;
    r.archivoPdf = ruta;
    return r;
}

}  // namespace quelnor::reportes
