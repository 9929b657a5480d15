#pragma once

// The date control: a date typed as eight digits and shown dd/mm/yyyy, the separator
// (`separador`, "/" by default) appearing as the digits are typed; it may be left empty.
// A complete entry must be a date of the calendar (FechaValida: Gregorian, years 1850 to
// 2500). An incomplete or impossible date shows `mensajeerr` (by default "Fecha Inválida")
// when the user leaves the control or presses Enter in it, and the focus stays (see
// CampoDigitos): an invalid date is never taken silently.

#include "entry/ui/CampoDigitos.h"

namespace quelnor {

class FechaEdit : public CampoDigitos {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText USER true)
    Q_PROPERTY(QString separador READ separador WRITE setSeparador)

public:
    explicit FechaEdit(QWidget* parent = nullptr);

    // dd/mm/yyyy (with `separador`), or empty. While the user is still typing an entry that
    // is incomplete or not a date, what has been typed (see VerificoEntrada).
    QString text() const { return QLineEdit::text(); }
    // Takes the digits of a dd/mm/yyyy text; "" and the empty date "00/00/0000" empty the
    // control.
    void setText(const QString& texto) { ponerTexto(texto); }

    QString separador() const { return QString(separadorMostrado()); }
    // One character; an empty text keeps "/".
    void setSeparador(const QString& separador);

protected:
    std::optional<QString> fallaCompleta(const QString& digitos) override;
};

}  // namespace quelnor
