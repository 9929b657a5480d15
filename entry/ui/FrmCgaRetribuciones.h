#pragma once

// The retributions screen FrmCgaRetribuciones: the retributions, earnings and enrichments
// paid (record 03, table R3_Retribuciones) to one non-resident subject of the active
// declaration, in a grid, with adding, modifying, deleting one and deleting all.
//
// Use: the subjects screen creates it, sets pNIF to the subject's NIF and calls Inicializo,
// which runs the start-up, shows the screen modally and returns when the user leaves it with
// "Salir". Each Inicializo loads the screen anew for the pNIF given.
//
// A retribution is identified within its subject by (TipoRetribucion, FechaPago,
// PaisDestino, TipoCuenta, NumeroCuenta); every comparison of those texts, and of the NIF,
// ignores letter case and trailing blanks, as the stored data was always compared.
//
// Ownership: the screen owns its widgets, the grid's model and a rule engine; it points at
// the session (run context, both databases, status panel), which must outlive it.
//
// Error contract: an invalid field, a duplicate or a missing row is shown as its message and
// the screen stays in its mode. The writes of one accept or delete run in one transaction: a
// database failure is shown ("Se produjo el error ..."), nothing of that step is written and
// the screen goes back to browsing, as the subjects screen does.
// A start-up step that fails is shown ("Ocurrió el siguiente error ...") and the start-up
// goes on. Boxes go through Interaccion.

#include "comun/ModeloConsulta.h"
#include "comun/Sesion.h"
#include "entry/ui/CamposEntrada.h"
#include "validation/MotorValidacion.h"

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quelnor {

class FechaEdit;

class FrmCgaRetribuciones : public QDialog {
    Q_OBJECT
public:
    explicit FrmCgaRetribuciones(Sesion& sesion, QWidget* parent = nullptr);
    ~FrmCgaRetribuciones() override;

    // The subject's NIF; set before Inicializo.
    QString pNIF;

    // Preparo, then shows the screen modally; returns when it is closed.
    void Inicializo();
    // Everything Inicializo does before showing: the start-up (combos, grid), the caption,
    // the NIF label and browse mode with the grid's first row in the fields.
    void Preparo();
    // Copies the grid's current row into the fields (which stay disabled).
    void MuevoDatos();

    ModeloConsulta* modelo() const { return modelo_; }

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // The five texts that identify a retribution within its subject.
    struct Clave {
        QString tipo, fecha, pais, tipoCuenta, numeroCuenta;
    };
    enum class Resultado { Grabado, Duplicado, Inexistente };

    void armoPantalla();
    void Arranque();
    void ModoConsulta();
    void vuelvoALaGrilla();
    void termino();
    void BtnAgregar_Click();
    void BtnModificar_Click();
    void BtnEliminar_Click();
    void btnTodos_Click();
    void BtnSi_Click();
    void BtnNo_Click();
    bool Valido();
    Clave ClaveNueva() const;
    Resultado Grabo(const Clave& nueva);
    void salgoDelCampoActual();
    void muestroBotonesDeConsulta(bool mostrar);
    void rechazo(const QString& mensaje, QWidget* foco);
    std::vector<QVariant> parametrosSujeto() const;

    Sesion& sesion_;
    Separadores separadores_;
    MotorValidacion motor_;
    ModeloConsulta* modelo_ = nullptr;
    int modo_ = 0;         // 1 adding, 2 modifying
    Clave seleccionada_;   // the key of the grid's current row, as stored
    bool silencio_ = false;  // the screen changes its own state: no grid or field news

    QLabel* lblNIF = nullptr;
    QTableView* Planilla = nullptr;
    QComboBox* cmbTipo = nullptr;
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
    QPushButton* BtnAgregar = nullptr;
    QPushButton* BtnModificar = nullptr;
    QPushButton* BtnEliminar = nullptr;
    QPushButton* btnTodos = nullptr;
    QPushButton* BtnSi = nullptr;
    QPushButton* BtnNo = nullptr;
    QPushButton* BtnSale = nullptr;
};

}  // namespace quelnor
