#pragma once

// The progress screen FrmCreacion: "Generando archivo, por favor aguarde un momento..." and a
// percentage bar (the label lblPorcentaje over the blue bar Shape1). Once shown it writes
// the presentation file (GeneroPresentacion) and closes itself.
//
// The caller sets the detail counts and calls Inicializo, which returns when the screen has
// closed; generada() then says whether the file was written.
//
// Ownership: the screen owns its widgets; the session must outlive it.
//
// Error contract: a failure of the writing is shown with MensajeError before the screen
// closes; the declaration's header then stays not generated. The screen cannot be closed
// while it writes.

#include "comun/Sesion.h"
#include "generation/core/EscritorPresentacion.h"
#include "generation/ui/AjustesGeneracion.h"

#include <QDialog>

class QFrame;
class QLabel;

namespace quelnor {

// One progress step on a screen that has a label lblPorcentaje and a bar Shape1: a value
// outside 0..maximo beeps and changes nothing; otherwise the label shows the value and "%"
// (white from 45 on, when the bar reaches the centred text), is repainted at once, and the
// bar takes that percentage of the label's width.
void MuestroAvance(int valor, QWidget* pantalla, int maximo = 100);

class FrmCreacion : public QDialog {
    Q_OBJECT
public:
    explicit FrmCreacion(Sesion& sesion, QWidget* parent = nullptr, AjustesGeneracion ajustes = {});

    // The records 02, 03 and 04 the presentation carries.
    generacion::Cantidades cantidades;

    // ConfiguroBotones, normal pointer, modal display; the writing starts once shown.
    void Inicializo();
    // Writes the file and marks the header; shows a failure. True when written.
    bool GeneroPresentacion();

    bool generada() const { return generada_; }
    // The filed version of the file written (0 before that).
    qint64 idVersion() const { return idVersion_; }
    QString error() const { return error_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    Sesion& sesion_;
    AjustesGeneracion ajustes_;
    QLabel* lblTexto = nullptr;
    QLabel* lblPorcentaje = nullptr;
    QFrame* Shape1 = nullptr;
    bool iniciada_ = false;
    bool escribiendo_ = false;
    bool generada_ = false;
    qint64 idVersion_ = 0;
    QString error_;
};

}  // namespace quelnor
