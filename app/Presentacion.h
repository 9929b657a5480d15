#pragma once

// The splash screen Presentacion: a fixed, borderless window centred on the screen, outside
// the task bar, with the regime's heading (drawn twice, offset, as a shadow), the application
// title, the version line, the moving label "Cargando contribuyente ..." and the beta banner.
//
// Cargo() loads the main window hidden, with its whole load sequence, before the splash is
// ever painted: a database in use ends the program there. Then the 100 ms timer adds 10 to a
// counter on every tick; from the second tick the label moves left one step per tick until it
// rests (23 steps); at 500 (the 50th tick, about five seconds) the main window is shown and
// the splash closes.
//
// Ownership: the splash creates the main window and owns it until EntregoVentana() hands it
// over.

#include "base/ContextoEjecucion.h"

#include <QDialog>

#include <memory>

class QLabel;
class QTimer;

namespace quelnor {

class ZEFAmnu;

inline const QString kTextoCargando = QStringLiteral("Cargando contribuyente ...");

class Presentacion : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 100;
    static constexpr int kPaso = 10;
    static constexpr int kFin = 500;
    static constexpr int kPasosEtiqueta = 23;
    static constexpr int kPasoEtiquetaPx = 14;
    static constexpr int kReposoEtiqueta = 24;  // the label's resting x

    explicit Presentacion(ContextoEjecucion contexto, QWidget* parent = nullptr);
    ~Presentacion() override;

    // Fills the labels and loads the main window hidden. False when the main window's load
    // refused (it has shown why); the program must end.
    bool Cargo();

    ZEFAmnu* ventana() const { return ventana_.get(); }
    std::unique_ptr<ZEFAmnu> EntregoVentana();

    int contador() const { return contador_; }
    QLabel* etiquetaCargando() const { return lblCargando_; }
    // One tick of the timer (public so tests can drive it without waiting).
    void Tick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    ContextoEjecucion contexto_;
    std::unique_ptr<ZEFAmnu> ventana_;
    QTimer* timer_ = nullptr;
    QLabel* lblSombra_ = nullptr;
    QLabel* lblTitulo_ = nullptr;
    QLabel* lblAplicacion_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lblCargando_ = nullptr;
    QLabel* lblBeta_ = nullptr;
    int contador_ = 0;
    bool terminada_ = false;
};

}  // namespace quelnor
