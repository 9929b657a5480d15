#pragma once

// A finished document written as a PDF file: the report engine's destination 2, the summary
// form of the batch command, and what the screens save or write instead of printing when
// the computer has no printer. The PDF is drawn by the same painter as the printer and the
// preview (Documento.h), at printer resolution, so the file is what the paper would be.
//
// The pages are painted one after the other as the source hands them over (a listing of any
// size is never held whole). The caller owns the document; the routine owns the file until
// it is complete: it is written beside under a temporary name and renamed, so a failure or a
// cancel leaves an existing file as it was and no partial file behind.
//
// Error contract: GuardoPdf returns a result with ok false and a Spanish reason; it never
// throws and never shows anything.

#include "reports/core/Documento.h"
#include "reports/core/FuentePaginas.h"

#include <QString>

namespace quelnor::reportes {

struct ResultadoImpresion {
    bool ok = false;
    QString archivoPdf;  // the PDF written instead of printing (or as asked), else empty
    QString error;
    bool cancelado = false;  // stopped by the progress callback (ok is false)
};

// Writes the document as a PDF file at `ruta`.
ResultadoImpresion GuardoPdf(const Documento& documento, const QString& ruta);
// Writes the source's pages as a PDF file at `ruta`; `avance` (hechas of total), called after
// each page, returns false to cancel.
ResultadoImpresion GuardoPdf(FuentePaginas& fuente, const QString& ruta,
                             const std::function<bool(int hechas, int total)>& avance = {});

}  // namespace quelnor::reportes
