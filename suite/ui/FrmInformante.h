#pragma once

// The informant's form (frmInformante), to add one to the registry or to change the name and
// fiscal address of one already there (its CUIT then stays as it is): the CUIT, the name and
// the twelve address columns, each a line edit named as the field's control (txtCuit,
// txtNombre, txtCalle … txtCodigoPostal) and limited to the characters the field may hold.
//
// Aceptar (Enter) hands the data to the registry; a refusal is shown with the field to
// correct focused, and nothing typed is lost. Cancelar (Escape) after a change asks
// "¿Descarta los datos ingresados?" with No as the default.
//
// Ownership: the registry belongs to the caller and outlives the form.

#include "suite/core/RegistroInformantes.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace quelnor::suite {

class FrmInformante : public QDialog {
    Q_OBJECT
public:
    // An empty informante adds; one read from the registry modifies it.
    FrmInformante(RegistroInformantes& registro, const std::optional<Informante>& actual,
                  QWidget* padre = nullptr);

    QLineEdit* campo(Campo c) const { return campos_[std::size_t(c)]; }
    // The data as typed.
    Informante Datos() const;
    // The CUIT of the informant added or modified, once accepted.
    QString cuitGrabada() const { return cuitGrabada_; }

public Q_SLOTS:
    void accept() override;
    void reject() override;

private:
    bool Cambiado() const;

    RegistroInformantes& registro_;
    bool alta_;
    Informante inicial_;
    std::array<QLineEdit*, kCantidadCampos> campos_{};
    QPushButton* aceptar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QString cuitGrabada_;
};

inline const QString kPreguntaDescarte = QStringLiteral("¿Descarta los datos ingresados?");

}  // namespace quelnor::suite
