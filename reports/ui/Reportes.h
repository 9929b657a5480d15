#pragma once

// What the rest of the program calls in the reports folder. Each entry point runs a whole
// command: it shows its own messages and screens (modally) and returns when they close.
// The main window hides the period screen before calling and shows it again afterwards,
// whatever happened.
//
//   mLstPry  "Sujetos No Residentes"                              ListoSujetos
//   mLstEmi  "Retribuciones, Ganancias y Enriquecimientos pagados" ListoRetribuciones
//   mLstRel  "Colocaciones, Inversiones o Tenencias"              ListoColocaciones
//   mTbl     "Tablas"                                             AbroTablas
//   the import and the generation checks                          ListadoErrores
//   the import screen's print button                              ImprimoDisenio
//   the submission screen's summary form                          ImprimoFormulario4500
//
// The report header and the direct prints carry the application title: the main window
// sets it once at load with FijoTituloAplicacion.

#include "reports/core/Formulario4500.h"
#include "reports/core/Listados.h"

#include <QString>

class QWidget;

namespace quelnor {
struct Sesion;
}

namespace quelnor::reportes {

void FijoTituloAplicacion(const QString& titulo);
// The title set at load; the application's display name until then.
QString TituloAplicacion();

// The period listings: the active declaration's rows copied to their work table and shown
// in the listing screen; a message instead when the period has none.
void ListoSujetos(Sesion& sesion, QWidget* parent);
void ListoRetribuciones(Sesion& sesion, QWidget* parent);
void ListoColocaciones(Sesion& sesion, QWidget* parent);

// The error list TblErrores in the listing screen. `titulo` is the report's title, e.g.
// "Errores detectados en la generación"; the period and the informant's CUIT follow it.
// `pantalla` is the screen's caption: the import's (kTituloListadoErrores) unless given.
void ListadoErrores(Sesion& sesion, const QString& titulo, QWidget* parent,
                    const QString& pantalla = kTituloListadoErrores);

// The code tables screen frmTablas, captioned "Consulta de las tablas del sistema".
void AbroTablas(Sesion& sesion, QWidget* parent);

// Prints the import layout held in tmpImportacion; `texto` is the import screen's caption
// ("Importación Sujetos No Residentes"). The caller announces the print first with
// MensajeAdvertencia "Se va a proceder a imprimir el diseño de registro.".
void ImprimoDisenio(Sesion& sesion, const QString& texto, QWidget* parent);

// Prints the summary form F.4500 (reports/core/Formulario4500.h) on the default printer
// through the shared engine (when there is no printer, a PDF in the program folder named by
// NombreFormulario4500, and a message saying where; its path in *archivoPdf when given).
// Slots 0 to 40 are emptied before and after, and so is the selection; the destination goes
// back to 0. A failure is shown (MensajeError with the engine's last error number and text);
// returns the engine's status.
int ImprimoFormulario4500(Sesion& sesion, const DatosFormulario4500& datos, QWidget* parent,
                          QString* archivoPdf = nullptr);

}  // namespace quelnor::reportes
