#pragma once

// The report engine: renders a template (reports/core/Plantilla.h) with the rows of the
// program's database and the values of its formula slots into pages (FuentePaginas.h), and
// delivers them to their destination. A listing is never held whole: its rows are read from
// the database as a stream and its pages laid out when they are asked for
// (PaginasListado.h), so a listing of a million rows takes no more memory than one of ten.
// This part has no widgets: it reads the template and the data, makes the pages and writes
// PDF files page by page; the preview and the printer are the
// screens' (MotorReportesPantalla in reports/ui, which the screens share through its
// compartido()). What one use sets stays in force for the next: each caller empties the
// slots it used.
//
// Settings, as the callers give them: the template file; data file 0 (the database the
// template's source is read from) with its connect text ";PWD=..." and password; the
// destination (0 preview, 1 printer, 2 PDF file at archivoSalida); formula slots from 0, each
//  Name = 'value'  or empty; a selection (a condition on the source's rows with its values
// bound as parameters) and the rows' order; the number of copies for the printer (the
// further integer setting).
//
// imprimir() renders with the current settings and returns a status (EstadosReporte.h):
// 0 on success; a failure leaves ultimoError() with the status and ultimoErrorTexto() with
// its message, and detalleError() with what exactly went wrong (for the curious: never the
// password). The engine shows no message boxes: callers judge the status.
//
// The engine alone has neither preview nor printer: destination 0 fails as a preview without
// a window does (kVentanaInvalida), and destination 1 does what a computer without a printer
// does, writes the document as a PDF in the template's folder (the template's name, or the
// one set by setNombrePdf, .pdf).
// With destination 1 and a PDF written instead of printing, ultimoPdf() says where; the
// caller tells the user.
//
// While the pages are counted and while they are written, the progress callback (setAvance)
// is told how far it got; when it returns false the work stops with estado::kCancelado and
// a PDF being written is not left behind.
//
// Error contract: imprimir() never throws.

#include "reports/core/Documento.h"
#include "reports/core/FuentePaginas.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QFileInfo;

namespace quelnor::reportes {

struct Plantilla;

class MotorReportes : public QObject {
    Q_OBJECT
public:
    MotorReportes();
    ~MotorReportes() override;

    void setArchivoReporte(const QString& ruta) { archivoReporte_ = ruta; }
    QString archivoReporte() const { return archivoReporte_; }
    // Only data file 0 exists; naming another makes the next print fail with 20506.
    void setArchivoDatos(int indice, const QString& ruta);
    void setConexion(const QString& conexion) { conexion_ = conexion; }
    void setClave(const QString& clave) { clave_ = clave; }
    void setDestino(int destino) { destino_ = destino; }
    int destino() const { return destino_; }
    void setArchivoSalida(const QString& ruta) { archivoSalida_ = ruta; }
    // The name (without ".pdf") of the PDF destination 1 writes when there is no printer;
    // empty: the template's name.
    void setNombrePdf(const QString& nombre) { nombrePdf_ = nombre; }
    // That name for the template `plantilla`.
    QString nombrePdf(const QFileInfo& plantilla) const;

    // Formula slot `indice` (from 0): "Name = 'value'" or "" to empty it.
    void setFormula(int indice, const QString& texto);
    QString formula(int indice) const;
    void vacioFormulas(int desde, int hasta);
    // "Name = 'value'" as a slot takes it.
    static QString Formula(const QString& nombre, const QString& valor);

    // A condition on the source's rows, its values bound to its "?" in order; "" empties it.
    void setSeleccion(const QString& condicion, std::vector<QVariant> valores = {});
    QString seleccion() const { return seleccion_; }
    // The rows' order: an "ORDER BY …" clause written by the program (never outside input),
    // or "" for the source's own order.
    void setOrden(const QString& orden) { orden_ = orden; }

    void setCopias(int copias) { copias_ = copias; }
    int copias() const { return copias_; }

    // Called now and then while the pages are counted (hechas so far, total 0) and after each
    // page written or printed (hechas of total); returning false cancels. The listing screen
    // shows its progress there and lets the window events run.
    void setAvance(std::function<bool(int hechas, int total)> avance)
    {
        avance_ = std::move(avance);
    }

    int imprimir();
    // Renders with the current settings without delivering the pages anywhere: the pages,
    // or nullptr with ultimoError() set. The pages of a listing are counted when first asked.
    std::shared_ptr<FuentePaginas> abro();
    bool imprimiendo() const { return imprimiendo_; }

    int ultimoError() const { return ultimoError_; }
    QString ultimoErrorTexto() const { return ultimoErrorTexto_; }
    QString detalleError() const { return detalleError_; }
    QString ultimoPdf() const { return ultimoPdf_; }

    // The pages of the last print that got as far as its destination.
    std::shared_ptr<FuentePaginas> ultimaFuente() const { return fuente_; }

protected:
    // Records a failure (status, its message, the detail) and returns the status.
    int falla(int status, const QString& detalle);
    void setUltimoPdf(const QString& ruta) { ultimoPdf_ = ruta; }

    // Destination 0: shows ultimaFuente(). Here there is no window to show it in.
    virtual int muestroVista();
    // Destination 1: prints the pages, copias() copies; `plantilla` is the template file,
    // whose folder and name a PDF written instead takes. Here: that PDF.
    virtual int imprimoEnImpresora(FuentePaginas& fuente, const QFileInfo& plantilla);
    // The progress callback (always callable: true when none is set).
    bool avance(int hechas, int total) const { return !avance_ || avance_(hechas, total); }

private:
    int renderizo();
    int armo(const QFileInfo& info);

    QString archivoReporte_;
    QString archivoDatos_;
    bool indiceDatosInvalido_ = false;
    QString conexion_;
    QString clave_;
    int destino_ = 0;
    QString archivoSalida_;
    QString nombrePdf_;
    std::vector<QString> formulas_;
    QString seleccion_;
    std::vector<QVariant> valoresSeleccion_;
    QString orden_;
    int copias_ = 1;
    std::function<bool(int, int)> avance_;

    bool imprimiendo_ = false;
    int ultimoError_ = 0;
    QString ultimoErrorTexto_;
    QString detalleError_;
    QString ultimoPdf_;
    std::shared_ptr<FuentePaginas> fuente_;
};

}  // namespace quelnor::reportes
