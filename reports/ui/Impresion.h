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

// Paints every page of the document on a printer (its job already set up: printer name or
// PDF file, copies), on the whole paper, under the document's title as the job's name.
bool PintoEnImpresora(const Documento& documento, QPrinter& impresora, QString* error);

// Prints `copias` copies on the default printer; with no printer, writes
// carpetaPrograma/<nombrePdf>.pdf (replacing an earlier one) instead.
ResultadoImpresion ImprimoDocumento(const Documento& documento, const QString& carpetaPrograma,
                                    const QString& nombrePdf, int copias = 1);

// The box that tells where the PDF of a print went because there is no printer.
void AvisoPdf(const QString& archivoPdf, QWidget* padre);

}  // namespace quelnor::reportes
