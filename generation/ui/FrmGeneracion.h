#pragma once

// The summary screen FrmGeneracion ("Generación del Soporte y la Declaración Jurada."): the
// active informant, the period (mm/yyyy) and whether the declaration was generated or
// delivered already, and the counts of subjects, retributions and (in a February after 2013)
// placements that the presentation will carry. "Generar" asks first when the declaration was
// generated already (naming when, and the verification number), then runs the progress screen
// FrmCreacion and, when the file was written, the submission screen frmSoportes; the summary
// stays open until "Salir".
//
// The caller sets the counts and calls Inicializo, which returns when the screen closes.
//
// Ownership: the screen owns its widgets; the session must outlive it.
//
// Error contract: a failed writing has been shown by FrmCreacion; the submission screen then
// does not open.

#include "comun/Sesion.h"
#include "generation/core/EscritorPresentacion.h"
#include "generation/core/EstadoGeneracion.h"
#include "generation/ui/AjustesGeneracion.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace quelnor {

class FrmGeneracion : public QDialog {
    Q_OBJECT
public:
    explicit FrmGeneracion(Sesion& sesion, QWidget* parent = nullptr,
                           AjustesGeneracion ajustes = {});

    // The records 02, 03 and 04 the presentation will carry.
    generacion::Cantidades cantidades;

    // ConfiguroBotones, the counts, the placements line only in a February after 2013, normal
    // pointer, modal display.
    void Inicializo();
    // Fills the counts as Inicializo does, without showing the screen.
    void MuestroCantidades();

private:
    void BtnSi_Click();
    // Reads the declaration's state again and shows it.
    void MuestroEstado();

    Sesion& sesion_;
    AjustesGeneracion ajustes_;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblEstado = nullptr;
    generacion::EstadoGeneracion estado_;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblCaptionR4 = nullptr;
    QLabel* lblR2 = nullptr;
    QLabel* lblR3 = nullptr;
    QLabel* lblR4 = nullptr;
    QPushButton* BtnSi = nullptr;
    QPushButton* BtnNo = nullptr;
};

}  // namespace quelnor
