#pragma once

// The subjects screen frmCgaSujetos: the non-resident subjects (record 02) of the active
// declaration in a grid, the adding, changing and deleting of one subject or of all, and
// the opening of the selected subject's retributions and, in a February declaration of a
// year after 2013, of its placements. Above the grid, the search box and the count of the
// rows shown; a click on a column title sorts by it (entry/ui/BuscadorGrilla.h). The button
// "Copiar sujetos de otro período" (browse mode of a declaration with movements not yet
// generated) copies another declaration's subjects into this one (periods/core/
// CopiaSujetos.h), after the user chooses it in FrmCopiaSujetos, and tells what came of it.
//
// Use: construct it over the session and call Inicializo, which returns when the user leaves
// with Salir or Escape. A modal dialog without window buttons and of fixed size, hidden while
// a detail screen is open. The search box has the focus when the screen opens. Keys
// (entry/ui/TecladoEntrada.h): Enter in a field goes on to the next field and on the last
// one accepts, Ctrl+Intro accepts from any field, Enter on a button runs that button and on
// the grid nothing; Escape cancels an entry as Cancelar does and, in browse mode, leaves the
// screen. Leaving an add or a modify whose data changed (Cancelar, Escape, a close asked by
// the window system, another subject chosen) asks "¿Descarta los datos ingresados?" first.
// The fields show the subject selected in the grid, however it was selected.
//
// Ownership: the screen owns its widgets, the grid's model and its rule engine; it points at
// the session (run context, BaseLocal, BaseTablas, status panel), which must outlive it.
//
// Error contract: an invalid field shows the rule's message and puts the focus on that
// field; a duplicate NIF shows "El Sujeto informado ya existe.". A database failure while
// saving is reported by InformoError and while deleting by MensajeError; the writes of one
// save or delete run in one transaction, so nothing is left half-written. Start-up failures
// are shown as "Ocurrió el siguiente error ..." and the start-up goes on. Messages and
// questions go through Interaccion.

#include "comun/ModeloConsulta.h"
#include "comun/Sesion.h"
#include "entry/ui/Modo.h"
#include "entry/ui/OcultoFormulario.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace quelnor {

class BuscadorGrilla;
class CambiosEntrada;
class CuitEdit;
class ExcepcionesCuit;
class FechaEdit;
class MotorValidacion;

class FrmCgaSujetos : public QDialog {
    Q_OBJECT
public:
    explicit FrmCgaSujetos(Sesion& sesion, QWidget* parent = nullptr);
    ~FrmCgaSujetos() override;

    // What the detail buttons call with the current subject's NIF, returning when the detail
    // screen closes. Unset (the program's use): the retributions screen FrmCgaRetribuciones
    // and the placements screen FrmCgaColocaciones, owned by this screen's owner, are run
    // modally while this one is hidden.
    std::function<void(const QString& nif)> pAbroRetribuciones;
    std::function<void(const QString& nif)> pAbroColocaciones;
    // Shows the error list, offered after a copy that refused some subjects; unset: not offered.
    std::function<void()> pListoErrores;

    // Gives the buttons their pictures, runs the start-up on first use and shows the screen
    // modally; returns when the screen is closed.
    void Inicializo();
    // The start-up alone (the first call only): the buttons' pictures, the code combos, the
    // grid's query, cleared fields and the browse state. Inicializo calls it; a caller that
    // shows the screen itself calls it first.
    void Cargo();

    // Copies the grid's current row into the fields (and clears them when there is none).
    void MuevoDatos();

    Modo modo() const { return modo_; }
    ModeloConsulta* modelo() const { return modelo_; }
    BuscadorGrilla* buscador() const { return buscador_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void armoPantalla();
    // Browse state with the grid read again; the current row is filaPreferida when it is still
    // there, else the first. A query that fails is shown when `informo`.
    void ModoConsulta(int filaPreferida = -1, bool informo = true);
    void vuelvoALaGrilla(int fila);
    void muestroSolapa(bool personaFisica);
    void muestroDescripcion(bool mostrar);
    void ocultoBotonesSalvo(QPushButton* boton);
    void cmbTipoPersona_Click();
    void cmbEntidad_Click();
    void BtnAgregar_Click();
    void BtnModificar_Click();
    void BtnEliminar_Click(bool todos);
    void BtnSi_Click();
    void BtnNo_Click();
    // Cancelar, Escape: the entry is left once the user agrees to lose what was typed.
    void DejoEntrada();
    // The grid's selection moved to `fila` without it being made current.
    void EligoFila(int fila);
    void BtnDetallar_Click(bool colocaciones);
    void BtnCopiar_Click();
    // Whether the active declaration takes copied subjects: with movements, not generated.
    bool AdmiteCopia();
    // The buttons that act on the current row, shown when the grid has rows.
    void muestroBotonesDeFila();
    bool ValidoCampos();
    bool rechazo(const QString& mensaje, QWidget* foco);
    int filaActual() const;

    Sesion& sesion_;
    std::unique_ptr<ExcepcionesCuit> excepciones_;
    std::unique_ptr<MotorValidacion> motor_;
    std::unique_ptr<CambiosEntrada> cambios_;
    QList<QWidget*> campos_;  // the fields, in the order Tab and Enter follow
    ModeloConsulta* modelo_ = nullptr;
    BuscadorGrilla* buscador_ = nullptr;
    QVBoxLayout* zonaGrilla_ = nullptr;
    bool cargada_ = false;
    bool silencio_ = false;  // the screen moves the grid itself: not the user's choice
    Modo modo_ = Modo::Consulta;
    QString nifSeleccionado_;
    int filaGuardada_ = -1;  // the grid row to select again; -1 none
    GeometriaGuardada geometria_;

    QTableView* Planilla = nullptr;
    QComboBox* cmbTipoPersona = nullptr;
    QLineEdit* txtNIF = nullptr;
    QTabWidget* Solapas = nullptr;
    QLineEdit* txtApyn = nullptr;
    QComboBox* cmbTdoc = nullptr;
    QLineEdit* txtNroDoc = nullptr;
    QComboBox* cmbPaisExpidio = nullptr;
    QComboBox* cmbNacionalidad = nullptr;
    QComboBox* cmbPaisNacimiento = nullptr;
    FechaEdit* FechaNacimiento = nullptr;
    QLineEdit* txtDeno = nullptr;
    QComboBox* cmbEntidad = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* txtDescripcion = nullptr;
    QComboBox* cmbPaisConstitucion = nullptr;
    FechaEdit* FechaConstitucion = nullptr;
    QLineEdit* txtDireccion = nullptr;
    QLineEdit* txtEstado = nullptr;
    QLineEdit* txtCiudad = nullptr;
    QComboBox* cmbPaisResidencia = nullptr;
    QComboBox* cmbResidenciaTributaria = nullptr;
    CuitEdit* txtCDI = nullptr;
    CuitEdit* CUIT1 = nullptr;
    QLineEdit* txtApynRL = nullptr;
    QPushButton* BtnAgregar = nullptr;
    QPushButton* BtnModificar = nullptr;
    QPushButton* BtnEliminar = nullptr;
    QPushButton* BtnTodos = nullptr;
    QPushButton* btnDetallar = nullptr;
    QPushButton* btnDetallar2 = nullptr;
    QPushButton* BtnCopiar = nullptr;
    QPushButton* BtnSi = nullptr;
    QPushButton* BtnNo = nullptr;
    QPushButton* BtnSalir = nullptr;
};

}  // namespace quelnor
