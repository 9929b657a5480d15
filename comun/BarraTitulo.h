#pragma once

// The window frame of the program's fixed dialogs (the entry screens, the import screen and
// the generation screens): a title bar only, without a control box, minimise or maximise
// button, as every window manager that reads the frame hints shows it. Some window
// managers (openbox among them) keep a minimise button on every dialog whatever it asks;
// minimising a modal dialog there takes its owner with it and leaves nothing on the screen
// to come back to, so a dialog prepared here comes back by itself when it is minimised.
// Closing from the window manager reaches the dialog's reject(), which keeps its Salir /
// Escape behaviour.
//
// Ownership: the helper object that watches the dialog is its child. Error contract: none.

class QWidget;

namespace quelnor {

// Gives `pantalla` (a top-level dialog) a title bar only and brings it back whenever the
// window system minimises it. Call it before the dialog is first shown.
void SoloBarraTitulo(QWidget* pantalla);

}  // namespace quelnor
