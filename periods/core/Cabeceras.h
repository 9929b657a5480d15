#pragma once

// The declaration header rules of the period screen, without widgets: the checks
// of the month and year fields and of the accept button, the decision between a new header,
// a refusal and an overwrite, and the writes of the table Cabecera (saving a header, deleting
// a period with its records) plus the question whether a declaration has subjects.
//
// A declaration is (CUIT, Periodo): both stored as doubles, Periodo holding yyyymm. The record
// tables R2_Sujetos, R3_Retribuciones and R4_Colocaciones belong to the period, not to a
// sequence. Every value is bound as a parameter.
//
// Error contract: the checks and the decision are pure and never fail. The database routines
// throw db::DbError; every routine that writes more than one statement does it in one
// transaction, so a failure leaves the stored rows as they were.

#include "db/Database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quelnor::periodos {

// The field that gets the focus after a failed check.
enum class Foco { Mes, Anio, Secuencia };

struct Rechazo {
    QString mensaje;
    Foco foco = Foco::Mes;
    // Shown by the screen with MensajeError ("ERROR") unless this is set: the year field's own
    // checks use the title "ERROR !!!" (error icon).
    QString titulo;
};

// The leading number of a text as the old engine's Val reads it: blanks skipped, then the
// digits up to the first other character; 0 when there are none.
qint64 Valor(const QString& texto);

// The month field's check when it loses the focus, for a non-empty text: not numeric, or not
// between 1 and 12. Titled "ERROR" (MensajeError).
std::optional<Rechazo> ControloMes(const QString& mes);
// The year field's check when it loses the focus, for a non-empty text: not numeric, or fewer
// than four characters after trimming. Titled "ERROR !!!".
std::optional<Rechazo> ControloAnio(const QString& anio);
// The month with two digits ("3" -> "03"); the text unchanged when it is not a number.
QString MesDosDigitos(const QString& mes);

// The seven checks of the accept button, in their fixed order; the first that fails.
// `secuencia` is the chosen index of the sequence list, -1 when none is chosen; `hoy` is
// today's date (quelnor::Reloj). Then, where the seven pass, the month and year field checks
// above, so a month such as 13 that escaped its field's check never reaches the table.
std::optional<Rechazo> ControloAlta(const QString& mes, const QString& anio, int secuencia,
                                    const QDate& hoy);

// yyyymm: the year text followed by the month formatted "#00".
QString ArmoPeriodo(const QString& anio, const QString& mes);
// "00" .. "99" of a sequence index.
QString TextoSecuencia(int indice);

// The stored header of a period.
struct Cabecera {
    QString secuencia;        // "00" original, "01".."99" rectifying
    QString fechaGeneracion;  // "00000000" until generated
    QString sinMovimientos;   // "S" without movements, "N" with

    // Generated: FechaGeneracion neither null, nor empty, nor "00000000".
    bool generada() const;
};

enum class Resultado {
    Nueva,                // no header, original chosen: a new header is added
    SinOriginal,          // no header, rectifying chosen
    AnteriorNoGenerada,   // header not generated, rectifying chosen
    ExisteRectificativa,  // a rectifying header, original chosen
    YaGenerado,           // an original header, original chosen (generated or not)
    Sobrescribe,          // a generated header, rectifying chosen: overwritten
};

struct Decision {
    Resultado resultado;
    QString mensaje;              // the refusal's text; empty for Nueva and Sobrescribe
    bool preguntaBorrar = false;  // Sobrescribe of a header with movements: ask first

    bool rechazo() const { return !mensaje.isEmpty(); }
};

// The first matching row of the outcome table for the period's existing header (if any) and
// the chosen sequence ("00".."99").
Decision DecidoAlta(const std::optional<Cabecera>& existente, const QString& secuencia);

inline const QString kPreguntaBorrar = QStringLiteral(
    "ATENCION !!! Existen datos cargados para la presentación anterior. ¿Desea Eliminarlos?");
inline const QString kTituloPreguntaBorrar = QStringLiteral("CONFIRMAR");
inline const QString kPreguntaEliminarPeriodo =
    QStringLiteral("¿Está seguro que desea eliminar el período seleccionado?");
inline const QString kAvisoAnexo = QStringLiteral(
    "Sr. Contribuyente la información correspondiente al punto 3 del apartado C del Anexo VIII "
    "estará habilitada para su ingreso unicamente en el mes de Febrero del año siguiente al año "
    "calendario que se pretende informar.");
inline const QString kSoloNumeros =
    QStringLiteral("Este campo permite únicamente el ingreso de números.");

// The period's header, or nullopt when it has none.
std::optional<Cabecera> LeoCabecera(db::Database& base, double cuit, const QString& periodo);

// Adds or overwrites the period's header with the given sequence and movements flag and
// FechaGeneracion "00000000"; with `borrarRegistros` the period's R4, R3 and R2 records are
// deleted first. One transaction.
void GraboCabecera(db::Database& base, double cuit, const QString& periodo,
                   const QString& secuencia, const QString& sinMovimientos, bool borrarRegistros);

// Deletes the period's R4, R3 and R2 records and its header, whatever the sequence. One
// transaction.
void BorroPeriodo(db::Database& base, double cuit, const QString& periodo);

// Whether the declaration has at least one subject (R2_Sujetos).
bool TieneSujetos(db::Database& base, double cuit, const QString& periodo);

// The grid's query: period as mm/yyyy (Pdo), sequence with two digits (Tpre), SinMovimientos
// and the declaration's state (Estado: kEstadoSinGenerar, kEstadoGenerada, or, with `base`
// given and its filed versions recording deliveries, kEstadoEntregada when a version of the
// header's period and sequence was delivered) of the informant's headers, in period order.
// One parameter: the CUIT. The query depends on the tables `base` has: build it again once a
// generation may have made them.
QString ConsultaGrilla(const db::Database* base = nullptr);
inline const QString kFormatoGrilla =
    QStringLiteral(" |^Período       |^Secuencia    |^Sin Movimientos  |^Estado          ");
inline const QString kEstadoSinGenerar = QStringLiteral("Sin generar");
inline const QString kEstadoGenerada = QStringLiteral("Generada");
inline const QString kEstadoEntregada = QStringLiteral("Entregada");

}  // namespace quelnor::periodos
