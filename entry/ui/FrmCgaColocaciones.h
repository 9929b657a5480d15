#pragma once

// The placements screen FrmCgaColocaciones: the placements, investments or holdings (record
// 04, table R4_Colocaciones) of one non-resident subject of the active declaration, in a
// grid, with adding, modifying, deleting one and deleting all. Placements are annual
// information, offered only in a February declaration after 2013; the screen names the
// calendar year before the declaration's. The grid, the states, the picture buttons and their
// plumbing are FrmDetalleSujeto's; the rows are read and written through
// entry/core/FrmCgaColocacionesDatos.
//
// What is asked follows the kind of investment: kind "04" (custody) asks for a holding
// description; description "99" asks for a free-text detail; description "06" (no holding at
// the close) carries no values, which stay zero and cannot be typed, also while modifying.
//
// A placement is identified within its subject by its kind and its identification key, the
// key compared trimmed and in capitals; the NIF is compared ignoring case and trailing
// blanks.
//
// Use, ownership and error contract are FrmDetalleSujeto's: the subjects screen sets pNIF
// and calls Inicializo; the screen owns its widgets, model and rule engine and points at the
// session; an invalid field, a duplicate or a missing row is shown and the screen stays in
// its mode, a database failure is shown and nothing of that step is written.

#include "entry/core/FrmCgaColocacionesDatos.h"
#include "entry/ui/FrmDetalleSujeto.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace quelnor {

class FrmCgaColocaciones : public FrmDetalleSujeto {
    Q_OBJECT
public:
    explicit FrmCgaColocaciones(Sesion& sesion, QWidget* parent = nullptr);
    ~FrmCgaColocaciones() override;

    // Copies the grid's current row into the fields (which stay disabled).
    void MuevoDatos() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void armoPantalla();
    void RotulosExtra() override;
    std::vector<ComboDeArranque> CombosDeArranque() override;
    void LimpioDependientes() override;
    void AjustoAlModificar() override;
    void salgoDelCampoActual() override;
    bool Valido() override;
    registros::Resultado Grabo() override;
    QString TextoDuplicado() const override;
    QString TextoInexistente() const override;
    void EliminoSeleccionado() override;
    void EliminoTodos() override;

    void cmbTipo_Click();
    void AplicoDescripcion(bool muevoFoco);
    void txtClave_LostFocus();
    void muestroDescripcion(bool mostrar);
    void muestroDetalle(bool mostrar);
    void habilitoValores(bool habilitar);
    void valoresEnCero();
    bool descripcionVisible() const;
    bool detalleVisible() const;

    QString tipoSeleccionado_;   // the grid's current row: kind, as shown (two digits)
    QString claveSeleccionada_;  // and identification key, as shown
    Qt::FocusReason salidaClave_ = Qt::OtherFocusReason;  // how txtClave was left

    QLabel* lblYearCalendario = nullptr;
    QComboBox* cmbDescripcion = nullptr;
    QLineEdit* txtDeno = nullptr;
    QLineEdit* txtClave = nullptr;
    QLineEdit* txtFinal = nullptr;
    QLineEdit* txtRenta = nullptr;
    QLineEdit* txtDividendos = nullptr;
    QLineEdit* txtOtras = nullptr;
    QLabel* lblDescripcion = nullptr;  // Label4(5)
    QLabel* lblDetalle = nullptr;      // Label4(1)
};

}  // namespace quelnor
