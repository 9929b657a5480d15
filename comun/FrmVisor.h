#pragma once

// The file viewer FrmVisor ("Ver archivo de importación o presentación"): an import file of
// any of the three record types, or a presentation file, one row per line and one column
// per field of its layout, with the field captions as headers (verificacion::ModeloArchivo).
//
// What it shows:
//   - the fields the error list points at, when the list is this file's (the last import or
//     check of this run read it: Sesion::archivoErrores), marked and with the rows' messages
//     as tool tips; the list itself on the side (lstErrores), where a click, Enter, F3 and
//     Shift+F3 select the error's line and field in the grid;
//   - what a text editor hides: each line's end (CR LF, LF, CR, none), bytes that are not
//     Windows-1252 text, lines of a length other than the layout's, characters past the
//     layout, with a summary of the whole file under the grid;
//   - for a presentation file, the check of the whole file (BtnVerificar, the same routine as
//     `quelnor-lote verificar-presentacion`, with its progress and Cancelar), whose findings
//     fill the side list; a cancelled check leaves the list as it was.
//
// The kind of file is told by its first line (a presentation file starts with its header, an
// import file has its layout's length); when the line says nothing, the screen keeps the
// layout chosen in cmbDisenio and asks the user to choose. The file is indexed a slice at a
// time from the event loop, with its progress, so a file of a million lines shows its first
// lines at once and the screen never stops answering.
//
// Keys: Ctrl+O opens a file, F3 and Shift+F3 go to the next and previous error, Ctrl+G
// goes to a line, Escape closes.
//
// Use: AbroVisor(sesion, ruta, clase, parent), or set pArchivo/pClase and call Inicializo.
// Ownership: the screen owns its widgets, models and the compact copy of the error list; the
// session must outlive it.
// Error contract: a file that cannot be read, a layout that cannot be loaded or a failed check
// are shown through the interaction interface; nothing is thrown.

#include "comun/Sesion.h"
#include "verification/core/DisenioVisor.h"
#include "verification/core/ErroresArchivo.h"

#include <QDialog>

#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace quelnor {

namespace verificacion {
class ModeloArchivo;
}

class ModeloListaErrores;

inline const QString kTituloVisor = QStringLiteral("Ver archivo de importación o presentación");

class FrmVisor : public QDialog {
    Q_OBJECT
public:
    explicit FrmVisor(Sesion& sesion, QWidget* parent = nullptr);
    ~FrmVisor() override;

    QString pArchivo;  // the file to show on opening; empty: the screen asks for one
    std::optional<verificacion::ClaseArchivo> pClase;  // its kind, when the caller knows it

    // Preparo, then shows the screen modally; returns when it is closed.
    void Inicializo();
    // Opens pArchivo when set.
    void Preparo();

    // Shows the file with the layout of `clase`, or of the kind its first line tells.
    void AbroArchivo(const QString& ruta, std::optional<verificacion::ClaseArchivo> clase = {});
    // Asks for a file and shows it (Ctrl+O).
    void BtnAbrir_Click();
    // The check of the presentation file shown.
    void Verifico();
    // Selects error row i of the side list and its line and field in the grid.
    void VoyAError(qint64 i);
    // The next (F3) or previous (Shift+F3) error after the current one.
    void OtroError(bool adelante);
    // Selects a line (from 1), indexing up to it when needed.
    void VoyALinea(qint64 linea);
    // Indexes what is left of the file now (tests, and a jump far ahead).
    void IndexoTodo();

    verificacion::ModeloArchivo* modelo() const { return modelo_; }
    const verificacion::ErroresArchivo& errores() const { return *errores_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void armoPantalla();
    void cmbDisenio_Change();
    void Reabro(verificacion::ClaseArchivo clase);
    void CargoErrores();
    void Indexando();
    void MuestroResumen();
    void MuestroPosicion();
    void AnchoColumnas();
    const verificacion::DisenioVisor* Disenio(verificacion::ClaseArchivo clase);
    std::optional<verificacion::ClaseArchivo> ClaseElegida() const;

    Sesion& sesion_;
    std::map<int, verificacion::DisenioVisor> disenios_;
    verificacion::ModeloArchivo* modelo_ = nullptr;
    std::unique_ptr<verificacion::ErroresArchivo> errores_;
    ModeloListaErrores* lista_ = nullptr;
    QTimer* indexador_ = nullptr;
    bool cambiando_ = false;

    QPushButton* BtnAbrir = nullptr;
    QLineEdit* txtArchivo = nullptr;
    QComboBox* cmbDisenio = nullptr;
    QPushButton* BtnVerificar = nullptr;
    QTableView* grdArchivo = nullptr;
    QLabel* lblErrores = nullptr;
    QListView* lstErrores = nullptr;
    QLabel* lblResumen = nullptr;
    QLabel* lblPosicion = nullptr;
    QProgressBar* picAvance = nullptr;
    QPushButton* BtnCerrar = nullptr;
};

// Opens the viewer on `ruta` (empty: it asks for a file) and returns when it closes.
void AbroVisor(Sesion& sesion, const QString& ruta, std::optional<verificacion::ClaseArchivo> clase,
               QWidget* parent);

}  // namespace quelnor
