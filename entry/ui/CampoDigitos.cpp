#include "entry/ui/CampoDigitos.h"

#include "comun/RutinasComunes.h"
#include "entry/ui/CambioDeFoco.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace quelnor {

namespace {

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Keeps the line edit's text in the control's form on every change, whatever made it
// (keys, paste, drop, undo, setText): the digits, cut to the maximum, with the separator
// before each cut that has a digit after it. The caret stays after the same digit.
class FormatoDigitos final : public QValidator {
public:
    FormatoDigitos(int maximo, QList<int> cortes, QChar separador, QObject* parent)
        : QValidator(parent), maximo_(maximo), cortes_(std::move(cortes)), separador_(separador)
    {
    }

    void setSeparador(QChar separador) { separador_ = separador; }

    State validate(QString& texto, int& posicion) const override
    {
        QString digitos;
        int antes = 0;
        for (int i = 0; i < texto.size(); ++i) {
            if (!esDigito(texto[i]) || digitos.size() >= maximo_)
                continue;
            digitos.append(texto[i]);
            if (i < posicion)
                ++antes;
        }
        QString formado;
        int nuevaPosicion = 0;
        for (int i = 0; i < digitos.size(); ++i) {
            if (!separador_.isNull() && cortes_.contains(i))
                formado.append(separador_);
            if (i == antes)
                nuevaPosicion = int(formado.size());
            formado.append(digitos[i]);
        }
        if (antes >= digitos.size())
            nuevaPosicion = int(formado.size());
        texto = formado;
        posicion = nuevaPosicion;
        return digitos.isEmpty() || digitos.size() == maximo_ ? Acceptable : Intermediate;
    }

private:
    int maximo_;
    QList<int> cortes_;
    QChar separador_;
};

}  // namespace

CampoDigitos::CampoDigitos(int maximo, QList<int> cortes, QChar separador, QString mensajeerr,
                           QWidget* parent)
    : QLineEdit(parent),
      maximo_(maximo),
      cortes_(std::move(cortes)),
      separador_(separador),
      mensajeerr_(std::move(mensajeerr))
{
    setProperty("quelnorEntrada", true);
    setInputMethodHints(Qt::ImhDigitsOnly);
    formato_ = new FormatoDigitos(maximo_, cortes_, separador_, this);
    setValidator(formato_);
    // The line edit forgets that the user changed it when the separators are put in, so the
    // control keeps that itself.
    connect(this, &QLineEdit::textEdited, this, [this] { editado_ = true; });
}

QString CampoDigitos::digitos() const
{
    QString d;
    for (QChar c : QLineEdit::text())
        if (esDigito(c))
            d.append(c);
    return d;
}

void CampoDigitos::setSeparadorMostrado(QChar separador)
{
    separador_ = separador;
    static_cast<FormatoDigitos*>(formato_)->setSeparador(separador);
    QLineEdit::setText(digitos());  // the validator shows it in the new form
}

void CampoDigitos::ponerTexto(const QString& texto)
{
    QString d;
    for (QChar c : texto)
        if (esDigito(c))
            d.append(c);
    if (std::all_of(d.begin(), d.end(), [](QChar c) { return c == u'0'; }))
        d.clear();
    QLineEdit::setText(d);
    editado_ = false;
}

std::optional<QString> CampoDigitos::falla()
{
    const QString d = digitos();
    if (d.isEmpty())
        return std::nullopt;
    if (d.size() != maximo_)
        return mensajeerr_;
    return fallaCompleta(d);
}

bool CampoDigitos::valida() { return !falla().has_value(); }

bool CampoDigitos::VerificoEntrada()
{
    const std::optional<QString> mensaje = falla();
    if (!mensaje)
        return true;
    MensajeError(*mensaje, window());
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

void CampoDigitos::keyPressEvent(QKeyEvent* evento)
{
    const int tecla = evento->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // Enter may run the screen's default button without leaving the control.
        if (!VerificoEntrada()) {
            evento->accept();
            return;
        }
        QLineEdit::keyPressEvent(evento);
        return;
    }
    const Qt::KeyboardModifiers mods = evento->modifiers();
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString texto = QLineEdit::text();
        const int cursor = cursorPosition();
        // Erasing next to a separator erases the digit beyond it.
        if (tecla == Qt::Key_Backspace && !hasSelectedText() && cursor > 0 &&
            !esDigito(texto[cursor - 1]))
            setCursorPosition(cursor - 1);
        else if (tecla == Qt::Key_Delete && !hasSelectedText() && cursor < texto.size() &&
                 !esDigito(texto[cursor]))
            setCursorPosition(cursor + 1);

        const QString escrito = evento->text();
        if (!escrito.isEmpty() && escrito[0].isPrint()) {
            if (!esDigito(escrito[0]) || (!hasSelectedText() && digitos().size() >= maximo_)) {
                evento->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(evento);
}

void CampoDigitos::focusOutEvent(QFocusEvent* evento)
{
    QLineEdit::focusOutEvent(evento);
    if (CambioDeVentana(evento->reason()) || !isEnabled() || !isVisible())
        return;
    if (editado_ && !VerificoEntrada())
        return;
    Q_EMIT salida();
}

}  // namespace quelnor
