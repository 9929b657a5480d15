#pragma once

// The report engine: renders a template (reports/Plantilla.h) with the rows of the
// program's database and the values of its formula slots, into a preview inside a screen,
// on the printer, or into a PDF file. One engine serves the whole run (compartido()), so
// what one use sets stays in force for the next: each caller empties the slots it used.
//
// Settings, as the callers give them: the template file; data file 0 (the database the
// template's source is read from) with its connect text ";PWD=..." and password; the
// destination (0 preview, 1 printer, 2 PDF file at archivoSalida); the preview's window
// title, parent and place inside the parent; formula slots from 0, each  Name = 'value'  or
// empty; a selection (a condition on the source's rows with its values bound as
// parameters); the number of copies for the printer (the further integer setting).
//
// imprimir() renders with the current settings and returns a status (EstadosReporte.h):
// 0 on success; a failure leaves ultimoError() with the status and ultimoErrorTexto() with
// its message, and detalleError() with what exactly went wrong (for the curious: never the
// password). The engine shows no message boxes: callers judge the status.
//
// With destination 1 and no printer configured the document is written as a PDF in the
// program folder (the template's name, .pdf) and ultimoPdf() says where; the caller tells
// the user.
//
// Error contract: imprimir() never throws.

#include "reports/ui/Documento.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPrintPreviewWidget;
class QPrinter;

namespace quelnor::reportes {

struct Plantilla;
class ArmadoListado;

class MotorReportes : public QObject {
    Q_OBJECT
public:
    MotorReportes();
    ~MotorReportes() override;

    // The run's engine.
    static MotorReportes& compartido();

    void setArchivoReporte(const QString& ruta) { archivoReporte_ = ruta; }
    QString archivoReporte() const { return archivoReporte_; }
    // Only data file 0 exists; naming another makes the next print fail with 20506.
    void setArchivoDatos(int indice, const QString& ruta);
    void setConexion(const QString& conexion) { conexion_ = conexion; }
    void setClave(const QString& clave) { clave_ = clave; }
    void setDestino(int destino) { destino_ = destino; }
    int destino() const { return destino_; }
    void setArchivoSalida(const QString& ruta) { archivoSalida_ = ruta; }

    void setTituloVentana(const QString& titulo);
    void setVentanaPadre(QWidget* padre) { padre_ = padre; }
    // The preview's place inside its parent, in pixels; an existing preview moves at once.
    void setVentana(const QRect& lugar);
    QRect ventana() const { return ventana_; }

    // Formula slot `indice` (from 0): "Name = 'value'" or "" to empty it.
    void setFormula(int indice, const QString& texto);
    QString formula(int indice) const;
    void vacioFormulas(int desde, int hasta);
    // "Name = 'value'" as a slot takes it.
    static QString Formula(const QString& nombre, const QString& valor);

    // A condition on the source's rows, its values bound to its "?" in order; "" empties it.
    void setSeleccion(const QString& condicion, std::vector<QVariant> valores = {});
    QString seleccion() const { return seleccion_; }

    void setCopias(int copias) { copias_ = copias; }
    int copias() const { return copias_; }
    void setSeparadores(QChar decimal, QChar miles);

    // Called every few hundred rows while a report is being read; the listing screen lets
    // the window events run there.
    void setAvance(std::function<void(qint64 filas)> avance) { avance_ = std::move(avance); }

    int imprimir();
    bool imprimiendo() const { return imprimiendo_; }

    int ultimoError() const { return ultimoError_; }
    QString ultimoErrorTexto() const { return ultimoErrorTexto_; }
    QString detalleError() const { return detalleError_; }
    QString ultimoPdf() const { return ultimoPdf_; }

    // The document of the last successful print, and the preview showing it (if any).
    const Documento* ultimoDocumento() const { return documento_.get(); }
    QPrintPreviewWidget* vista() const;

private:
    int falla(int status, const QString& detalle);
    int renderizo();
    int leoDatos(const Plantilla& plantilla, ArmadoListado& armado);
    int muestroVista();

    QString archivoReporte_;
    QString archivoDatos_;
    bool indiceDatosInvalido_ = false;
    QString conexion_;
    QString clave_;
    int destino_ = 0;
    QString archivoSalida_;
    QString tituloVentana_;
    QPointer<QWidget> padre_;
    QRect ventana_;
    std::vector<QString> formulas_;
    QString seleccion_;
    std::vector<QVariant> valoresSeleccion_;
    int copias_ = 1;
    QChar separadorDecimal_ = u',';
    QChar separadorMiles_ = u'.';
    std::function<void(qint64)> avance_;

    bool imprimiendo_ = false;
    int ultimoError_ = 0;
    QString ultimoErrorTexto_;
    QString detalleError_;
    QString ultimoPdf_;
    std::shared_ptr<const Documento> documento_;
    QPointer<QPrintPreviewWidget> vista_;
    std::unique_ptr<QPrinter> impresoraVista_;
};

}  // namespace quelnor::reportes
