#pragma once

// The small dialog of "Copiar sujetos de otro período": the informant's other declarations
// (period, sequence and how many subjects each holds, newest first) in a list, the one chosen
// confirmed with "Copiar" (or Enter, or a double click) or the dialog left with "Cancelar"
// (or Escape). It only chooses: the subjects screen runs the copy.
//
// Ownership: owns its widgets and a copy of the list. Nothing here throws.

#include "periods/core/CopiaSujetos.h"

#include <QDialog>

#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace quelnor {

class FrmCopiaSujetos : public QDialog {
    Q_OBJECT
public:
    FrmCopiaSujetos(std::vector<periodos::DeclaracionOrigen> declaraciones, QWidget* parent);

    // The declaration chosen when the dialog was accepted.
    std::optional<periodos::DeclaracionOrigen> Elegida() const;

    // "mm/yyyy - Secuencia NN - N sujetos", as a row of the list reads.
    static QString Renglon(const periodos::DeclaracionOrigen& d);

    QListWidget* lstDeclaraciones = nullptr;
    QPushButton* BtnCopiar = nullptr;
    QPushButton* BtnCancelar = nullptr;

private:
    std::vector<periodos::DeclaracionOrigen> declaraciones_;
};

}  // namespace quelnor
