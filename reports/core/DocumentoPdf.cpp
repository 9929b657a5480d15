#include "reports/core/DocumentoPdf.h"

#include "base/ArchivoPrivado.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

namespace quelnor::reportes {

ResultadoImpresion GuardoPdf(const Documento& documento, const QString& ruta)
{
    ResultadoImpresion r;
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("No se pudo crear el archivo %1: %2")
                      .arg(QDir::toNativeSeparators(ruta), archivo.errorString());
        return r;
    }
    HagoPrivado(archivo);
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

}  // namespace quelnor::reportes
