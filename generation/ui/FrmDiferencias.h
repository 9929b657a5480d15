#pragma once

// The screen "Diferencias entre presentaciones": what changed from one filed version to
// another (verification/core/DiferenciasPresentacion.h), computed into the work table
// tmpDiferencias when the screen opens: the counts and totals before and after on top, one
// row per finding in the grid (ALTA, BAJA or CAMBIO, record type, key, field, old and new
// value), read in batches as it scrolls. "Imprimir" opens the report of the findings in the
// listing screen, which prints it or saves it as PDF.
//
// Ownership: owns its widgets and its grid model; the session must outlive it.
// Error contract: nothing here throws; a failed comparison is shown with MensajeError and the
// screen does not open (Calculo returns false).

#include "comun/Sesion.h"
#include "generation/core/VersionesPresentadas.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace quelnor {

class ModeloConsulta;

class FrmDiferencias : public QDialog {
    Q_OBJECT
public:
    FrmDiferencias(Sesion& sesion, generacion::VersionPresentada anterior,
                   generacion::VersionPresentada nueva, QWidget* parent);

    // Computes the differences and loads the grid; false (the message shown) on failure.
    bool Calculo();
    void Imprimo();

    // "Período 02/2015: secuencia 01 (10/03/2015 15:25:36) contra secuencia 00 (…)".
    QString Titulo() const;

    QLabel* lblTitulo = nullptr;
    QLabel* lblTotales = nullptr;
    QTableView* grdDiferencias = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnSalir = nullptr;

private:
    Sesion& sesion_;
    generacion::VersionPresentada anterior_;
    generacion::VersionPresentada nueva_;
    ModeloConsulta* modelo_ = nullptr;
};

}  // namespace quelnor
