#pragma once

// The window program from start to end: the start sequence, its refusal or the splash
// screen that loads the main window, and the run until the main window ends it. main.cpp
// only makes the QApplication and calls this.

class QApplication;

namespace quelnor {

struct Rechazo;

// Shows a refusal of the start sequence through Interaccion.
void MuestroRechazo(const Rechazo& rechazo);

// Runs the program; returns the process's exit code (0 for a normal end or a finished
// compaction, 1 for a refused start, a refused load or a failed compaction).
int EjecutoPrograma(QApplication& app);

}  // namespace quelnor
