#pragma once

// The import of one fixed-width text file of records of one type (subjects, retributions or
// placements) into the active declaration, without any window: the import screen and the
// batch command run it, and only decide how to ask and what to show.
//
// What Importo does, in order:
//   1. An empty path ends it (SinArchivo); a path whose last three characters are not TXT or
//      PRN (any case) is refused (ExtensionInvalida); for a spreadsheet, not CSV or TXT.
//   2. The layout of tmpImportacion (CargoDisenio made it) gives every field's position and
//      length, and the total length a line must reach. A layout that cannot cut every field
//      of the type refuses the import before anything changes.
//   3. The error list is emptied.
//   4. When the declaration already holds records of the type, `confirmo` is asked the
//      replace question; No ends it (NoConfirmada) with nothing else changed.
//   5. (A spreadsheet's rows are first made into the lines of the layout holding the same
//      values, LectorPlanilla; its findings are rows of the error list like the checks'.)
//      In one transaction, the file is streamed line by line (LF, CR LF and CR all end a
//      line), each line cleaned with LimpioTexto, cut by the layout and checked field by field
//      by the rule engine in import origin, in the fixed order of each type. Every failing
//      check writes its row to the error list with the line's number; every line is read and
//      checked, so one run lists all the file's errors. A field the cleaning changed (an
//      accented letter, a sign turned blank) and no check failed gets a note in the list
//      instead (NotaLimpieza: the value read and the value stored), which fails nothing: the
//      user learns what was stored. (A field a check failed is told by its finding alone.) A fixed-width file in UTF-16 or UTF-32, or with a line
//      written in UTF-8, is refused (FormatoInvalido) saying so, as is a spreadsheet's row
//      outside the sheet's encoding. While no line has failed, each line
//      is staged, with the values the target stores, as a new row of the target table itself
//      (one prepared insert), after every row the table already holds; at the first failing
//      line the staging stops, and the rows staged so far are removed before the end. When no
//      line failed, the staged records are searched for duplicates (rows with record number
//      0).
//   6. With no error row (notes aside), GrabaDetalle deletes the declaration's previous rows
//      of the type, so the staged ones replace them, and the transaction commits (Exito). With
//      error rows, only the error rows are committed (ConErrores): the stored records are
//      untouched, and the notes go, as nothing was stored. A
//      file without a single record (empty, or a spreadsheet with its row of names alone) is
//      refused (SinRegistros), with its row in the error list and the stored records
//      untouched: an empty file never empties the period.
//   7. A subjects import that replaced the subjects counts, before it commits, the
//      declaration's retributions and placements whose NIF (as the rest of the program
//      compares it: trailing blanks and letter case aside) is no longer a subject's; when there
//      are some, `eliminoHuerfanos` is asked, and Yes deletes them in the same transaction.
//      No screen could reach them and the generation would refuse them.
//
// Staging into the target inside the transaction, rather than into a separate table copied
// into the target at the end, writes every record once instead of twice. The accepted lines
// are written by a second thread while the calling thread goes on reading and checking (the
// calling thread alone reports progress and writes the error rows); the two meet in a short
// queue, and the writer has always ended before the transaction does.
//
// A cancel asked through Avance rolls the whole transaction back (Cancelada): the stored
// records are as before and the error list is empty. A file that cannot be opened or read, or
// that holds bytes no text file holds (FormatoInvalido), never replaces the stored records:
// the failure is returned and also written to the error list (with the line's number), after
// the rows of the lines read before it. A database failure (a record the database refuses,
// say) rolls back everything the import wrote and is returned (Falla), and written to the error
// list with the line's number.
//
// The code tables are read once per import (one rule engine for the whole file); the NIFs of
// the declaration's subjects, which every retribution and placement line is checked against,
// are read once into a compact in-memory set; the exact duplicate search only runs when a
// fixed-size filter says a key may repeat. Memory does not grow with the file.
//
// Ownership: Importo borrows the two open databases and the run context for the call.
// Error contract: Importo never throws; its outcome is the Resultado.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "import/core/DisenioImportacion.h"

#include <QString>

#include <functional>

namespace quelnor::importacion {

inline const QString kTituloConfirmar = QStringLiteral("CONFIRMAR");
inline const QString kMensajeExtension = QStringLiteral("Debe seleccionar un archivo TXT, PRN o CSV.");
inline const QString kMensajeExtensionPlanilla =
    QStringLiteral("Debe seleccionar una planilla CSV o TXT.");
inline const QString kMensajeExito = QStringLiteral("La importación finalizó con éxito.");
inline const QString kMensajeFormatoInvalido =
    QStringLiteral("El Archivo seleccionado tiene formato inválido.");
// A file that holds no record (nothing, or a spreadsheet's row of names alone): refused, so
// that an empty file never empties the period.
inline const QString kMensajeSinRegistros = QStringLiteral("El archivo no contiene registros.");
// Followed by the file's path.
inline const QString kTituloErrores =
    QStringLiteral("Errores detectados en la importación del archivo: ");
// The same, for the notes of an import that succeeded.
inline const QString kTituloNotas = QStringLiteral("Notas de la importación del archivo: ");
inline const QString kLongitudDistinta =
    QStringLiteral("LA LONGITUD DEL REGISTRO DIFIERE CON LA INDICADA EN EL DISEÑO DE IMPORTACION");
inline const QString kSujetoInexistente = QStringLiteral(
    "EL CAMPO NUMERO DE IDENTIFICACION TRIBUTARIA EN EL PAIS DE RESIDENCIA (NIF) NO "
    "CORRESPONDE A UN SUJETO NO RESIDENTE O AUN NO HA SIDO INFORMADO EN EL PERIODO");

// The question asked before replacing the declaration's records of the type.
QString PreguntaReemplazo(Tipo tipo);

// Whether the last three characters of the path, in capitals, are TXT or PRN.
bool ExtensionValida(const QString& ruta);
// The same for a spreadsheet: CSV or TXT.
bool ExtensionPlanillaValida(const QString& ruta);

// What kind of file the import reads: the fixed-width text of the layout, or a spreadsheet
// (CSV with a row of column names, LectorPlanilla) whose records go through the same checks,
// error list, replacing, progress and cancel.
enum class Formato { AnchoFijo, Planilla };

// The same as kMensajeFormatoInvalido, for a file in an encoding the import does not read
// ("UTF-16"): says which, and how to save it (a spreadsheet as CSV in UTF-8 or Windows-1252, a
// fixed-width file in Windows-1252).
QString MensajeCodificacionNoAdmitida(const QString& codificacion,
                                      Formato formato = Formato::Planilla);
// A line of a fixed-width file (read as Windows-1252) written in UTF-8: its accented letters
// would be read as two or three characters each, and every field after them out of place.
QString MensajeLineaUtf8(double linea);
// A row of a spreadsheet written in UTF-8 while an earlier row (filaWindows) decided that the
// sheet is in Windows-1252.
QString MensajeFilaUtf8(qint64 fila, qint64 filaWindows);

// A value the import stored changed by the cleaning of the text (the presentation file only
// carries the letters A to Z, digits and blanks): the note the error list shows for it, with
// the value stored. The value read is the row's evidence.
QString NotaLimpieza(const QString& guardado);
// How many such notes an import left, in the words of its final message: "2 valores se
// guardaron con caracteres cambiados …".
QString TextoNotas(qint64 notas);

// Progress of the reading, and the way to cancel it.
class Avance {
public:
    virtual ~Avance() = default;
    // Called before the first line, every 256 lines and after the last: the number of the
    // record being read (from 1; after the last line, the last line's), the bytes of the file
    // consumed and the file's size. A true result cancels the import.
    virtual bool Informo(double registro, qint64 leidos, qint64 total) = 0;
};

enum class Estado {
    Exito,              // the declaration's records of the type were replaced
    ConErrores,         // the error list holds the file's errors or duplicates
    SinArchivo,         // no path
    ExtensionInvalida,  // mensaje: kMensajeExtension
    NoConfirmada,       // the replace question was answered No
    Cancelada,          // cancelled while reading
    FormatoInvalido,    // mensaje: kMensajeFormatoInvalido (MensajeCodificacionNoAdmitida)
    Falla,              // mensaje: the failure, in the words the user reads
    SinRegistros,       // mensaje: kMensajeSinRegistros; nothing stored changed
};

// The declaration's retributions and placements left without their subject by a subjects
// import.
struct Huerfanos {
    qint64 retribuciones = 0;
    qint64 colocaciones = 0;
    bool eliminados = false;  // deleted with the import
    qint64 Total() const { return retribuciones + colocaciones; }
};

// What a subjects import left without their subject, in the user's words: "Quedaron 2 registros
// de Retribuciones y 1 registro de Colocaciones sin su Sujeto No Residente en el período.",
// "Se eliminaron …" once deleted, and a sentence saying there are none when there are none.
QString TextoHuerfanos(const Huerfanos& huerfanos);
// The question asked before deleting them: the text followed by " ¿Desea eliminarlos?".
QString PreguntaHuerfanos(const Huerfanos& huerfanos);

struct Resultado {
    Estado estado = Estado::Falla;
    QString mensaje;
    // A run-time failure met inside a field rule (a code table that cannot be read, say): its
    // rows are in the error list, and the user is also told once.
    QString avisoReglas;
    double registros = 0;  // lines read
    qint64 errores = 0;    // errors in the error list when the import ended
    qint64 notas = 0;      // notes in it (values the cleaning changed): they fail nothing
    Huerfanos huerfanos;   // a subjects import that succeeded: what it left without subject
};

struct Pedido {
    Tipo tipo = Tipo::Sujetos;
    QString ruta;
    Formato formato = Formato::AnchoFijo;
    // Asked only when the declaration already holds records of the type; true is Yes.
    std::function<bool(const QString& pregunta)> confirmo;
    // Asked, inside the import's transaction, when a subjects import leaves retributions or
    // placements without their subject; true deletes them with the import. Null keeps them.
    std::function<bool(const Huerfanos& huerfanos)> eliminoHuerfanos;
    Avance* avance = nullptr;
};

// local: Quelnor.MDB (BaseLocal); tablas: SI010000.MDB (BaseTablas). The declaration is the
// context's CuitContribuyente and PeriodoActivo; CarpetaSuite and ClaveBaseDatos reach the
// host suite's CUIT exception lists.
Resultado Importo(db::Database& local, db::Database& tablas, const ContextoEjecucion& contexto,
                  const Pedido& pedido);

}  // namespace quelnor::importacion
