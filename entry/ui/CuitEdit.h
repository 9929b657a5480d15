#pragma once

// The CUIT entry control: 11 digits, shown plain or, with `conseparador`, as NN-NNNNNNNN-N
// (the dashes appear as the digits are typed). A complete entry must pass CuitValida: the
// check digit, or else the exception lists given with setExcepciones. An incomplete or
// failing entry shows `mensajeerr` (by default "CUIT Inválida") when the user leaves the
// control or presses Enter in it (see CampoDigitos).

#include "entry/ui/CampoDigitos.h"

namespace quelnor {

class ExcepcionesCuit;

class CuitEdit : public CampoDigitos {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText USER true)
    Q_PROPERTY(bool conseparador READ conseparador WRITE setConseparador)

public:
    explicit CuitEdit(QWidget* parent = nullptr);

    // The 11 digits without separators, or empty. While the user is still typing an entry
    // that is incomplete or fails the check, the digits typed (see VerificoEntrada).
    QString text() const { return digitos(); }
    // Takes the digits of `texto` (dashes and blanks dropped); "" or a number of zeros
    // only ("0", as a CUIT that is not informed is stored) empties the control.
    void setText(const QString& texto) { ponerTexto(texto); }

    bool conseparador() const { return !separadorMostrado().isNull(); }
    void setConseparador(bool mostrar);

    // The host suite's exception lists consulted when the check digit fails; not owned,
    // may be null (no exceptions). A list that cannot be read makes the entry fail with the
    // reading error's text.
    void setExcepciones(ExcepcionesCuit* excepciones) { excepciones_ = excepciones; }
    ExcepcionesCuit* excepciones() const { return excepciones_; }

protected:
    std::optional<QString> fallaCompleta(const QString& digitos) override;

private:
    ExcepcionesCuit* excepciones_ = nullptr;
};

}  // namespace quelnor
