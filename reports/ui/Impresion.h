#pragma once

// Where a finished document goes: the default printer or, when the computer has no printer
// configured, a PDF file in the program folder (the user is told where it is); or a PDF file
// the user chose (GuardoPdf, reports/core/DocumentoPdf.h).
//
// The default printer is asked through a replaceable function, so that tests and machines
// without printers behave alike.
//
// Error contract: the routines return a result with ok false and a Spanish reason; they never
// show anything. AvisoPdf is the screens' way of telling where a PDF went.

#include "reports/core/Documento.h"
#include "reports/core/DocumentoPdf.h"
#include "reports/core/FuentePaginas.h"

#include <QPrinterInfo>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace quelnor::reportes {

// The printer documents go to: by default QPrinterInfo::defaultPrinter(). A null
// QPrinterInfo means there is none. Passing an empty function restores the default.
void FijoImpresoraPredeterminada(std::function<QPrinterInfo()> buscador);
QPrinterInfo ImpresoraPredeterminada();

// Paints every page of the source, one after the other, on a printer (its job already set
// up: printer name or PDF file, copies), on the whole paper, under the document's title as
// the job's name. `avance` (pages of total) returns false to cancel: the job is then aborted.
bool PintoEnImpresora(FuentePaginas& fuente, QPrinter& impresora, QString* error,
                      const std::function<bool(int, int)>& avance = {}, bool* cancelado = nullptr);

// Prints `copias` copies on the default printer, page by page; with no printer, writes
// carpetaPrograma/<nombrePdf>.pdf (replacing an earlier one) instead.
ResultadoImpresion ImprimoDocumento(FuentePaginas& fuente, const QString& carpetaPrograma,
                                    const QString& nombrePdf, int copias = 1,
                                    const std::function<bool(int, int)>& avance = {});
ResultadoImpresion ImprimoDocumento(const Documento& documento, const QString& carpetaPrograma,
                                    const QString& nombrePdf, int copias = 1);

// The box that tells where the PDF of a print went because there is no printer.
void AvisoPdf(const QString& archivoPdf, QWidget* padre);

}  // namespace quelnor::reportes
