#pragma once

// FrmDetalleSujeto: what the two detail screens of a subject (the retributions screen
// FrmCgaRetribuciones and the placements screen FrmCgaColocaciones) have in common. Each
// shows the records of one non-resident subject of the active declaration in a grid, with the
// record's fields below it and a side panel of picture buttons: "Agregar", "Modificar",
// "Eliminar", "Todos", "Aceptar", "Cancelar" and "Salir".
//
// This class holds the browse, add and modify states (Modo) and the passage between them,
// the grid and its model, the picture buttons with their showing and enabling, the keyboard
// (entry/ui/TecladoEntrada.h: Enter in a field goes on to the next field and on the last one
// accepts, Ctrl+Intro accepts from any field, Enter on a button runs that button and on the
// grid nothing; Escape cancels an entry as "Cancelar" does and in browse mode leaves as
// "Salir" does), the question before typed data are lost ("¿Descarta los datos
// ingresados?" on Cancelar, Escape, a close asked by the window system or another record
// chosen in the middle of a changed entry), the fields following the record selected in the
// grid however it was selected, the search box focused when the screen opens, the start-up
// sequence and the plumbing of accepting, cancelling, deleting one record and deleting all. The screen supplies its
// fields, their layout, what is validated, saved and deleted (through its entry/core data
// access), and the messages that are its own.
//
// Use: the subjects screen creates a detail screen, sets pNIF to the subject's NIF and calls
// Inicializo, which runs the start-up, shows the screen modally and returns when the user
// leaves it with "Salir" or Escape. Each Inicializo loads the screen anew for the pNIF given.
//
// Ownership: the screen owns its widgets, the grid's model and a rule engine; it points at
// the session (run context, both databases, status panel), which must outlive it.
//
// Error contract: an invalid field, a duplicate or a missing record is shown as its message
// and the screen stays in its mode. The writes of one accept or delete run in one
// transaction: a database failure is shown ("Se produjo el error ..."), nothing of that step
// is written and the screen goes back to browsing, as the subjects screen does. A start-up
// step that fails is shown ("Ocurrió el siguiente error ...") and the start-up goes on.
// Boxes go through Interaccion.

#include "comun/ModeloConsulta.h"
#include "comun/Sesion.h"
#include "entry/core/Resultado.h"
#include "entry/core/VistaGrilla.h"
#include "entry/ui/CamposEntrada.h"
#include "entry/ui/Modo.h"
#include "entry/ui/TecladoEntrada.h"
#include "validation/MotorValidacion.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace quelnor {

class BuscadorGrilla;

class FrmDetalleSujeto : public QDialog {
    Q_OBJECT
public:
    ~FrmDetalleSujeto() override;

    // The subject's NIF; set before Inicializo.
    QString pNIF;

    // Preparo, then shows the screen modally; returns when it is closed.
    void Inicializo();
    // Everything Inicializo does before showing: the start-up (combos, grid), the caption,
    // the labels above the grid and browse mode with the grid's first row in the fields.
    void Preparo();
    // Copies the grid's current row into the fields (which stay disabled).
    virtual void MuevoDatos() = 0;

    ModeloConsulta* modelo() const { return modelo_; }
    BuscadorGrilla* buscador() const { return buscador_; }

protected:
    // `nombre` is the screen's object name, `titulo` its caption.
    FrmDetalleSujeto(Sesion& sesion, const QString& nombre, const QString& titulo, QWidget* parent);

    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

    // -- Building, called by the screen's constructor in this order.
    // The subject's label above the grid (lblNIF), in bold.
    void creoEtiquetaNIF();
    // The grid (Planilla), eight rows high, known to assistive tools by `nombreAccesible`.
    void creoPlanilla(const QString& nombreAccesible, int anchoMinimo);
    // A code combo and an amount field, as both screens make them.
    QComboBox* creoCombo(const char* nombre, int caracteres);
    QLineEdit* creoImporte(const char* nombre);
    // The picture buttons beside `izquierda` (the labels, the grid and the fields), the
    // screen's layout and the tab order: the grid, `campos`, then the buttons.
    void completoPantalla(QVBoxLayout* izquierda, std::initializer_list<QWidget*> campos);
    // The grid's model over the subject's records: the query of `partes` with the
    // declaration's values, then pNIF (registros::ParametrosSujeto); and the search box above
    // the grid, which searches and sorts it (BuscadorGrilla).
    void creoModelo(const registros::PartesGrilla& partes, const QString& formato,
                    std::function<QString(int columna, const QVariant& valor)> formateador);

    // -- What each screen supplies.
    // A code combo that the start-up loads from the code tables; `ancho`: the combo's list
    // is then widened to its entries.
    struct ComboDeArranque {
        QComboBox* combo;
        QString consulta;
        bool ancho;
    };
    // The combos, each a numbered step of the start-up; the grid's query is the next step.
    virtual std::vector<ComboDeArranque> CombosDeArranque() = 0;
    // Labels above the grid besides the subject's (Preparo).
    virtual void RotulosExtra() {}
    // Adding starts: after the fields are cleared, what they do not clear themselves.
    virtual void LimpioDependientes() {}
    // Modifying starts: after the fields are enabled, those that must stay disabled.
    virtual void AjustoAlModificar() {}
    // A click on a picture button leaves the focus where it was: the field the user was in
    // is normalised as leaving it would.
    virtual void salgoDelCampoActual() = 0;
    // Every field checked in order; the first invalid one is shown (rechazo) and false.
    virtual bool Valido() = 0;
    // Writes the fields as a new record (Modo::Alta) or over the grid's current one (throws
    // db::DbError; nothing is written then).
    virtual registros::Resultado Grabo() = 0;
    virtual QString TextoDuplicado() const = 0;
    virtual QString TextoInexistente() const = 0;
    // Delete the grid's current record, and every record of the subject (throw db::DbError).
    virtual void EliminoSeleccionado() = 0;
    virtual void EliminoTodos() = 0;

    // The error box `mensaje`, then the focus to `foco`.
    void rechazo(const QString& mensaje, QWidget* foco);
    std::vector<QVariant> parametrosSujeto() const;

    Sesion& sesion_;
    MotorValidacion motor_;
    ModeloConsulta* modelo_ = nullptr;
    BuscadorGrilla* buscador_ = nullptr;
    Modo modo_ = Modo::Consulta;
    bool silencio_ = false;  // the screen changes its own state: no grid or field news

    QLabel* lblNIF = nullptr;
    QTableView* Planilla = nullptr;
    QComboBox* cmbTipo = nullptr;  // the first field: where adding, modifying and a
                                   // duplicate or missing record leave the focus
    QPushButton* BtnAgregar = nullptr;
    QPushButton* BtnModificar = nullptr;
    QPushButton* BtnEliminar = nullptr;
    QPushButton* btnTodos = nullptr;
    QPushButton* BtnSi = nullptr;
    QPushButton* BtnNo = nullptr;
    QPushButton* BtnSale = nullptr;

private:
    void Arranque();
    void ModoConsulta();
    void vuelvoALaGrilla();
    void termino();
    void muestroBotonesDeConsulta(bool mostrar);
    void BtnAgregar_Click();
    void BtnModificar_Click();
    void BtnEliminar_Click();
    void btnTodos_Click();
    void BtnSi_Click();
    void DejoEntrada();
    void EligoFila(int fila);

    QString titulo_;
    CambiosEntrada cambios_;
    QList<QWidget*> campos_;  // the fields, in the order Tab and Enter follow
    QString consulta_;  // the grid's query
};

}  // namespace quelnor
