#pragma once

// The window program's fixed texts (application title, version line, the about and
// help-desk boxes, with the help desk's settings) and the preparation of the Qt application: the program's
// Spanish locale and Spanish texts for Qt's own buttons and dialogs, whatever the session's
// language.
//
// Error contract: nothing here fails loudly; a missing translation leaves Qt's English texts
// and is reported by the return value only.

#include "base/Version.h"
#include "comun/PreparoAplicacion.h"
#include "reports/core/Listados.h"

#include <QString>

class QApplication;
class QCoreApplication;

namespace quelnor {

// The maker's name followed by the regime's title, in capitals: the splash screen shows it,
// it opens the main window's caption and heads every listing (the batch command's too).
inline const QString kTituloAplicacion = reportes::kTituloSistema;
// The short title of the regime, the heading of the splash screen.
inline const QString kTituloCorto = QStringLiteral("SUJETOS NO RESIDENTES");
inline const QString kNombreSistema = QStringLiteral("Sujetos No Residentes");
inline const QString kBannerBeta = QStringLiteral("*** VERSION BETA ***");

inline const QString kTituloAcercaDe = QStringLiteral("Acerca de ") + kNombreSistema;
inline const QString kTituloMesaAyuda = QStringLiteral("Mesa de Ayuda de ") + kNombreSistema;
inline const QString kTelefonoMesaAyuda = QStringLiteral("0800-222-5287 (opción 3)");
inline const QString kCorreoMesaAyuda = QStringLiteral("mesadeayuda@kavrel.gob.ar");
inline const QString kDireccionDesarrollo =
    QStringLiteral("Dirección de Sistemas y Telecomunicaciones");
inline const QString kDepartamentoDesarrollo =
    QStringLiteral("Departamento Desarrollo de Aplicaciones Tributarias");

inline const QString kTituloConfirmacion = QStringLiteral("Confirmación");
inline const QString kEstadoCompactando = QStringLiteral("Compactando base de datos ...");
inline const QString kEstadoCompactado = QStringLiteral("La compactación ha finalizado ...");
inline const QString kEstadoVerificando = QStringLiteral("Verificando base de datos ...");

// The lines of a box, as the boxes of the program join them.
QString UnoLineas(const QStringList& lineas);

// The compaction's question.
QString TextoConfirmacionCompactar();

// The help desk and the office that makes the program, as the help-desk and about boxes
// name them: settings of the group [MesaAyuda] of Quelnor.ini (Nombre, Telefono, Horario,
// Correo, Direccion, Departamento); an entry that is missing or empty keeps its default,
// the k… value above. A missing or unreadable file gives every default.
struct MesaAyuda {
    QString nombre = QStringLiteral("Mesa de Ayuda Kavrel");
    QString telefono = kTelefonoMesaAyuda;
    QString horario = QStringLiteral("de lunes a viernes, de 08:00 a 19:00");
    QString correo = kCorreoMesaAyuda;
    QString direccion = kDireccionDesarrollo;
    QString departamento = kDepartamentoDesarrollo;
};
MesaAyuda LeoMesaAyuda(const QString& carpetaPrograma);

// The about box: the title and version; the build date of the executable (its modification
// date, dd/MM/yyyy) and an empty line, only when that file exists; then who made it.
QString TextoAcercaDe(const QString& archivoPrograma, const MesaAyuda& mesa = MesaAyuda());

// The help-desk box.
QString TextoMesaAyuda(const MesaAyuda& mesa = MesaAyuda());

// Whether the splash screen shows its beta banner: the last five characters of the version
// line, trimmed and in capitals, are "BETA".
bool MuestroBeta(const QString& version);


// Names the application Quelnor and makes it speak Spanish (comun/PreparoAplicacion.h).
void PreparoAplicacion(QApplication& app);

}  // namespace quelnor
