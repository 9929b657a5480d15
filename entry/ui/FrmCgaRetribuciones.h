#pragma once

// The retributions screen FrmCgaRetribuciones: the retributions, earnings and enrichments
// paid (record 03, table R3_Retribuciones) to one non-resident subject of the active
// declaration, in a grid, with adding, modifying, deleting one and deleting all. The grid,
// the states, the picture buttons and their plumbing are FrmDetalleSujeto's; the rows are
// read and written through entry/core/FrmCgaRetribucionesDatos.
//
// A retribution is identified within its subject by (TipoRetribucion, FechaPago,
// PaisDestino, TipoCuenta, NumeroCuenta); every comparison of those texts, and of the NIF,
// ignores letter case and trailing blanks, as the stored data was always compared.
//
// Use, ownership and error contract are FrmDetalleSujeto's: the subjects screen sets pNIF
// and calls Inicializo; the screen owns its widgets, model and rule engine and points at the
// session; an invalid field, a duplicate or a missing row is shown and the screen stays in
// its mode, a database failure is shown and nothing of that step is written.

#include "entry/core/FrmCgaRetribucionesDatos.h"
#include "entry/ui/FrmDetalleSujeto.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace quelnor {

class FechaEdit;

class FrmCgaRetribuciones : public FrmDetalleSujeto {
    Q_OBJECT
public:
    explicit FrmCgaRetribuciones(Sesion& sesion, QWidget* parent = nullptr);

    // Copies the grid's current row into the fields (which stay disabled).
    void MuevoDatos() override;

private:
    void armoPantalla();
    std::vector<ComboDeArranque> CombosDeArranque() override;
    void salgoDelCampoActual() override;
    bool Valido() override;
    registros::Resultado Grabo() override;
    QString TextoDuplicado() const override;
    QString TextoInexistente() const override;
    void EliminoSeleccionado() override;
    void EliminoTodos() override;
    retribuciones::Retribucion Nueva() const;

    retribuciones::Clave seleccionada_;  // the key of the grid's current row, as stored

    FechaEdit* FechaPago = nullptr;
    QLineEdit* txtMonto = nullptr;
    QComboBox* cmbMonedas = nullptr;
    QLineEdit* txtMonedaOriginal = nullptr;
    QLineEdit* txtGanancias = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbPaisDestino = nullptr;
    QLineEdit* txtDeno = nullptr;
    QLineEdit* txtTipoCta = nullptr;
    QLineEdit* txtNroCta = nullptr;
};

}  // namespace quelnor
