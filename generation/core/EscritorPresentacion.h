#pragma once

// The presentation file's content: the header line, record 01 (the informant), the 02
// (subjects), 03 (retributions) and 04 (placements) records of one declaration and record
// 90 (closing), each line ended by CR LF, in Windows-1252 bytes. Every record is written
// field by field as the file's layout lists them (base/DisenioPresentacion.h: their order,
// widths and kinds, and the columns the detail records are read from).
//
// Field encodings:
//   text      left-justified, blank-filled or cut to its width, counted in characters; a
//             character Windows-1252 cannot carry becomes one blank (AWindows1252), and so
//             does a control character (a line break inside an address would split the
//             record), so every field keeps its width.
//   code      the stored number or text of digits with leading zeros to its width; an empty
//             or null code is written as zeros.
//   amount    hundredths, rounded, 15 digits with leading zeros, no sign.
//   count     at least 6 digits with leading zeros.
//
// A value the file cannot carry (an amount of 10 000 000 000 000 or more, a negative
// amount, a code that is not a number or does not fit its width) stops the writing with a
// message naming the record; the caller discards what was written, so no file with a
// shortened or shifted record ever appears.
//
// The detail records are read in the order the database returns them, with the
// declaration's filter bound as parameters. The counts written in the header, record 01 and
// record 90 are the ones the caller gives (the checks obtained them with the same filter);
// a declaration without movements writes no detail records and every count as 0, and the
// 04 records and their count exist only in a February of a year after 2013.
//
// Error contract: never throws; a database or device failure comes back as ok == false and
// a Spanish message.

#include "base/Cantidades.h"
#include "db/Database.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace quelnor::generacion {

using quelnor::Cantidades;

// Why a write of `pedido` bytes to the device failed, in Spanish. A full disk is named as
// such: the file device does not always keep the system's text for it ("Unknown error").
QString CausaFallaEscritura(const QIODevice& dispositivo, qint64 pedido);

// A February of a year after 2013 (yyyymm): the only periods with placements.
bool FebreroPosterior2013(const QString& periodo);

// "00100", or "B0100" for a build whose version label ends in "BETA ".
QString CodigoVersion(const QString& etiquetaVersion);

// The amounts written, summed in hundredths as the file carries them (each rounded on its
// own): the retributions' pesos and tax withheld, the placements' four values. A sum past the
// largest 64-bit number stays at it.
struct TotalesDetalle {
    qint64 montoPesos = 0;
    qint64 impuestoRetenido = 0;
    qint64 valorFinal = 0;
    qint64 valorRenta = 0;
    qint64 valorDividendos = 0;
    qint64 valorOtrasRentas = 0;
};

struct DatosPresentacion {
    double cuit = 0;              // the informant's CUIT, also the filter's first value
    QString periodo;              // yyyymm, also the filter's second value (as a number)
    QString secuencia;            // "00" original, "01".."99" rectifying
    QString nombre;               // the informant's name (cleaned with LimpioTexto rules)
    QString domicilio;            // the fiscal address, as stored
    bool conMovimientos = false;  // the declaration's movements flag is "N"
    QString hora;                 // generation time hhmmss
    QString nroVerificador;
    QString codigoVersion = QStringLiteral("00100");
    QString fechaPrograma;    // "dd/mm/yyyy HH:mm:ss" of the program's file; empty: blanks
    QString fechaGeneracion;  // yyyymmdd
    Cantidades cantidades;
    // The detail records already written, in order, by the checks' own reading of the tables
    // (ControloGeneracion with a detail output); empty: they are read from the database.
    QString archivoDetalle;
    TotalesDetalle totalesDetalle;  // of those records, summed as they were written
};

struct ResultadoEscritura {
    bool ok = true;
    QString error;
    qint64 lineas = 0;
    TotalesDetalle totales;  // of the detail records written
};

// Writes the whole file to `salida` (open for writing). `avance` receives the percentage of
// detail records written, 0 first and 100 last, each value once and never above 100.
ResultadoEscritura EscriboPresentacion(QIODevice& salida, db::Database& local,
                                       const DatosPresentacion& datos,
                                       const std::function<void(int)>& avance = {});

// The detail record types and how their rows are read and written, for a reader that walks
// the tables itself (the checks, when they write the details in the same pass).
enum class TipoDetalle { Sujeto, Retribucion, Colocacion };

// "SELECT <the record's columns> FROM <table> WHERE CUIT = ? AND Periodo = ?".
QString ConsultaDetalle(TipoDetalle tipo);
// The NIF's column in that query.
int ColumnaNifDetalle(TipoDetalle tipo);
// Appends the record of the statement's current row, CR LF included. When a value cannot be
// written, `salida` is left as it was and the refusal message comes back; `numero` is the
// row's place among its table's rows, for that message. The row's amounts are added to
// `totales` when given.
std::optional<QString> FormateoDetalle(TipoDetalle tipo, const db::Statement& fila,
                                       qint64 numero, std::string& salida,
                                       TotalesDetalle* totales = nullptr);

}  // namespace quelnor::generacion
