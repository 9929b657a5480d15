#pragma once

// The presentation file's records, field by field. One table, read by everything that writes
// or reads the file: the writer, the check of a presentation file, the differences between
// filed versions and the file viewer. A field's caption, place, width and kind are written
// here and nowhere else.
//
// A record is one line of single Windows-1252 bytes ended by CR LF: the header, record 01
// (the informant), the 02 (subjects), 03 (retributions) and 04 (placements) records, and
// record 90 (closing). A field starts where the one before it ends; `desde` is its first
// column (from 1) in a line of the record's least length.
//
// The header, record 01 and record 90 have a part that grows: record 01's verification number
// is as long as the naming component made it, and the counts take every digit of a count of a
// million or more. In a longer line the fields before that part keep their columns, the fields
// after it keep their distance from the line's end, and the growing part takes the columns
// between (Ubico). A growing part of several fields (record 90's three counts) cannot be told
// apart in a longer line: it is then one field, under `tituloCrece`.
//
// The detail records' fields after the record type are the import's fields of the same record
// type, in the same order (Campos of import/core), under the same captions; each names the
// column of its table that the writer reads.
//
// Ownership: the tables are built once and live as long as the program.
// Error contract: nothing fails.

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace quelnor::presentacion {

// The records, in the order the file holds them.
enum class TipoRegistro { Cabecera = 0, R01, R02, R03, R04, R90 };
inline constexpr int kTiposRegistro = 6;

enum class Forma {
    Fijo,         // a fixed text (`fijo`), written as it is
    Texto,        // left-justified, blank-filled or cut to the width
    Codigo,       // a whole number with leading zeros to the width
    Fecha,        // a date yyyymmdd (in a detail record, written as a code of 8 digits)
    Importe,      // hundredths: digits with leading zeros to the width, no sign, no separator
    Cantidad,     // a count: leading zeros to at least the width
    Verificador,  // the verification number, as long as the naming component made it
};

struct CampoPresentacion {
    QString titulo;  // the caption the user knows the field by
    int desde = 0;   // first column, from 1, in a line of the record's least length
    int ancho = 0;   // columns (the least, for a field of the growing part)
    Forma forma = Forma::Texto;
    QString fijo;                   // Fijo: the text
    const char* columna = nullptr;  // a detail record: the column of its table that fills it
    int hasta() const { return desde + ancho - 1; }
};

struct DisenioRegistro {
    TipoRegistro tipo = TipoRegistro::Cabecera;
    QString inicio;               // what a line of the record starts with: "HEAD", "01" … "90"
    QString nombre;               // as the messages name it: "DE CABECERA", "01" … "90"
    const char* tabla = nullptr;  // a detail record: the record table it is written from
    int largo = 0;  // the least length (the only one, for a record that does not grow)
    // The growing part: the fields [creceDesde, creceHasta); none when both are 0.
    int creceDesde = 0;
    int creceHasta = 0;
    QString tituloCrece;  // the growing part as one field, when it has several
    std::vector<CampoPresentacion> campos;

    bool crece() const { return creceHasta > creceDesde; }
};

// The fields of each record, by their place in `campos`.
namespace cabecera {
enum : int { Identificacion, Cantidad };
}
namespace r01 {
enum : int {
    Tipo,
    Cuit,
    Periodo,
    Secuencia,
    Nombre,
    Hora,
    Formulario,
    Verificador,
    Version,
    Cantidad
};
}
namespace r90 {
enum : int { Tipo, Domicilio, Cantidad02, Cantidad03, Cantidad04, FechaPrograma, FechaGeneracion };
}
// A detail record: the record type first; the import's field i is the record's field i + 1.
inline constexpr int kCampoTipo = 0;
inline constexpr int kPrimerCampoDetalle = 1;

const DisenioRegistro& DisenioDe(TipoRegistro tipo);

// The record a line is, by its first characters; nullopt when it starts like none.
std::optional<TipoRegistro> TipoDeLinea(QStringView linea);

// The longest record of a length of its own (the detail records'), its line end aside.
int LargoMaximoDetalle();

// Record 01's "Formulario y versión": the form's number, the build's version code ("00100",
// "B0100") and "00".
QString FormularioYVersion(const QString& codigoVersion);

// A field placed in a line: its caption, its columns (from 1, the last included) and its
// place in the record's `campos` (-1 for the growing part taken as one field).
struct CampoUbicado {
    QString titulo;
    int desde = 0;
    int hasta = 0;
    int campo = -1;
};

// The record's fields placed for a line of `largo` columns (a shorter line than the record's
// least length is placed as one of that length).
std::vector<CampoUbicado> Ubico(TipoRegistro tipo, qint64 largo);

}  // namespace quelnor::presentacion
