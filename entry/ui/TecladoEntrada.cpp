/*
 * Key tests for Enter and Ctrl+Intro, the Enter-as-Tab move through a screen's fields, the
 * snapshot comparison that tells whether an entry changed, and the link from the grid's selection
 * to its current row. The screen passes its fields in Tab order to AvanzoConIntro, calls Empiezo
 * when an add or modify starts and PuedoDejar before leaving it.
 */
#include "entry/ui/TecladoEntrada.h"

#include "comun/RutinasComunes.h"
#include "entry/ui/CampoDigitos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace quelnor {

namespace {

// Shift counts here, so Ctrl+Shift+Enter does not accept; EsIntro leaves Shift out, so Shift+Enter
// still counts as Enter alone.
constexpr Qt::KeyboardModifiers kOtrasTeclas =
    Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

bool EsEnter(const QKeyEvent* evento)
{
    return evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
}

// A field that Tab would stop at.
bool TomaElFoco(const QWidget* campo)
{
    // Visibility is judged against the field's window, so a field the screen hid is skipped
    // whether or not the window itself is on screen.
    return campo->isVisibleTo(campo->window()) && campo->isEnabled() &&
           (campo->focusPolicy() & Qt::TabFocus);
}

}  // namespace

bool EsAtajoAceptar(const QKeyEvent* evento)
{
    return EsEnter(evento) && (evento->modifiers() & Qt::ControlModifier) &&
           !(evento->modifiers() & kOtrasTeclas);
}

bool EsIntro(const QKeyEvent* evento)
{
    return EsEnter(evento) &&
           !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

Intro AvanzoConIntro(const QList<QWidget*>& campos)
{
    QWidget* foco = QApplication::focusWidget();
    if (!foco)
        return Intro::FueraDeCampo;
    qsizetype actual = -1;
    // The first field that is the focus or contains it, as a combo contains its line edit, is the
    // current one.
    for (qsizetype i = 0; i < campos.size() && actual < 0; ++i) {
        if (campos[i] == foco || campos[i]->isAncestorOf(foco))
            actual = i;
    }
    if (actual < 0)
        return Intro::FueraDeCampo;
    bool hayOtro = false;
    // Only later fields are tried: with fields A, B, C and C disabled, Enter on B finds none and
    // returns Ultimo.
    for (qsizetype i = actual + 1; i < campos.size() && !hayOtro; ++i)
        hayOtro = TomaElFoco(campos[i]);
    if (!hayOtro)
        return Intro::Ultimo;
    // The field is left as Tab leaves it: its own steps on leaving (capitals, a date or a
    // CUIT checked, a focus moved on) run as they do for Tab.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(foco, &tab);
    return Intro::Siguiente;
}

// ---------------------------------------------------------------------------------------------

CambiosEntrada::CambiosEntrada(QWidget* pantalla) : pantalla_(pantalla) {}

QStringList CambiosEntrada::foto() const
{
    QStringList valores;
    // One string per control of CamposDe, in its order, since the snapshots are compared as lists;
    // an amount field's decimals come from its kPropiedadImporte property.
    for (QWidget* w : CamposDe(pantalla_)) {
        if (auto* digitos = qobject_cast<CampoDigitos*>(w)) {
            valores << digitos->digitos();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            valores << combo->currentText();
        } else if (auto* marca = qobject_cast<QCheckBox*>(w)) {
            valores << QString::number(int(marca->checkState()));
        } else if (auto* texto = qobject_cast<QLineEdit*>(w)) {
            const QVariant decimales = texto->property(kPropiedadImporte);
            valores << (decimales.isValid()
                            ? NormalizoTexto(texto->text(), QString::number(decimales.toInt()), 1)
                            : NormalizoTexto(texto->text(), QString(), 2));
        } else {
            // Any other control gives its "text" property, an empty string when it has none.
            valores << w->property("text").toString();
        }
    }
    return valores;
}

// Before the first Empiezo the starting list is empty, so a screen with fields counts as changed.
void CambiosEntrada::Empiezo() { inicial_ = foto(); }

bool CambiosEntrada::HayCambios() const { return foto() != inicial_; }

bool CambiosEntrada::PuedoDejar() const
{
    return !HayCambios() || PreguntoDescarte(pantalla_);
}

// ---------------------------------------------------------------------------------------------

void SigoSeleccion(QTableView* planilla, QObject* receptor, std::function<void(int)> alElegir)
{
    QItemSelectionModel* seleccion = planilla->selectionModel();
    QObject::connect(
        seleccion, &QItemSelectionModel::selectionChanged, receptor,
        [planilla, seleccion, alElegir = std::move(alElegir)] {
            // Only a single selected row that is not already current is passed on, so ordinary
            // moves of the current row, which select it too, never call alElegir.
            const QModelIndexList filas = seleccion->selectedRows();
            if (filas.size() != 1)
                return;
            const int fila = filas.front().row();
            const QModelIndex actual = planilla->currentIndex();
            if (actual.isValid() && actual.row() == fila)
                return;
            alElegir(fila);
        });
}

void SeleccionoActual(QTableView* planilla)
{
    // The selectionChanged this raises is ignored by SigoSeleccion, because the selected row is
    // then the current row.
    const QModelIndex actual = planilla->currentIndex();
    if (actual.isValid())
        planilla->selectionModel()->select(
            actual, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        planilla->selectionModel()->clearSelection();
}

}  // namespace quelnor
