#pragma once

// Small routines shared by every screen: the standard message boxes, showing, clearing and
// enabling controls, choosing a combo entry by code, the main window's status line, the
// icons of the picture buttons and the placing of a screen. They keep no state; boxes go
// through Interaccion so tests can answer them.

#include "comun/Interaccion.h"

#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quelnor {

struct ContextoEjecucion;
struct Sesion;

// Error icon, OK, title "ERROR"; the wait pointer is set back to normal first.
void MensajeError(const QString& texto, QWidget* padre = nullptr);
// Warning icon, OK, title "ADVERTENCIA".
void MensajeAdvertencia(const QString& texto, QWidget* padre = nullptr);
// Information icon, OK, title "ATENCION" for kind "A" and "INFORMACION" otherwise.
void MensajeInformacion(const QString& texto, const QString& tipo, QWidget* padre = nullptr);
// A Yes/No question; true for Yes.
bool Pregunto(const QString& titulo, const QString& texto, Icono icono, QWidget* padre = nullptr);
// A Yes/No question whose Yes deletes data: No is the default button, so Enter keeps the data.
bool PreguntoEliminacion(const QString& titulo, const QString& texto, Icono icono,
                         QWidget* padre = nullptr);

// Visibility and enabled state at once.
void MuestroControl(QWidget* control, bool mostrar);

// Entry controls of the screen (line edits, CUIT and date entries, check boxes, combos):
// LimpioFormulario empties them (combos lose their selection), HabilitoFormulario enables
// or disables them. Other controls are untouched, and so is a control marked with the
// property quelnorNoEsCampo (a grid's search box, which is not a field of the record).
void LimpioFormulario(QWidget* pantalla);
void HabilitoFormulario(QWidget* pantalla, bool habilitar);
// Those entry controls themselves, in the order they were created.
QList<QWidget*> CamposDe(QWidget* pantalla);

// Leaving an entry whose data were changed: "¿Descarta los datos ingresados?", titled with the
// screen's caption, with No as the default button (Enter keeps the data). True for Yes.
inline const QString kPreguntaDescarte = QStringLiteral("¿Descarta los datos ingresados?");
bool PreguntoDescarte(QWidget* pantalla);

// A line edit's length counts UTF-16 units, so cutting a text to it (typed, pasted, set or
// committed by an input method) can split a character outside the basic plane, such as an
// emoji, and leave half of it: a half no database text can hold. From this call on, such a
// half is dropped from the field as soon as it appears (the caret stays where it was, or at
// the end), so the field shows, checks and stores only whole characters.
void DescartoMediosCaracteres(QLineEdit* campo);

// Selects the first entry whose first `largo` characters, trimmed, equal the trimmed code;
// no selection when none does.
void PosicionoCombo(QComboBox* combo, const QString& codigo, int largo);

// The status line for a mode: 1, 3 and 9 "Aguarde un momento por favor ..."; any other the
// informant and the active period.
QString TextoEstado(const ContextoEjecucion& contexto, int modo);
// Writes the status line into the main window's first panel and sets the wait pointer for
// modes 1, 3 and 9, the normal pointer otherwise.
void EstadoBarra(Sesion& sesion, int modo);

// Picture buttons (QAbstractButton) of the screen: a button with a tool tip gets the icon of
// that key and loses its caption (but "Examinar" and "Crear carpeta"), and "Todos" becomes
// "Eliminar Todos"; a button without a tool tip is hidden. Each keeps its tool tip as its
// accessible name. A button with the property kPropiedadAtajo (the text of a key that runs
// it, "Ctrl+Intro") shows that key in its tool tip, "Aceptar (Ctrl+Intro)", and keeps the
// bare key, "Aceptar", for its icon and its accessible name.
inline constexpr const char* kPropiedadAtajo = "quelnorAtajo";
void ConfiguroBotones(QWidget* pantalla);

// A picture button named `nombre` whose tool tip (and caption until ConfiguroBotones gives
// it its icon) is `tip`. It is reached with Tab and run with Enter; a click does not take
// the focus away from the field being edited, so that field's leaving check never races
// the button.
QPushButton* BotonFigura(QWidget* padre, const QString& nombre, const QString& tip);

// Centres the screen horizontally on its parent (or the desktop), a little above the
// vertical centre, and shows it.
void CentroFormulario(QWidget* pantalla);

}  // namespace quelnor
