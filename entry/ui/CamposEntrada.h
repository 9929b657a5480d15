#pragma once

// Behaviours shared by the fields of the entry screens:
//   FormateaCampo   the whole text is selected when a field gets the focus;
//   FiltroImporte   an amount field takes only the keys that can form an amount;
//   NormalizoCampo  a field is normalised when it loses the focus (amounts to a fixed number
//                   of decimals, texts to capitals).
// Each comes in two layers: a pure routine over a text and its selection (what a key or the
// leaving does, given the run's separators), and the wiring that applies it to a QLineEdit.
// The screens use ConfiguroCampoTexto / ConfiguroCampoImporte, which install all three.
//
// Amount fields keep this shape at every moment: digits, at most one decimal separator, at
// most `largo - decimales - 1` integer digits (13 in a 16-character field with 2 decimals)
// and at most `decimales` decimals; no sign. A key that would break it is discarded silently.

#include <QChar>
#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;

namespace quelnor {

struct ContextoEjecucion;

// The run's number notation: one of them is "," and the other ".".
struct Separadores {
    QChar decimal = u'.';
    QChar miles = u',';
};
Separadores SeparadoresDe(const ContextoEjecucion& contexto);

// Maximum length of an amount field: 13 integer digits, the separator and 2 decimals.
inline constexpr int kLargoImporte = 16;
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
// kTeclaSuprimir. Rules, in order:
//  1. A selection clears the whole text first, whatever the key (Delete excepted: it
//     removes just the selection).
//  2. A digit goes in at the caret unless it would give more than `decimales` decimals
//     (any digit once the decimals are complete, wherever the caret is) or more integer
//     digits than the field allows.
//  3. "," and "." both act as the decimal key and insert `separadores.decimal`; refused
//     when the text has the separator already or more than `decimales` digits would follow.
//  4. Backspace and Delete erase one character, except the separator when removing it would
//     join more integer digits than the field allows.
//  5. Every other key, "-" included, is discarded.
ResultadoTecla FiltroImporte(const EstadoCampo& campo, QChar tecla, int decimales,
                             const Separadores& separadores, int largo = kLargoImporte);

// The normalised text of a field that is left. `tipo` 1 (or 0): an amount, written with
// exactly the number of decimals in `decimales` (when that is digits only and not "0";
// otherwise none), rounded half away from zero, at least one integer digit, no grouping,
// `separadores.decimal` as separator; a blank text or one that is not a number in the run's
// notation becomes 0. `tipo` 2: a text that is not blank becomes capitals, character for
// character (nothing trimmed, the length kept; a letter whose capital cannot be written in
// the Windows-1252 files keeps its form). Any other `tipo` leaves the text as it is.
QString NormalizoTexto(const QString& texto, const QString& decimales, int tipo,
                       const Separadores& separadores);

// An amount read from the database written as the fields show it ("#0.00" with 2 decimals).
QString FormatoImporte(double valor, const Separadores& separadores,
                       int decimales = kDecimalesImporte);

// --- Widget layer -------------------------------------------------------------------------

// Selects the field's whole text.
void FormateaCampo(QLineEdit* campo);

// Applies FiltroImporte to a key press on the field. Returns true when the event was
// handled (the field changed or the key was discarded) and must not reach the field; false
// for keys that are not typing (caret movement, Tab, Enter, Escape, copy, select all).
// Paste, cut, undo and the other editing shortcuts are discarded: an amount is typed.
bool FiltroImporte(QLineEdit* campo, QKeyEvent* evento, int decimales,
                   const Separadores& separadores);

// Replaces the field's text with NormalizoTexto of it.
void NormalizoCampo(QLineEdit* campo, const QString& decimales, int tipo,
                    const Separadores& separadores);

// A text field: FormateaCampo on focus, NormalizoCampo kind 2 on leaving, then `alSalir`
// (the screen's own step, such as moving the focus on); half of a character outside the
// basic plane, left by a cut to the field's length, is dropped at once. Focus that moves to
// another window (a message box, a menu) is not leaving.
void ConfiguroCampoTexto(QLineEdit* campo, std::function<void()> alSalir = {});

// The property that marks an amount field, holding its number of decimals.
inline constexpr const char* kPropiedadImporte = "quelnorImporte";

// An amount field (marked with kPropiedadImporte): right-aligned, at most kLargoImporte characters, FormateaCampo on focus,
// FiltroImporte on every key, NormalizoCampo kind 1 with `decimales` on leaving, then
// `alSalir`. No context menu (its paste would bypass the key filter). Text that arrives
// without keys (the middle button's paste, an input method) is taken only when the whole
// text keeps the shape above; otherwise the field keeps what it had.
void ConfiguroCampoImporte(QLineEdit* campo, const Separadores& separadores,
                           int decimales = kDecimalesImporte, std::function<void()> alSalir = {});

}  // namespace quelnor
