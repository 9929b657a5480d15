#pragma once

// The check of a presentation file before it is submitted, whoever wrote it. The file is read
// once, line by line, never whole; each finding is written to the error list (TblErrores)
// with the line's number and its evidence (the field's caption, its columns and the value as
// read), so the error report and `quelnor-lote errores --detalle` show where it is.
//
// What is checked:
//   - the order of the records: the header first, record 01, then the 02, 03 and 04 records
//     in that order, record 90 last, each of the header, 01 and 90 once;
//   - every line ending in CR LF (a LF alone, a CR alone, or a last line without its end is a
//     finding) and holding only Windows-1252 text (no control character, none of the five
//     bytes the code page leaves undefined);
//   - each record's length, as the file's layout gives it (base/DisenioPresentacion.h: the
//     header, record 01 and record 90 may be longer); a record shorter than its length is not
//     checked field by field;
//   - the header and records 01 and 90: their fixed texts, the informant's CUIT and its check
//     digit, the period, the sequence, the generation time and date, and the counts of the
//     header, of record 01 and of record 90 against the records present;
//   - the fields of every 02, 03 and 04 record, cut by the file's layout, through the checks
//     the import runs (the rule engine in import origin: digits, dates, amounts, CUIT check
//     digits, the codes against the code tables), with the period and informant of record 01;
//     the subject of a 03 or 04 record is looked for among the file's 02 records;
//   - 04 records only in a February of a year after 2013;
//   - no two 02 records with the same NIF, no two 03 or 04 records with the same key (the
//     keys the import uses), compared as the rest of the program compares texts (the NIF as
//     db/ClaveNif.h says, everywhere in this check).
//
// One cause gives one finding, and nothing is judged from what could not be read:
//   - a line holding a byte that is not text, or far longer than any record, has that one
//     finding; it still counts as the record its type names (when the bytes before the fault
//     name one), and its NIF as a subject's when it lies before the fault (so does a 02 record
//     too short for its fields). After a line whose type could not be read or names no record,
//     the counts and the records missing are not judged; after a 02 record whose NIF could not
//     be read, a 03 or 04 record's subject is not looked for;
//   - without a valid period in record 01 (a period that is no month, or a record 01 whose
//     checks stopped), the detail records' dates, which are judged against the period, are
//     judged only as dates: the period's finding is not repeated on every record;
//   - a NUL byte ends the reading: no text file holds one (and a device of zeros never ends);
//     it is the line's finding, and neither the counts nor the records missing are judged.
//
// Memory does not grow with the lines' text: a line is kept up to 4097 bytes and read to its
// end without keeping the rest; the file is read until a read gives nothing, not by its size;
// the subjects' NIFs are kept in a compact set and the other keys as 64-bit digests with their
// line's offset, whose equal digests are read back from the file and compared exactly.
//
// Ownership: borrows the databases and the context for the call.
// Error contract: never throws. A file that cannot be opened or read, or a database failure,
// comes back as ok false with a Spanish message; the findings are in the error list.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"

#include <QString>

#include <functional>

namespace quelnor::verificacion {

inline const QString kMensajeSinHallazgos =
    QStringLiteral("El archivo de presentación no tiene errores.");

struct ResultadoVerificacion {
    bool ok = false;       // the file was read to its end and the findings written
    QString error;         // why not, in Spanish
    qint64 lineas = 0;     // lines read
    qint64 hallazgos = 0;  // rows written to the error list
};

// local: Quelnor.MDB (the error list); tablas: SI010000.MDB (the code tables). contexto gives the
// program folder and the host suite's CUIT exception lists; the period and the informant
// come from the file's record 01 (the context's period is never used).
// `avance`, when given, is called every few thousand lines with the bytes read and the file's
// size; false stops the check (ok false, error kMensajeVerificacionCancelada) and leaves the
// error list as it was.
using AvanceVerificacion = std::function<bool(qint64 leidos, qint64 total)>;
inline const QString kMensajeVerificacionCancelada =
    QStringLiteral("Se canceló la verificación del archivo de presentación.");
ResultadoVerificacion VerificoPresentacion(db::Database& local, db::Database& tablas,
                                           const ContextoEjecucion& contexto, const QString& ruta,
                                           const AvanceVerificacion& avance = {});

}  // namespace quelnor::verificacion
