#pragma once

// Behaviours shared by the fields of the entry screens:
//   FormateaCampo   the whole text is selected when a field gets the focus;
//   FiltroImporte   an amount field takes only the keys that can form an amount;
//   NormalizoCampo  a field is normalised when it loses the focus (amounts to a fixed number
//                   of decimals, texts to capitals).
// Each comes in two layers: a pure routine over a text and its selection (what a key or the
// leaving does), and the wiring that applies it to a QLineEdit. The screens use
// ConfiguroCampoTexto / ConfiguroCampoImporte, which install all three.
//
// Amounts are typed and shown in one notation whatever the system's locale (base/Importes.h):
// "1.234,56". A field keeps this shape at every moment: digits, grouping dots, at most one
// decimal comma, at most `largo - decimales - 1` integer digits (13 in a field of 16 digits
// and marks with 2 decimals) and at most `decimales` decimals; no sign. Without a comma, a
// last dot followed by at most two digits is the decimal mark (the numeric keypad's key), so
// "12.5" is twelve and a half while "1.234" is one thousand two hundred and thirty-four. A key
// that would break the shape is discarded silently; leaving the field writes the amount
// grouped, with its decimals: "1.234,56".

#include "base/Importes.h"

#include <QChar>
#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;

namespace quelnor {

// Digits and decimal mark of an amount field: 13 integer digits, the separator and 2
// decimals; the grouping dots come on top (kLargoCampoImporte characters in all).
inline constexpr int kLargoImporte = 16;
inline constexpr int kLargoCampoImporte = kLargoImporte + 4;
inline constexpr int kDecimalesImporte = 2;
// The widest amount a field takes (13 integer digits and two decimals): grids size their
// amount columns for it.
inline constexpr double kImporteMayor = 9999999999999.99;

// Character codes of the two erasing keys as FiltroImporte receives them.
inline constexpr char16_t kTeclaRetroceso = 0x08;  // Backspace
inline constexpr char16_t kTeclaSuprimir = 0x7F;   // Delete (Supr)

// A text box's text, caret and selection (inicioSeleccion, largoSeleccion; length 0 = none).
struct EstadoCampo {
    QString texto;
    int cursor = 0;
    int inicioSeleccion = 0;
    int largoSeleccion = 0;
};

struct ResultadoTecla {
    QString texto;        // the text after the key
    int cursor = 0;       // the caret after the key
    bool aceptada = false;  // whether the key itself was let through
};

// What one key does to an amount field. `tecla` is the typed character, kTeclaRetroceso or
// kTeclaSuprimir. `largo` counts digits and decimal mark, not the grouping dots. Rules:
//  1. A selection clears the whole text first, whatever the key (Delete excepted: it
//     removes just the selection).
//  2. A digit, "," or "." goes in at the caret when the text keeps the shape above: no more
//     than `decimales` decimals (no digit once the decimals are complete, wherever the caret
//     is), no more integer digits than the field allows, one comma at most and no dot after
//     it.
//  3. A comma or a dot right after a group of fewer than three digits that follows a dot is
//     refused: after "12.5" (twelve and a half) neither a "," nor another "." goes in.
//  4. Backspace and Delete erase one character unless the text would lose the shape (the
//     decimal mark whose removal joins more integer digits than the field holds).
//  5. Every other key, "-" included, is discarded.
ResultadoTecla FiltroImporte(const EstadoCampo& campo, QChar tecla, int decimales,
                             int largo = kLargoImporte);

// The normalised text of a field that is left. `tipo` 1 (or 0): an amount, written with
// exactly the number of decimals in `decimales` (when that is digits only and not "0";
// otherwise none), rounded half away from zero, at least one integer digit, grouped
// ("1.234,56"); a blank text or one that is not an amount becomes 0. `tipo` 2: a text that
// is not blank becomes capitals, character for character (nothing trimmed, the length kept;
// a letter whose capital cannot be written in the Windows-1252 files keeps its form). Any
// other `tipo` leaves the text as it is.
QString NormalizoTexto(const QString& texto, const QString& decimales, int tipo);

// An amount field's text as the number stored: rounded to two decimals; 0 when it is not an
// amount.
double ValorCampoImporte(const QString& texto);

// --- Widget layer -------------------------------------------------------------------------

// Selects the field's whole text.
void FormateaCampo(QLineEdit* campo);

// Applies FiltroImporte to a key press on the field. Returns true when the event was
// handled (the field changed or the key was discarded) and must not reach the field; false
// for keys that are not typing (caret movement, Tab, Enter, Escape, copy, select all).
// Paste, cut, undo and the other editing shortcuts are discarded: an amount is typed.
bool FiltroImporte(QLineEdit* campo, QKeyEvent* evento, int decimales);

// Replaces the field's text with NormalizoTexto of it.
void NormalizoCampo(QLineEdit* campo, const QString& decimales, int tipo);

// A text field: FormateaCampo on focus, NormalizoCampo kind 2 on leaving, then `alSalir`
// (the screen's own step, such as moving the focus on); half of a character outside the
// basic plane, left by a cut to the field's length, is dropped at once. Focus that moves to
// another window (a message box, a menu) is not leaving.
void ConfiguroCampoTexto(QLineEdit* campo, std::function<void()> alSalir = {});

// The property that marks an amount field, holding its number of decimals.
inline constexpr const char* kPropiedadImporte = "quelnorImporte";

// An amount field (marked with kPropiedadImporte): right-aligned, at most kLargoCampoImporte
// characters, FormateaCampo on focus,
// FiltroImporte on every key, NormalizoCampo kind 1 with `decimales` on leaving, then
// `alSalir`. No context menu (its paste would bypass the key filter). Text that arrives
// without keys (the middle button's paste, an input method) is taken only when the whole
// text keeps the shape above; otherwise the field keeps what it had.
void ConfiguroCampoImporte(QLineEdit* campo, int decimales = kDecimalesImporte,
                           std::function<void()> alSalir = {});

}  // namespace quelnor
