#pragma once

// Base of the CUIT and date entry controls: a line edit that holds only digits, up to a
// fixed count, shown with a separator at fixed places (the slashes of a date, the dashes of
// a CUIT) inserted as the digits are typed. Typing, erasing, pasting and undoing all end in
// that form; a key that is not a digit is discarded, as is a digit when the entry is full.
//
// The entry is checked when the user leaves the control after changing it, and when Enter
// is pressed in it: an entry that is neither empty nor acceptable shows the control's
// message `mensajeerr` (MensajeError, title "ERROR") and the focus stays in the control, so
// the user completes, corrects or empties it. A screen's accept must not rely on the
// leaving alone (a click on a button that takes no focus does not leave the control): it
// calls VerificoEntrada first.
//
// The control carries the dynamic property "quelnorEntrada" (an entry control for
// LimpioFormulario and HabilitoFormulario) and its accessible name is its own.

#include <QLineEdit>
#include <QList>
#include <QString>

#include <optional>

class QValidator;

namespace quelnor {

class CampoDigitos : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString mensajeerr READ mensajeerr WRITE setMensajeerr)

public:
    // The digits of the entry, without separators.
    QString digitos() const;
    // Whether the entry is empty or complete and passes the control's check.
    bool valida();
    // When the entry is not valid: shows its message, puts the focus in the control with its
    // text selected and returns false. True otherwise, without showing anything.
    bool VerificoEntrada();

    QString mensajeerr() const { return mensajeerr_; }
    void setMensajeerr(const QString& mensaje) { mensajeerr_ = mensaje; }

    int maximoDigitos() const { return maximo_; }

Q_SIGNALS:
    // The user left the control with a valid entry.
    void salida();

protected:
    // maximo: digits of a complete entry; cortes: how many digits precede each separator.
    CampoDigitos(int maximo, QList<int> cortes, QChar separador, QString mensajeerr,
                 QWidget* parent);

    // The separator shown (a null QChar: none). Re-shows the entry.
    void setSeparadorMostrado(QChar separador);
    QChar separadorMostrado() const { return separador_; }
    // Shows the digits of `texto` (anything else dropped); an entry of zeros only, the stored
    // form of "none", is the empty entry. The control counts as not changed by the user.
    void ponerTexto(const QString& texto);

    // The message for a complete entry that fails the control's check; nullopt when it passes.
    virtual std::optional<QString> fallaCompleta(const QString& digitos) = 0;

    void keyPressEvent(QKeyEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    std::optional<QString> falla();

    int maximo_;
    QList<int> cortes_;
    QChar separador_;
    QString mensajeerr_;
    QValidator* formato_ = nullptr;  // keeps the text in the control's form; owned by this
    bool editado_ = false;           // changed by the user since the screen last set it
};

}  // namespace quelnor
