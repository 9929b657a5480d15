#include "entry/ui/CamposEntrada.h"

#include "comun/RutinasComunes.h"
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

// Whether a field's text has the shape of an amount being typed (see the header).
bool TieneForma(const QString& t, int decimales, int maxEnteros)
{
    const qsizetype coma = t.indexOf(QChar(kSeparadorDecimal));
    for (QChar c : t) {
        if (!esDigito(c) && c != QChar(kSeparadorDecimal) && c != QChar(kSeparadorMiles))
            return false;
    }
    if (coma >= 0 && (t.indexOf(QChar(kSeparadorDecimal), coma + 1) >= 0 ||
                      t.indexOf(QChar(kSeparadorMiles), coma) >= 0))
        return false;
    qsizetype marca = coma;
    if (marca < 0) {
        const qsizetype punto = t.lastIndexOf(QChar(kSeparadorMiles));
        if (punto >= 0 && t.size() - punto - 1 <= 2)
            marca = punto;
    }
    int enteros = 0;
    int fraccion = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (esDigito(t[i]))
            ++((marca >= 0 && i > marca) ? fraccion : enteros);
    }
    return enteros <= maxEnteros && fraccion <= std::max(0, decimales);
}

// A comma or a dot at `posicion` after a dot with fewer than three digits between them: the
// earlier dot was the decimal mark, so this one cannot follow it.
bool SigueAGrupoCorto(const QString& t, qsizetype posicion)
{
    if (posicion <= 0)
        return false;
    const qsizetype punto = t.lastIndexOf(QChar(kSeparadorMiles), posicion - 1);
    return punto >= 0 && posicion - punto - 1 < 3;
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
    FormaImporte(int decimales, QObject* parent)
        : QValidator(parent), decimales_(std::max(0, decimales))
    {
    }

    State validate(QString& texto, int&) const override
    {
        return TieneForma(texto, decimales_, kLargoImporte - decimales_ - 1) ? Acceptable
                                                                              : Invalid;
    }

private:
    int decimales_;
};

// The behaviours of one field, installed as its event filter and owned by it.
class ComportamientoCampo final : public QObject {
public:
    ComportamientoCampo(QLineEdit* campo, Clase clase, int decimales,
                        std::function<void()> alSalir)
        : QObject(campo),
          campo_(campo),
          clase_(clase),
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
                   FiltroImporte(campo_, static_cast<QKeyEvent*>(evento), decimales_);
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
            NormalizoCampo(campo_, QString::number(decimales_), 1);
        else
            NormalizoCampo(campo_, QString(), 2);
        if (alSalir_)
            alSalir_();
        return true;
    }

    QLineEdit* campo_;
    Clase clase_;
    int decimales_;
    std::function<void()> alSalir_;
};

}  // namespace

ResultadoTecla FiltroImporte(const EstadoCampo& campo, QChar tecla, int decimales, int largo)
{
    decimales = std::max(0, decimales);
    const int maxEnteros = largo - decimales - 1;

    QString texto = campo.texto;
    const int n = int(texto.size());
    int cursor = std::clamp(campo.cursor, 0, n);
    const int inicio = std::clamp(campo.inicioSeleccion, 0, n);
    const int largoSel = std::clamp(campo.largoSeleccion, 0, n - inicio);

    auto resultado = [&](bool aceptada) { return ResultadoTecla{texto, cursor, aceptada}; };

    // Erasing keeps the shape or does nothing (the decimal mark whose removal would join more
    // integer digits than the field holds stays).
    auto borro = [&](int desde, int cuantos) {
        QString nuevo = texto;
        nuevo.remove(desde, cuantos);
        if (!TieneForma(nuevo, decimales, maxEnteros))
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

    if (tecla == QChar(kTeclaRetroceso)) {
        if (cursor == 0)
            return resultado(true);
        return resultado(borro(cursor - 1, 1));
    }

    const bool marca = tecla == QChar(kSeparadorDecimal) || tecla == QChar(kSeparadorMiles);
    if (!esDigito(tecla) && !marca)
        return resultado(false);
    // With the comma and its decimals complete no digit goes in, wherever the caret is.
    const qsizetype coma = texto.indexOf(QChar(kSeparadorDecimal));
    if (esDigito(tecla) && coma >= 0 && texto.size() - coma - 1 >= decimales)
        return resultado(false);
    QString nuevo = texto;
    nuevo.insert(cursor, tecla);
    if (!TieneForma(nuevo, decimales, maxEnteros) || (marca && SigueAGrupoCorto(nuevo, cursor)))
        return resultado(false);
    texto = nuevo;
    ++cursor;
    return resultado(true);
}

QString NormalizoTexto(const QString& texto, const QString& decimales, int tipo)
{
    if (tipo == 0 || tipo == 1) {
        int cuantos = 0;
        if (!EstaVacio(decimales) && EsNumerico(decimales) && decimales != QStringLiteral("0"))
            cuantos = decimales.toInt();
        DigitosImporte cero;
        cero.enteros = QStringLiteral("0");
        return EscriboImporte(LeoImporte(texto).value_or(cero), cuantos);
    }
    if (tipo == 2)
        return EstaVacio(texto) ? texto : Mayusculas(texto);
    return texto;
}

double ValorCampoImporte(const QString& texto)
{
    const std::optional<DigitosImporte> d = LeoImporte(texto);
    return d ? ValorImporte(*d) : 0.0;
}

// --- Widget layer -------------------------------------------------------------------------

void FormateaCampo(QLineEdit* campo)
{
    if (campo)
        campo->setSelection(0, int(campo->text().size()));
}

bool FiltroImporte(QLineEdit* campo, QKeyEvent* evento, int decimales)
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
    const ResultadoTecla r = FiltroImporte(estado, tecla, decimales);
    if (r.texto != estado.texto) {
        campo->setText(r.texto);
        campo->setModified(true);
        Q_EMIT campo->textEdited(r.texto);
    }
    if (r.texto != estado.texto || r.aceptada)
        campo->setCursorPosition(r.cursor);
    return true;
}

void NormalizoCampo(QLineEdit* campo, const QString& decimales, int tipo)
{
    if (!campo)
        return;
    const QString nuevo = NormalizoTexto(campo->text(), decimales, tipo);
    if (nuevo != campo->text())
        campo->setText(nuevo);
}

void ConfiguroCampoTexto(QLineEdit* campo, std::function<void()> alSalir)
{
    // A half of a character outside the basic plane is stored as "?": the field never keeps
    // one, so it holds exactly what will be stored.
    DescartoMediosCaracteres(campo);
    campo->installEventFilter(
        new ComportamientoCampo(campo, Clase::Texto, 0, std::move(alSalir)));
}

void ConfiguroCampoImporte(QLineEdit* campo, int decimales, std::function<void()> alSalir)
{
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    campo->setMaxLength(kLargoCampoImporte);
    campo->setContextMenuPolicy(Qt::NoContextMenu);
    campo->setAcceptDrops(false);
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    campo->setValidator(new FormaImporte(decimales, campo));
    campo->setProperty(kPropiedadImporte, decimales);
    campo->installEventFilter(
        new ComportamientoCampo(campo, Clase::Importe, decimales, std::move(alSalir)));
}

}  // namespace quelnor
