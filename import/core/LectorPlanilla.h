#pragma once

// Reads a spreadsheet file (CSV with a row of column names) of one record type and yields each
// record as the line of the fixed-width layout that holds the same values, so the checks, the
// staging, the error list and the replacing of the import serve both kinds of file alike.
//
// The file:
//   - The first row names the columns: each field's caption in the import layout or its short
//     name (the record table's column, "NIF", "MontoPesos", …), compared ignoring letter case,
//     accents, blanks and punctuation; in any order. A column that names no field, one that
//     names a field already named, and a missing column the type requires are refused before
//     any record is read (ProblemasEncabezado). A column with no name whose cells are all
//     empty is ignored (spreadsheets write such trailing columns).
//   - The separator (";", "," or tab) is the one the first row uses most, outside quotes.
//     A first row "sep=X" alone (spreadsheet programs write "sep=;") names the separator
//     instead, and the names are on the second row (row 2 of the sheet, for the findings).
//   - Cells may be quoted as spreadsheets write them: a quoted cell holds separators, line
//     breaks and doubled quotes.
//   - UTF-8 with or without its byte-order mark, or Windows-1252: a file with the mark is UTF-8;
//     without it, the first row holding a byte above 0x7F decides (valid UTF-8 or not). A row
//     that does not decode in the file's encoding, or holds a byte no text holds, stops the
//     reading (CodificacionInvalida), as in the fixed-width import; so does a row plainly
//     written in UTF-8 in a sheet read as Windows-1252 (DetectorUtf8), whose every accented
//     letter would be stored as two wrong ones. MotivoCodificacion says which. A file in
//     UTF-16 or UTF-32 (by its mark, or by the zero bytes of its first character) is refused
//     before any row, naming its encoding (CodificacionNoAdmitida).
//   - Rows end at LF, CR LF or CR; rows with every cell empty are skipped.
//   - A row longer than the largest length (kLargoMaximoFila bytes, separators and quotes
//     included) and a quote that opens a cell and is never closed make the row unreadable
//     (FilaIlegible): one finding names the row (and the quote's column), the row's cells are
//     not kept, and the reading goes on with the next row. So memory never grows with a row,
//     whatever the file holds. A NUL byte stops the reading at once (CodificacionInvalida, or
//     NoEsTexto in the row of names), as in the fixed-width import.
//
// The values, placed in the line as the fixed-width file would hold them:
//   - text: as written, cleaned as the fixed-width import cleans a line (Limpiados says which
//     fields the cleaning changed, for the import to tell); more characters than the field
//     holds is a finding (never cut silently);
//   - codes of digits: right-aligned with zeros ("32" is "032" in a field of three);
//   - amounts: a decimal comma or point, with or without thousands separators, at most two
//     decimals, written in hundredths; "1.234" (one separator, three digits after it) is
//     refused as three decimals rather than guessed, and a sign or a separator with no digit
//     ("+", ".", ",") is refused rather than read as zero;
//   - dates: dd/mm/aaaa, aaaa-mm-dd or aaaammdd, written aaaammdd; the rule engine judges the
//     date itself;
//   - an empty cell is a blank text or date, and zeros in a code or an amount (a number left
//     empty reads as zero); a column the file may leave out is blank (CDI, representative,
//     detail of other assets).
// A value that cannot be placed is a finding of the record (Hallazgos), with its field; the field
// is left blank in the line (zeros for an amount, so the amount is not reported twice).
//
// Ownership: reads from a device the caller opened and keeps open; borrows the layout.
// Error contract: nothing throws; failures are states and findings.

#include "import/core/BloqueLectura.h"
#include "import/core/CamposLinea.h"
#include "import/core/DisenioImportacion.h"
#include "validation/ListaErrores.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace quelnor::importacion {

// What kind of value a field of the layout holds, for reading it from a spreadsheet cell.
enum class ClaseCampo { Texto, Codigo, Importe, Fecha };
ClaseCampo ClaseDe(Tipo tipo, int campo);
// The record table's column of the field (its short name).
QString NombreCorto(Tipo tipo, int campo);
// Whether a spreadsheet may leave the field's column out (the field is then blank).
bool ColumnaOpcional(Tipo tipo, int campo);
// A column name reduced for comparison: letters and digits only, without accents, in lower case.
QString NombreComparable(const QString& nombre);

// An amount as written in a cell, in hundredths; nullopt with the reason in `error`.
std::optional<qint64> LeoImporte(QByteArrayView texto, QString& error);
// A date as written in a cell, as aaaammdd; nullopt when it has none of the three forms.
std::optional<QString> LeoFecha(QByteArrayView texto);

// Whether the file at `ruta` opens with a row of column names of the type (two cells at least,
// two of them naming a field): how the import screen tells a spreadsheet saved as .txt from a
// fixed-width file, whose first line is a record.
bool EmpiezaConTitulos(const QString& ruta, Tipo tipo, const Disenio& disenio);

// "A", "B", … "Z", "AA": the spreadsheet's letter of a column (from 1).
QString LetraColumna(int columna);

class LectorPlanilla {
public:
    // FilaIlegible: a row too long or with a quote never closed, its one finding (field -1)
    // in Hallazgos and no line; the next call reads the next row.
    enum class Estado { Registro, Fin, ErrorLectura, CodificacionInvalida, FilaIlegible };

    // Why a row was CodificacionInvalida: a byte no text holds (NUL); a byte that is no
    // character of the sheet's encoding (invalid UTF-8, or a byte Windows-1252 leaves
    // undefined); a row written in UTF-8 in a sheet read as Windows-1252.
    enum class Motivo { NoEsTexto, FueraDeCodificacion, Utf8EnWindows1252 };

    // The largest row, in bytes of the file: a record of any type fits many times in it.
    static constexpr qint64 kLargoMaximoFila = 64 * 1024;

    struct Hallazgo {
        int campo = -1;       // the field of the layout, -1 for the row or the header as a whole
        QString mensaje;      // in capitals
        Evidencia evidencia;  // for header findings
    };

    // largoMaximoFila: kLargoMaximoFila but in tests and fuzzing, which try smaller ones.
    LectorPlanilla(QIODevice& dispositivo, Tipo tipo, const Disenio& disenio,
                   qint64 largoMaximoFila = kLargoMaximoFila);

    // Reads the row of column names. False when it cannot serve (ProblemasEncabezado says
    // why, one finding per column); no record can be read then.
    bool LeoEncabezado();
    const std::vector<Hallazgo>& ProblemasEncabezado() const { return problemasEncabezado_; }
    // The row of names holds bytes no text holds: the file is no spreadsheet (a workbook
    // saved in its own format, say).
    bool NoEsTexto() const { return noEsTexto_; }
    // The file is in an encoding the import does not read ("UTF-16", "UTF-32"; empty when it
    // is not): NoEsTexto too, and the finding names it.
    QString CodificacionNoAdmitida() const { return codificacionAjena_; }
    // The file holds no row at all (not even the names).
    bool SinFilas() const { return sinFilas_; }
    // Columns of the row of names that name a field.
    int ColumnasReconocidas() const
    {
        return int(std::count_if(campoDeColumna_.begin(), campoDeColumna_.end(),
                                 [](int c) { return c >= 0; }));
    }

    // The next record, as a line of the layout, into `linea`. Registro: read (its findings in
    // Hallazgos); Fin: no more rows.
    Estado Siguiente(QString& linea);
    const std::vector<Hallazgo>& Hallazgos() const { return hallazgos_; }
    // The current record's fields whose text the cleaning changed (a letter with an accent, a
    // sign turned blank): the value stored is not the one written.
    const MarcaCampos& Limpiados() const { return limpiados_; }
    // After CodificacionInvalida: why; and the row whose bytes decided the sheet's encoding (0
    // for the UTF-8 mark at its start).
    Motivo MotivoCodificacion() const { return motivo_; }
    qint64 FilaCodificacion() const { return filaCodificacion_; }

    // What the error list shows of the current record's field: its column, the spreadsheet's
    // row and the cell as written. For -1, the row as a whole.
    Evidencia EvidenciaDe(int campo) const;

    // The spreadsheet's row of the current record (the names are row 1).
    qint64 Fila() const { return fila_; }
    qint64 Leidos() const { return leidos_; }
    char Separador() const { return separador_; }
    // "UTF-8" or "Windows-1252" once decided; empty while the file was all ASCII.
    QString Codificacion() const;
    QString Error() const { return entrada_.dispositivo.errorString(); }

private:
    enum class Cod { Indecisa, Utf8, W1252 };

    int FilaSeparador();
    bool LeoFilaCruda();  // the next row's cells into crudo_/celdas_, false at the end
    bool Ilegible() const { return larga_ || comillasAbiertas_; }
    QString MotivoIlegible() const;  // the finding of an unreadable row, naming it
    bool DecidoCodificacion();
    QString Decodifico(int celda) const;
    bool Decodificable();  // the current row, in the file's encoding (else motivo_ says why)
    void Coloco(int campo, int celda, QString& linea);
    void Hallo(int campo, const QString& mensaje);

    BloqueLectura entrada_;
    const Tipo tipo_;
    const Disenio& disenio_;
    const qint64 largoMaximo_;
    qint64 leidos_ = 0;
    bool crPendiente_ = false;  // the last row ended with CR: a leading LF belongs to it
    bool noEsTexto_ = false;
    bool sinFilas_ = false;
    QString codificacionAjena_;   // "UTF-16" or "UTF-32" when the file is in one of them
    bool filaSeparador_ = false;  // a first row "sep=X" named the separator
    char separador_ = ';';
    Cod cod_ = Cod::Indecisa;
    qint64 filaCodificacion_ = 0;
    Motivo motivo_ = Motivo::NoEsTexto;

    // The current row: the cells' bytes (quotes undone) one after the other, and where each
    // begins and ends.
    QByteArray crudo_;
    std::vector<std::pair<qsizetype, qsizetype>> celdas_;
    bool hayAlto_ = false;           // the row holds a byte above 0x7F
    bool byteInvalido_ = false;      // a NUL: the row was read up to it
    bool larga_ = false;             // longer than largoMaximo_: no cell kept
    bool comillasAbiertas_ = false;  // the file ended inside a quoted cell
    int columnaComillas_ = 0;        // the column (from 1) of the last quote opened
    int comillasAlLimite_ = 0;       // the column whose quote was open at largoMaximo_, or 0
    qint64 fila_ = 0;

    std::vector<int> campoDeColumna_;         // per column: the field, -1 for none
    std::array<int, 32> columnaDeCampo_{};    // per field: the column, -1 for none
    QStringList nombres_;                     // the column names as written
    std::array<char16_t, 256> tabla1252_{};   // byte -> cleaned character
    std::array<char16_t, 128> tablaAscii_{};  // ASCII byte -> cleaned character
    std::array<bool, 256> invalido1252_{};
    std::array<bool, 256> cambia1252_{};      // the cleaned character is another
    std::vector<Hallazgo> problemasEncabezado_;
    std::vector<Hallazgo> hallazgos_;
    MarcaCampos limpiados_;
};

}  // namespace quelnor::importacion
