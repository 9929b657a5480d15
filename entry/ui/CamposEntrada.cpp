#include "entry/ui/CamposEntrada.h"

#include "comun/RutinasComunes.h"
#include "base/ContextoEjecucion.h"
#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "entry/ui/CambioDeFoco.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <utility>

namespace quelnor {

namespace {

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// A decimal number as its digits: the sign, the integer digits and the decimals.
struct Decimal {
    bool negativo = false;
    QString enteros;
    QString decimales;
};

// Reads a number written in the run's notation: blanks around it, an optional sign, digits
// with optional grouping separators, an optional decimal separator and decimals. At least
// one digit. Nothing else.
std::optional<Decimal> LeoNumero(const QString& texto, const Separadores& s)
{
    const QString t = texto.trimmed();
    Decimal d;
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        d.negativo = t[i] == u'-';
        ++i;
    }
    bool enDecimales = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (esDigito(c))
            (enDecimales ? d.decimales : d.enteros).append(c);
        else if (c == s.decimal && !enDecimales)
            enDecimales = true;
        else if (c == s.miles && !enDecimales)
            continue;
        else
            return std::nullopt;
    }
    if (d.enteros.isEmpty() && d.decimales.isEmpty())
        return std::nullopt;
    return d;
}

// The number with exactly `decimales` decimals, rounded half away from zero on its decimal
// digits (never through binary floating point), at least one integer digit, no grouping.
QString EscriboNumero(Decimal d, int decimales, QChar separador)
{
    bool subir = false;
    if (d.decimales.size() > decimales) {
        subir = d.decimales[decimales] >= u'5';
        d.decimales.truncate(decimales);
    }
    d.decimales = d.decimales.leftJustified(decimales, u'0');
    QString digitos = d.enteros + d.decimales;
    if (subir) {
        int i = int(digitos.size()) - 1;
        for (; i >= 0; --i) {
            if (digitos[i] == u'9') {
                digitos[i] = u'0';
            } else {
                digitos[i] = QChar(digitos[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digitos.prepend(u'1');
    }
    QString entera = digitos.left(digitos.size() - decimales);
    const QString fraccion = digitos.right(decimales);
    while (entera.size() > 1 && entera[0] == u'0')
        entera.remove(0, 1);
    if (entera.isEmpty())
        entera = QStringLiteral("0");
    const bool cero = std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c == u'0'; });
    QString r = (d.negativo && !cero) ? QStringLiteral("-") : QString();
    r += entera;
    if (decimales > 0)
        r += separador + fraccion;
    return r;
}

QString Mayusculas(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        const QChar m = c.toUpper();
        if (m != c && RepresentableEnWindows1252(QString(m)))
            c = m;
    }
    return r;
}

enum class Clase { Texto, Importe };

// An amount field's shape (see the header) checked on every change the line edit makes
// itself, past the key filter: the middle button's paste, an input method's text. Such a
// change that leaves anything else is undone whole, as the key filter discards a key; the
// program's own setText is not checked (the line edit does not undo it).
class FormaImporte final : public QValidator {
public:
    FormaImporte(const Separadores& separadores, int decimales, QObject* parent)
        : QValidator(parent), separador_(separadores.decimal), decimales_(std::max(0, decimales))
    {
    }

    State validate(QString& texto, int&) const override
    {
        const int maxEnteros = kLargoImporte - decimales_ - 1;
        int enteros = 0;
        int decimales = 0;
        bool separador = false;
        for (QChar c : texto) {
            if (esDigito(c))
                ++(separador ? decimales : enteros);
            else if (c == separador_ && !separador)
                separador = true;
            else
                return Invalid;
        }
        return enteros <= maxEnteros && decimales <= decimales_ ? Acceptable : Invalid;
    }

private:
    QChar separador_;
    int decimales_;
};

// The behaviours of one field, installed as its event filter and owned by it.
class ComportamientoCampo final : public QObject {
public:
    ComportamientoCampo(QLineEdit* campo, Clase clase, Separadores separadores, int decimales,
                        std::function<void()> alSalir)
        : QObject(campo),
          campo_(campo),
          clase_(clase),
          separadores_(separadores),
          decimales_(decimales),
          alSalir_(std::move(alSalir))
    {
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != campo_)
            return false;
        switch (evento->type()) {
        case QEvent::FocusIn:
            return alEntrar(static_cast<QFocusEvent*>(evento));
        case QEvent::FocusOut:
            return alSalir(static_cast<QFocusEvent*>(evento));
        case QEvent::KeyPress:
            return clase_ == Clase::Importe &&
                   FiltroImporte(campo_, static_cast<QKeyEvent*>(evento), decimales_,
                                 separadores_);
        default:
            return false;
        }
    }

private:
    // The field handles the event first, so that its own selection rules come before ours.
    bool alEntrar(QFocusEvent* e)
    {
        static_cast<QObject*>(campo_)->event(e);
        if (CambioDeVentana(e->reason()))
            return true;
        FormateaCampo(campo_);
        // A click places the caret after the focus has arrived: select again once it has.
        if (e->reason() == Qt::MouseFocusReason) {
            QPointer<QLineEdit> campo = campo_;
            QTimer::singleShot(0, campo_, [campo] {
                if (campo && campo->hasFocus())
                    FormateaCampo(campo);
            });
        }
        return true;
    }

    bool alSalir(QFocusEvent* e)
    {
        static_cast<QObject*>(campo_)->event(e);
        if (CambioDeVentana(e->reason()))
            return true;
        if (clase_ == Clase::Importe)
            NormalizoCampo(campo_, QString::number(decimales_), 1, separadores_);
        else
            NormalizoCampo(campo_, QString(), 2, separadores_);
        if (alSalir_)
            alSalir_();
        return true;
    }

    QLineEdit* campo_;
    Clase clase_;
    Separadores separadores_;
    int decimales_;
    std::function<void()> alSalir_;
};

}  // namespace

Separadores SeparadoresDe(const ContextoEjecucion& contexto)
{
    return {contexto.SeparadorDecimal, contexto.SeparadorMiles};
}

ResultadoTecla FiltroImporte(const EstadoCampo& campo, QChar tecla, int decimales,
                             const Separadores& separadores, int largo)
{
    decimales = std::max(0, decimales);
    const int maxEnteros = largo - decimales - 1;
    const QChar sep = separadores.decimal;

    QString texto = campo.texto;
    const int n = int(texto.size());
    int cursor = std::clamp(campo.cursor, 0, n);
    const int inicio = std::clamp(campo.inicioSeleccion, 0, n);
    const int largoSel = std::clamp(campo.largoSeleccion, 0, n - inicio);

    auto resultado = [&](bool aceptada) { return ResultadoTecla{texto, cursor, aceptada}; };

    // Erasing the separator joins the decimals to the integer part: refused when that gives
    // more integer digits than the field holds.
    auto borro = [&](int desde, int cuantos) {
        QString nuevo = texto;
        nuevo.remove(desde, cuantos);
        if (texto.contains(sep) && !nuevo.contains(sep) && nuevo.size() > maxEnteros)
            return false;
        texto = nuevo;
        cursor = desde;
        return true;
    };

    if (tecla == QChar(kTeclaSuprimir)) {
        if (largoSel > 0)
            return resultado(borro(inicio, largoSel));
        if (cursor >= texto.size())
            return resultado(true);
        return resultado(borro(cursor, 1));
    }

    // A selection is never edited in part: any key clears the whole text first.
    if (largoSel > 0) {
        texto.clear();
        cursor = 0;
    }
    const int posicion = int(texto.indexOf(sep));

    if (esDigito(tecla)) {
        if (posicion >= 0 && texto.size() - posicion > decimales)
            return resultado(false);  // decimals complete, wherever the caret is
        if (posicion < 0 && texto.size() + 1 > maxEnteros)
            return resultado(false);
        if (posicion >= 0 && cursor <= posicion && posicion + 1 > maxEnteros)
            return resultado(false);  // a digit into a full integer part
        texto.insert(cursor, tecla);
        ++cursor;
        return resultado(true);
    }

    if (tecla == QChar(kTeclaRetroceso)) {
        if (cursor == 0)
            return resultado(true);
        return resultado(borro(cursor - 1, 1));
    }

    if (tecla == u',' || tecla == u'.' || tecla == separadores.miles || tecla == sep) {
        if (posicion >= 0)
            return resultado(false);
        if (texto.size() - cursor > decimales)
            return resultado(false);  // the digits after the caret would be too many decimals
        texto.insert(cursor, sep);
        ++cursor;
        return resultado(true);
    }

    return resultado(false);
}

QString NormalizoTexto(const QString& texto, const QString& decimales, int tipo,
                       const Separadores& separadores)
{
    if (tipo == 0 || tipo == 1) {
        int cuantos = 0;
        if (!EstaVacio(decimales) && EsNumerico(decimales) && decimales != QStringLiteral("0"))
            cuantos = decimales.toInt();
        Decimal cero;
        cero.enteros = QStringLiteral("0");
        const Decimal d = LeoNumero(texto, separadores).value_or(cero);
        return EscriboNumero(d, cuantos, separadores.decimal);
    }
    if (tipo == 2)
        return EstaVacio(texto) ? texto : Mayusculas(texto);
    return texto;
}

QString FormatoImporte(double valor, const Separadores& separadores, int decimales)
{
    // Nine decimals written by the library keep the value's decimal digits; the rounding to
    // `decimales` is then done on those digits.
    const Separadores punto{u'.', u','};
    const QString escrito = QString::number(valor, 'f', 9);
    const auto d = LeoNumero(escrito, punto);
    Decimal cero;
    cero.enteros = QStringLiteral("0");
    return EscriboNumero(d.value_or(cero), std::max(0, decimales), separadores.decimal);
}

// --- Widget layer -------------------------------------------------------------------------

void FormateaCampo(QLineEdit* campo)
{
    if (campo)
        campo->setSelection(0, int(campo->text().size()));
}

bool FiltroImporte(QLineEdit* campo, QKeyEvent* evento, int decimales,
                   const Separadores& separadores)
{
    const Qt::KeyboardModifiers mods = evento->modifiers();
    // Editing shortcuts would change the text around the filter.
    if (evento->matches(QKeySequence::Paste) || evento->matches(QKeySequence::Cut) ||
        evento->matches(QKeySequence::Undo) || evento->matches(QKeySequence::Redo) ||
        evento->matches(QKeySequence::DeleteEndOfLine) ||
        evento->matches(QKeySequence::DeleteStartOfWord) ||
        evento->matches(QKeySequence::DeleteEndOfWord) ||
        evento->matches(QKeySequence::DeleteCompleteLine))
        return true;
    if (evento->matches(QKeySequence::Copy) || evento->matches(QKeySequence::SelectAll))
        return false;
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return false;

    QChar tecla;
    switch (evento->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    case Qt::Key_Backspace:
        tecla = QChar(kTeclaRetroceso);
        break;
    case Qt::Key_Delete:
        tecla = QChar(kTeclaSuprimir);
        break;
    default:
        if (mods & Qt::ControlModifier)
            return true;  // Ctrl+letter: not an amount key
        if (evento->text().isEmpty() || evento->text().at(0).category() == QChar::Other_Control)
            return false;  // function keys, Insert, lone modifiers, control characters
        tecla = evento->text().at(0);
        break;
    }

    EstadoCampo estado;
    estado.texto = campo->text();
    estado.cursor = campo->cursorPosition();
    if (campo->hasSelectedText()) {
        estado.inicioSeleccion = campo->selectionStart();
        estado.largoSeleccion = int(campo->selectedText().size());
    }
    const int largo = campo->maxLength() > 0 && campo->maxLength() < 32767 ? campo->maxLength()
                                                                           : kLargoImporte;
    const ResultadoTecla r = FiltroImporte(estado, tecla, decimales, separadores, largo);
    if (r.texto != estado.texto) {
        campo->setText(r.texto);
        campo->setModified(true);
        Q_EMIT campo->textEdited(r.texto);
    }
    if (r.texto != estado.texto || r.aceptada)
        campo->setCursorPosition(r.cursor);
    return true;
}

void NormalizoCampo(QLineEdit* campo, const QString& decimales, int tipo,
                    const Separadores& separadores)
{
    if (!campo)
        return;
    const QString nuevo = NormalizoTexto(campo->text(), decimales, tipo, separadores);
    if (nuevo != campo->text())
        campo->setText(nuevo);
}

void ConfiguroCampoTexto(QLineEdit* campo, std::function<void()> alSalir)
{
    // A half of a character outside the basic plane is stored as "?": the field never keeps
    // one, so it holds exactly what will be stored.
    DescartoMediosCaracteres(campo);
    campo->installEventFilter(
        new ComportamientoCampo(campo, Clase::Texto, Separadores{}, 0, std::move(alSalir)));
}

void ConfiguroCampoImporte(QLineEdit* campo, const Separadores& separadores, int decimales,
                           std::function<void()> alSalir)
{
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    campo->setMaxLength(kLargoImporte);
    campo->setContextMenuPolicy(Qt::NoContextMenu);
    campo->setAcceptDrops(false);
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    campo->setValidator(new FormaImporte(separadores, decimales, campo));
    campo->setProperty(kPropiedadImporte, decimales);
    campo->installEventFilter(new ComportamientoCampo(campo, Clase::Importe, separadores,
                                                      decimales, std::move(alSalir)));
}

}  // namespace quelnor
