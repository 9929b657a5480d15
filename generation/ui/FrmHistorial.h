#pragma once

// The screen "Historial de presentaciones" (menu Declaración Jurada): the informant's filed
// versions of the presentation file, newest first, with period, sequence, date and time,
// verification number, counts, totals, and "Período eliminado" for a period that no longer
// exists. For the selected version:
//   - "Guardar archivo" writes the filed file, byte for byte and checked against its digest,
//     into a chosen folder (generation/core/VersionesPresentadas.h);
//   - "Imprimir formulario" prints its summary form F.4500 again, with its own period,
//     sequence, verification number and counts;
//   - "Comparar" shows its differences with the version chosen in "Comparar con" (by default
//     the last delivered version before it, or, when none was delivered, the latest generation
//     of the period's previous sequence) in FrmDiferencias;
//   - "Ver archivo" opens it in the fixed-width viewer: the button appears only when
//     pVerArchivo is set (the viewer lives elsewhere); it receives the filed version.
// The screen works without an active declaration and never changes one.
//
// Ownership: owns its widgets and its grid model; the session must outlive it.
// Error contract: nothing here throws; failures are shown through the interaction interface.

#include "comun/Sesion.h"
#include "generation/core/VersionesPresentadas.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace quelnor {

class ModeloConsulta;

class FrmHistorial : public QDialog {
    Q_OBJECT
public:
    FrmHistorial(Sesion& sesion, QWidget* parent);

    // Set before Inicializo to offer "Ver archivo".
    std::function<void(const generacion::VersionPresentada&)> pVerArchivo;

    // Loads the grid and shows the screen modally; returns when it closes.
    void Inicializo();
    // Loads the grid (Inicializo's first step, for callers and tests that show it themselves).
    void Cargo();

    // The selected version, read again from the database.
    std::optional<generacion::VersionPresentada> Seleccionada() const;

    void Guardo();
    void ImprimoFormulario();
    void Comparo();

    QTableView* grdVersiones = nullptr;
    QLabel* lblCantidad = nullptr;
    QComboBox* cmbContra = nullptr;
    QPushButton* BtnGuardar = nullptr;
    QPushButton* BtnFormulario = nullptr;
    QPushButton* BtnComparar = nullptr;
    QPushButton* BtnVerArchivo = nullptr;
    QPushButton* BtnSalir = nullptr;

private:
    void cambioSeleccion();

    Sesion& sesion_;
    ModeloConsulta* modelo_ = nullptr;
};

// What the menu entry runs.
// Opens the fixed-width viewer on a filed version: its bytes written again, digest checked,
// into a temporary folder removed when the viewer closes.
void VeoVersion(Sesion& sesion, const generacion::VersionPresentada& version, QWidget* parent);

void AbroHistorial(Sesion& sesion, QWidget* parent);

}  // namespace quelnor
