#pragma once

// The keyboard and the typed data of the three entry screens (subjects, retributions,
// placements), in one place so that the three behave alike:
//
// - Enter in a field goes on to the next field, as Tab does (the screen's own moves on
//   leaving a field apply); on the last field that takes the focus it accepts. Ctrl+Intro
//   (Ctrl+Enter on the main keyboard or the keypad) accepts from any field.
// - CambiosEntrada tells whether the fields of an add or a modify hold other data than when
//   it started, and asks "¿Descarta los datos ingresados?" (No by default) before such data
//   are left: Cancelar, Escape, a close asked by the window system, another record chosen.
// - SigoSeleccion makes the grid's current record follow its selection, whatever changed
//   it: a screen reader or another assistive tool selects a row without making it current.
//
// Nothing here throws; boxes go through Interaccion.

#include "entry/ui/CamposEntrada.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QKeyEvent;
class QTableView;
class QWidget;

namespace quelnor {

// The key that accepts an entry from any field, as the guide and the tool tips name it.
inline const QString kAtajoAceptar = QStringLiteral("Ctrl+Intro");

// Whether the key press is Ctrl+Intro.
bool EsAtajoAceptar(const QKeyEvent* evento);

// Whether the key press is Enter alone (main keyboard or keypad, no Ctrl, Alt or Meta).
bool EsIntro(const QKeyEvent* evento);

enum class Intro {
    Siguiente,     // the focus went on to the next field
    Ultimo,        // the focus is on the last field that takes it: the caller accepts
    FueraDeCampo,  // the focus is on none of the fields: nothing done
};

// Enter pressed with the focus on one of `campos` (or inside one, as in a combo's editor),
// given in the order Tab follows: when a later field is shown, enabled and reached with Tab,
// the focus goes on as Tab takes it; otherwise it is the last field.
Intro AvanzoConIntro(const QList<QWidget*>& campos);

// What the entry controls of a screen hold, compared as they will be stored: a text in
// capitals, an amount as its number with its decimals (an empty amount is zero), a CUIT or a
// date as its digits, a combo as its entry. Controls outside the record (the grid's search
// box) do not count.
class CambiosEntrada {
public:
    explicit CambiosEntrada(QWidget* pantalla);

    // An add or a modify starts: what the fields hold now is the starting point.
    void Empiezo();
    // Whether the fields hold anything else now.
    bool HayCambios() const;
    // True when the entry may be left: nothing changed, or the user answers Yes to
    // "¿Descarta los datos ingresados?" (No is the default).
    bool PuedoDejar() const;

private:
    QStringList foto() const;

    QWidget* pantalla_;
    QStringList inicial_;
};

// Calls `alElegir(fila)` when the grid's selected row is not its current row (a selection
// made without moving the current row); the screen then makes that row current, or puts
// the selection back. Connected for as long as `receptor` lives.
void SigoSeleccion(QTableView* planilla, QObject* receptor, std::function<void(int fila)> alElegir);

// Selects the grid's current row again (the selection put back).
void SeleccionoActual(QTableView* planilla);

}  // namespace quelnor
