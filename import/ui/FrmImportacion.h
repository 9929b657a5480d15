#pragma once

// The import screen FrmImportacion: the layout of one record type in a read-only grid, with
// the remark of the current field in lblHelp; the print of that layout; and the import of a
// fixed-width text file of that type into the active declaration (importacion::Importo), with
// its progress and a Cancel button while the file is read.
//
// Use: the main window calls AbroImportacion with the menu entry's caption and the type ("1"
// subjects, "2" retributions, "3" placements); it returns when the screen closes. Opening
// the screen rebuilds the local layout and tmpImportacion for the type.
//
// While a file is read the screen stays responsive: the import reports its progress every
// few hundred lines, the pending window events run then, and a 100 ms timer repaints the
// record-number panel and the progress display (never once per record). Cancelar, Esc or
// closing the window stop the import; nothing stored changes. The other buttons are
// disabled meanwhile.
//
// Ownership: the screen owns its widgets and the grid's model; it points at the session (run
// context, the two databases, the main window's status panel), which must outlive it.
//
// Error contract: every outcome is shown through the interaction interface (boxes), the
// error report or the layout print; nothing is thrown. The error report and the layout print
// belong to the reports library and are reached through two replaceable functions (tests
// replace them).

#include "comun/ModeloConsulta.h"
#include "comun/Sesion.h"
#include "import/core/DisenioImportacion.h"

#include <QDialog>
#include <QProgressBar>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;

namespace quelnor {

// The file dialog's filter list, pairs of description and patterns separated by "|".
inline const QString kFiltroImportacion = QStringLiteral(
    "Archivos de texto (*.txt; *.prn)|*.txt;*.prn|Planilla (*.csv; *.txt)|*.csv;*.txt|"
    "Archivos de texto (*.txt)|*.txt|Archivos de texto (*.prn)|*.prn|Todos los archivos "
    "(*.*)|*.*");
inline const QString kTituloAbrirArchivo = QStringLiteral("Abrir Archivo");
inline const QString kAvisoImpresionDisenio =
    QStringLiteral("Se va a proceder a imprimir el diseño de registro.");
inline const QString kTextoBtnBuscar =
    QStringLiteral("Seleccionar archivo de origen para la importación ...");

// A "description|patterns|..." filter list in the file dialog's own form
// ("description (pattern pattern);;..."): the patterns of each pair replace whatever the
// description lists between brackets, so the dialog filters by them.
QString FiltroDialogo(const QString& filtro);

// The progress display: the percentage centred as "###%" ("%" alone at 0) under a bar that
// inverts what it covers, so the text stays readable.
class BarraAvance : public QProgressBar {
public:
    explicit BarraAvance(QWidget* parent = nullptr);
    QString text() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class FrmImportacion : public QDialog {
    Q_OBJECT
public:
    explicit FrmImportacion(Sesion& sesion, QWidget* parent = nullptr);
    ~FrmImportacion() override;

    QString pTitulo;  // the caption; "Importación de Datos." when empty
    QString pTipo;    // "1" subjects, "2" retributions, "3" placements

    // Preparo, then shows the screen modally; returns when it is closed.
    void Inicializo();
    // The load: caption, buttons, the layout reload and selection, the grid.
    void Preparo();

    // The error report of a failed import (default: reportes::ListadoErrores) and the layout
    // print (default: reportes::ImprimoDisenio).
    std::function<void(Sesion&, const QString& titulo, QWidget* padre)> listadoErrores;
    std::function<void(Sesion&, const QString& texto, QWidget* padre)> imprimoDisenio;

    ModeloConsulta* modelo() const { return modelo_; }
    bool importando() const { return importando_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    class Progreso;

    void armoPantalla();
    void ControloFormulario();
    void BtnBuscar_Click();
    void btnImprimir_Click();
    void btnVerArchivo_Click();
    void Planilla_RowColChange();
    void Refresco();
    void PidoCancelar();

    Sesion& sesion_;
    std::optional<importacion::Tipo> tipo_;
    ModeloConsulta* modelo_ = nullptr;

    QTableView* Planilla = nullptr;
    QLabel* lblHelp = nullptr;
    QPushButton* BtnBuscar = nullptr;
    QFrame* Pintura1 = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnVerArchivo = nullptr;  // the file chosen, in the file viewer
    QPushButton* BtnSale = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QStatusBar* Estado = nullptr;
    QLabel* lblRegistro = nullptr;  // the status bar's first panel
    BarraAvance* picBarra = nullptr;
    QLineEdit* txtArchivo = nullptr;
    QTimer* refresco_ = nullptr;

    bool importando_ = false;
    bool cancelar_ = false;
    double registro_ = 0;
    int porcentaje_ = 0;
};

// Opens the import screen for one record type: `titulo` is its caption, `tipo` "1", "2" or
// "3". Returns when the screen closes.
void AbroImportacion(Sesion& sesion, const QString& titulo, const QString& tipo, QWidget* parent);

}  // namespace quelnor
