/*
 * Shared screen routines. Message boxes and questions go through Interaccion::actual(), and a
 * static flag tracks the wait cursor. Other routines walk a screen's entry controls to clear,
 * enable or list them, position combos by code, build the status-bar text, give buttons their
 * icons and centre windows. forEachEntry decides which child widgets count as fields, and
 * LimpioFormulario, HabilitoFormulario and CamposDe all use it. MensajeError and the question
 * routines restore the normal cursor before showing their box, so a busy cursor set by EstadoBarra
 * does not stay over the dialog.
 */
#include "comun/RutinasComunes.h"

#include "comun/Iconos.h"
#include "comun/Sesion.h"
#include "base/ContextoEjecucion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace quelnor {

namespace {

bool& waitCursorOn()
{
    // The flag records whether this code set the override cursor. Qt stacks override cursors, so
    // the flag keeps repeated waitCursor calls from pushing more than one, and stops normalCursor
    // from restoring one it did not set.
    static bool on = false;
    return on;
}

void normalCursor()
{
    if (waitCursorOn()) {
        QApplication::restoreOverrideCursor();
        waitCursorOn() = false;
    }
}

void waitCursor()
{
    if (!waitCursorOn()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursorOn() = true;
    }
}

// Entry controls in the order they were created.
template <typename F>
void forEachEntry(QWidget* pantalla, F&& f)
{
    for (QWidget* w : pantalla->findChildren<QWidget*>()) {
        // The line edit inside a combo box belongs to the combo.
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        // A control that is not a field of the record (a grid's search box) is left alone.
        if (w->property("quelnorNoEsCampo").toBool())
            continue;
        // A widget with the quelnorEntrada property counts as an entry too, whatever its class.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QComboBox*>(w) || w->property("quelnorEntrada").toBool())
            f(w);
    }
}

}  // namespace

void MensajeError(const QString& texto, QWidget* padre)
{
    normalCursor();
    Interaccion::actual().mensaje(padre, QStringLiteral("ERROR"), texto, Icono::Error,
                                  Botones::Aceptar);
}

void MensajeAdvertencia(const QString& texto, QWidget* padre)
{
    Interaccion::actual().mensaje(padre, QStringLiteral("ADVERTENCIA"), texto, Icono::Advertencia,
                                  Botones::Aceptar);
}

void MensajeInformacion(const QString& texto, const QString& tipo, QWidget* padre)
{
    // Type "A" titles the box ATENCION; any other type gives INFORMACION.
    const QString titulo = tipo == QStringLiteral("A") ? QStringLiteral("ATENCION")
                                                       : QStringLiteral("INFORMACION");
    Interaccion::actual().mensaje(padre, titulo, texto, Icono::Informacion, Botones::Aceptar);
}

bool Pregunto(const QString& titulo, const QString& texto, Icono icono, QWidget* padre)
{
    normalCursor();
    return Interaccion::actual().mensaje(padre, titulo, texto, icono, Botones::SiNo) ==
           Respuesta::Si;
}

bool PreguntoEliminacion(const QString& titulo, const QString& texto, Icono icono, QWidget* padre)
{
    normalCursor();
    return Interaccion::actual().mensaje(padre, titulo, texto, icono,
                                         Botones::SiNoPorDefectoNo) == Respuesta::Si;
}

void MuestroControl(QWidget* control, bool mostrar)
{
    if (!control)
        return;
    control->setVisible(mostrar);
    control->setEnabled(mostrar);
}

void LimpioFormulario(QWidget* pantalla)
{
    forEachEntry(pantalla, [](QWidget* w) {
        // Line edits are emptied, check boxes cleared and combos left with no selection (index
        // -1). Any other entry gets an empty "text" property.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->clear();
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            check->setChecked(false);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(-1);
        else
            w->setProperty("text", QString());
    });
}

void HabilitoFormulario(QWidget* pantalla, bool habilitar)
{
    forEachEntry(pantalla, [habilitar](QWidget* w) { w->setEnabled(habilitar); });
}

QList<QWidget*> CamposDe(QWidget* pantalla)
{
    QList<QWidget*> campos;
    forEachEntry(pantalla, [&campos](QWidget* w) { campos.append(w); });
    return campos;
}

bool PreguntoDescarte(QWidget* pantalla)
{
    // The screen's window title becomes the box's title (empty for a null screen), and No is the
    // default button.
    return PreguntoEliminacion(pantalla ? pantalla->windowTitle() : QString(), kPreguntaDescarte,
                               Icono::Pregunta, pantalla);
}

void PosicionoCombo(QComboBox* combo, const QString& codigo, int largo)
{
    const QString code = codigo.trimmed();
    for (int i = 0; i < combo->count(); ++i) {
        // Only the first `largo` characters of each item, trimmed, are compared: with largo 2, the
        // code " AR " matches an item "AR  Argentina". When nothing matches, no item is left
        // selected.
        if (combo->itemText(i).left(largo).trimmed() == code) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

QString TextoEstado(const ContextoEjecucion& contexto, int modo)
{
    // Modes 1, 3 and 9 are the busy modes, here and in EstadoBarra, where they also set the wait
    // cursor.
    if (modo == 1 || modo == 3 || modo == 9)
        return QStringLiteral("Aguarde un momento por favor ...");
    return QStringLiteral("INFORMANTE ACTIVO: ") + FormatoCuit(contexto.CuitContribuyente) +
           u' ' + contexto.NombreContribuyente.left(25) + QStringLiteral(" / PERIODO : ") +
           FormatoPeriodo(contexto.PeriodoActivo);
}

void EstadoBarra(Sesion& sesion, int modo)
{
    if (sesion.panelEstado) {
        sesion.panelEstado->setText(TextoEstado(sesion.contexto, modo));
        // repaint() paints at once rather than on the next pass of the event loop, so the text
        // shows even when a long task follows without returning to the loop.
        sesion.panelEstado->repaint();
    }
    if (modo == 1 || modo == 3 || modo == 9)
        waitCursor();
    else
        normalCursor();
}

void ConfiguroBotones(QWidget* pantalla)
{
    for (QAbstractButton* b : pantalla->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) || b->inherits("QRadioButton"))
            continue;
        if (b->objectName().startsWith(QStringLiteral("qt_")))
            continue;  // Qt's own buttons inside compound widgets
        QString tip = b->toolTip();
        const QString atajo = b->property(kPropiedadAtajo).toString();
        const QString conAtajo =
            atajo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(atajo);
        // A button configured before carries a suffix such as " (F10)". With atajo "F10", "Aceptar
        // (F10)" goes back to "Aceptar", so a second pass does not add the suffix twice and the
        // key still finds its icon.
        if (!conAtajo.isEmpty() && tip.endsWith(conAtajo))
            tip.chop(conAtajo.size());  // configured before: the key without the shortcut
        if (tip.isEmpty()) {
            b->hide();
            continue;
        }
        QIcon icon = Iconos::icono(tip);
        // When the tool tip is not an icon key, the "tag" property is tried as one.
        if (icon.isNull() && !b->property("tag").toString().isEmpty())
            icon = Iconos::icono(b->property("tag").toString());
        if (!icon.isNull()) {
            b->setIcon(icon);
            // These two buttons keep their caption beside the icon; other buttons with an icon
            // show the picture alone.
            if (tip != QStringLiteral("Examinar") && tip != QStringLiteral("Crear carpeta"))
                b->setText(QString());
        }
        if (tip == QStringLiteral("Todos"))
            tip = QStringLiteral("Eliminar Todos");
        b->setToolTip(tip + conAtajo);
        b->setAccessibleName(tip);
    }
}

void DescartoMediosCaracteres(QLineEdit* campo)
{
    QObject::connect(campo, &QLineEdit::textChanged, campo, [campo](const QString& texto) {
        QString entero;
        entero.reserve(texto.size());
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
                entero += c;
                entero += texto.at(++i);
            } else if (!c.isSurrogate()) {
                entero += c;
            }
        }
        // Surrogate pairs are kept whole and lone halves dropped. setText fires textChanged again,
        // but the sizes then match, so the handler stops there. For example, "a", a lone high
        // surrogate, then "b" with the cursor at 3 becomes "ab" with the cursor at 2.
        if (entero.size() != texto.size()) {
            const int cursor = campo->cursorPosition();
            campo->setText(entero);
            campo->setCursorPosition(std::min(cursor, int(entero.size())));
        }
    });
}

QPushButton* BotonFigura(QWidget* padre, const QString& nombre, const QString& tip)
{
    // The caption starts as the tool tip; ConfiguroBotones later clears it when the tip names a
    // known icon.
    auto* b = new QPushButton(tip, padre);
    b->setObjectName(nombre);
    b->setToolTip(tip);
    b->setAutoDefault(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void CentroFormulario(QWidget* pantalla)
{
    // A child widget is placed in its parent's coordinates; a window (a dialog with an
    // owner, or a top-level screen) on the desktop, over the screen it is on.
    QRect area;
    QWidget* parent = pantalla->parentWidget();
    if (parent && !pantalla->isWindow())
        area = parent->rect();
    else if (QScreen* screen = pantalla->screen())
        area = screen->availableGeometry();
    const QSize size = pantalla->frameGeometry().size();
    // A third of an inch above centre.
    const int lift = pantalla->logicalDpiY() / 3;
    const int x = area.x() + (area.width() - size.width()) / 2;
    // For example, with an area of 1920×1040 at the origin, a frame of 800×600 and 96 dpi: lift is
    // 32, x = 560 and y = 220 − 32 = 188. A window taller than the area is placed at the area's
    // top edge.
    const int y = area.y() + std::max(0, (area.height() - size.height()) / 2 - lift);
    pantalla->move(x, y);
    pantalla->show();
}

}  // namespace quelnor
