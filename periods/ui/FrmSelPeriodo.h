#pragma once

// The period screen frmSelPeriodo: the informant's declaration headers in a grid,
// the adding of a header under the original and rectifying rules, the deleting of a period
// with all its records, the choice of the active declaration (run context) and the main
// menu's states that follow from it.
//
// Ownership: the screen owns its widgets and the grid's model; it points at the session
// (run context, BaseLocal, status panel, menu), which the main window owns and which must
// outlive it. The main window shows it as its permanent child, in a sub-window without close
// box, and hides and shows it around every command; every (non-spontaneous) show runs
// ControloPeriodo and gives the grid the focus, which makes its current row active.
//
// Error contract: rule violations are shown as their messages. A database error
// while accepting or deleting is shown with MensajeError; the writes run in one transaction,
// so nothing is half-written. Messages and questions go through Interaccion.

#include "comun/ModeloConsulta.h"
#include "comun/Sesion.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace quelnor {

// The month and year fields: whole text selected on focus, only digits typed or pasted (any
// other printable character is refused with a warning; keys held with Ctrl, Alt or Meta are
// shortcuts, never judged), a check when the focus leaves for another control of the program. Half of a character outside the basic plane, left by
// a cut to the field's length, is dropped at once.
class CampoPeriodo : public QLineEdit {
public:
    explicit CampoPeriodo(QWidget* parent = nullptr);
    std::function<void()> alSalir;  // the focus went to another control of the program

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

class FrmSelPeriodo : public QWidget {
    Q_OBJECT
public:
    explicit FrmSelPeriodo(Sesion& sesion, QWidget* parent = nullptr);
    ~FrmSelPeriodo() override;

    // Browse state: grid enabled and refreshed (its current row kept on the active period
    // when listed, else the first), fields cleared and disabled, Agregar shown, Eliminar shown
    // when there are headers. Neither the run context nor the menu change.
    void ControloPeriodo();
    // Makes the grid's current row the active declaration and sets the menu; with no current
    // row (no headers) only disables "Declaración Jurada" (m1).
    void MuevoDatos();
    // Enables and shows the menu entries for the active declaration (by the check box).
    void ManejoMenu();

    // Whether the screen is adding a header (fields enabled, grid disabled).
    bool enAlta() const;
    ModeloConsulta* modelo() const { return modelo_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void armoPantalla();
    void BtnAgregar_Click();
    void BtnSi_Click();
    void BtnNo_Click();
    void BtnBorrar_Click();
    void txtMes_LostFocus();
    void txtAnio_LostFocus();
    void chkSinMovimientos_Click();
    void vuelvoALaGrilla();
    void rechazo(const QString& mensaje, const QString& titulo, QWidget* foco);
    void vacioDeclaracion();
    void habilito(const char* accion, bool habilitar);
    void muestro(const char* accion, bool mostrar);

    Sesion& sesion_;
    ModeloConsulta* modelo_ = nullptr;
    QTableView* Planilla = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblPeriodo = nullptr;
    QLabel* lblSecuencia = nullptr;
    CampoPeriodo* txtMes = nullptr;
    CampoPeriodo* txtAnio = nullptr;
    QComboBox* cmbSecuencia = nullptr;
    QCheckBox* chkSinMovimientos = nullptr;
    QPushButton* BtnAgregar = nullptr;
    QPushButton* BtnBorrar = nullptr;
    QPushButton* BtnSi = nullptr;
    QPushButton* BtnNo = nullptr;
    bool silencio_ = false;  // the grid is being refreshed: its current-cell change is not news
};

}  // namespace quelnor
