#pragma once

// The closing notice FrmSalida: a small fixed dialog that reminds the user to back up the
// data while the program closes. Its 100 ms timer adds 10 to a counter on every tick; at 150
// (the 15th tick, about a second and a half) the notice closes itself. The main window shows
// it modally after closing both databases.

#include <QDialog>

class QLabel;
class QTimer;

namespace quelnor {

inline const QString kTituloSalida = QStringLiteral("Cerrando el sistema ...");
inline const QString kTextoSalida = QStringLiteral(
    "Recuerde realizar periodicamente copia de seguridad de sus datos. Aguarde mientras se "
    "cierra el sistema.");

class FrmSalida : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 100;
    static constexpr int kPaso = 10;
    static constexpr int kFin = 150;

    explicit FrmSalida(QWidget* parent = nullptr);

    int contador() const { return contador_; }
    // One tick of the timer (public so tests can drive it without waiting).
    void Tick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTimer* timer_ = nullptr;
    int contador_ = 0;
};

}  // namespace quelnor
