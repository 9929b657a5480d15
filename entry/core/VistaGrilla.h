#pragma once

// The find and sort of the entry screens' grids, done by the database: a grid's query with a
// search text and a sort column becomes one statement that filters and orders the rows, so a
// declaration of a million subjects is never loaded to be searched or sorted, and the count
// of the rows shown ("N de M registros").
//
// The search keeps the rows whose searchable text (an SQL expression of each grid, such as
// NIF and name) contains the text typed, ignoring letter case and accents on both sides (the
// engine's function plegado, db/Plegado.h); the text is bound, never spliced. Rows added
// after the search began (rowid above desdeFila) and the rows named in `fijadas` are kept
// whatever the text, so a record the user has just added or changed stays in sight until
// the search changes.
//
// The order is the stored one (rowid) or a column's, ascending or descending, with the stored
// order among equal values. A sorted query first orders the row numbers alone and then reads
// each row by its number: the engine's sort holds a key and a number per row rather than
// whole rows, which keeps its memory small (its temporary data never goes to disk, where
// it would not be encrypted).
//
// Every query built here ends with one more column, FilaGrilla (kColumnaFila): the row's
// rowid, which the grid keeps hidden and uses to find the current record again.
//
// With a search index (Vista::indice, IndiceBusqueda) the search reads the index's rows in
// rowid order and only the rows found are read from the record table; the index holds the
// grid's rows only, so such a query takes the search's parameters alone.
//
// With an order table (Vista::orden, ArmoOrden) a sorted view reads the grid's row numbers in
// the order already worked out, and each row by its number: no sort at all when the query
// runs, so a keystroke in a sorted grid costs what it costs unsorted, and nothing but the
// order table (a dozen bytes a row) is held while the grid is read. It serves the view
// without a search, or with a search through the index; otherwise the query sorts itself.
//
// Error contract: only text is built here, and nothing throws, except ArmoOrden, which
// works on the database.

#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace quelnor::registros {

inline const QString kColumnaFila = QStringLiteral("FilaGrilla");

// One column of a grid's query: its SQL expression and, when it has one, its name.
struct CampoGrilla {
    QString expresion;
    QString alias;
    // What the column sorts by, when not its folded text (a date shown as dd/mm/yyyy sorts by
    // the stored yyyymmdd).
    QString orden;
    // A number: sorts by its value. Any other column sorts by its text ignoring letter case
    // and accents, as the search compares it ("PÉREZ" beside "PEREZ").
    bool numerico = false;
};

// A grid's query taken apart: SELECT <campos> FROM <tabla> <filtro> ORDER BY rowid.
struct PartesGrilla {
    std::vector<CampoGrilla> campos;
    QString tabla;
    QString filtro;    // " WHERE ..." with its own parameters, given apart
    QString buscable;  // the SQL expression searched
    QString queBusca;  // what it searches, in the user's words (the search box's hint)
};

struct Vista {
    QString texto;     // as typed; empty (or blanks only): no search
    int columna = -1;  // the column sorted by; -1: the stored order
    bool descendente = false;
    qint64 desdeFila = -1;  // rows above this rowid are kept whatever the text; -1 none
    std::vector<qint64> fijadas;
    // The temporary table of the folded search texts of the grid's rows (IndiceBusqueda),
    // searched instead of the record table when given; empty: none.
    QString indice;
    // The temporary table of the grid's rows in this view's order (ArmoOrden, made for the
    // same column and direction), read instead of sorting when given; empty: none.
    QString orden;

    bool busca() const { return !texto.trimmed().isEmpty(); }
};

// The query as it always read, without the row number: the grid's plain query.
QString ConsultaSimple(const PartesGrilla& partes);
// The query with the search and the order, ending with FilaGrilla.
QString Consulta(const PartesGrilla& partes, const Vista& vista);
// SELECT count(*) of the rows the search keeps (all of them without a search).
QString Conteo(const PartesGrilla& partes, const Vista& vista);
// The filter's own parameters followed by those of the search.
std::vector<QVariant> Parametros(std::vector<QVariant> parametros, const Vista& vista);
// SELECT max(rowid) of the table (NULL when empty): where rows added from now on begin.
QString UltimaFila(const PartesGrilla& partes);

// The search index of a grid: a temporary table `nombre` (Fila, the row's rowid, and Texto,
// its searchable text folded) of the rows the grid's filter selects, made with the filter's
// own parameters. A search then reads this table, a few tens of bytes a row kept in memory
// by the engine, instead of every page of the record table, which the engine must decrypt:
// at a million subjects, a fraction of a second against seconds. It is built again whenever
// the grid's rows change (the screen reads its grid again), so it never misses a row. The
// statements, in order.
QStringList IndiceBusqueda(const PartesGrilla& partes, const QString& nombre);
// Removes it.
QString SueltoIndice(const QString& nombre);

// The same index made in parts, so a screen can make it while the user has not typed yet,
// a part at a time between other events: IndiceVacio makes the table empty (the statements,
// in order), then each TramoIndice adds the next grid rows in rowid order after a given rowid,
// at most a given number: a range of the declaration's index from that rowid on, so a part
// costs its own rows only, in a large declaration or among the rows of many others. Its
// parameters: the rowid after which it reads, the filter's own, the number of rows. A part that adds fewer rows than
// asked ends the index; UltimaFilaIndice is where the next part begins.
QStringList IndiceVacio(const QString& nombre);
QString TramoIndice(const PartesGrilla& partes, const QString& nombre);
QString UltimaFilaIndice(const QString& nombre);

// The order table of a grid: a temporary table `nombre` (PosOrden, the place from 1, and
// FilaOrden, the row's rowid) of the rows the grid's filter selects, in the order of the
// view's column and direction, the stored order among equal keys: the order the query's own
// ORDER BY gives (NULL first going up and last going down, numbers before texts, texts byte
// by byte). The keys are read once in rowid order and sorted here, packed in blocks, rather
// than by the engine, whose sort keeps a separate allocation per row for as long as the
// grid's statement is open. `parametros`: the filter's own. `previstas`: about how many rows
// there are (0 when not known), so the array of places is made that size at once rather than
// grown by copying. Returns the rows ordered. Throws db::DbError when the engine fails or a
// key or rowid cannot be held (longer than 65 535 bytes, beyond 2^32); the table is then left
// empty or half made, and must not be read as the view's order.
qint64 ArmoOrden(db::Database& base, const PartesGrilla& partes, const Vista& vista,
                 const std::vector<QVariant>& parametros, const QString& nombre,
                 qint64 previstas = 0);
// Removes it.
QString SueltoOrden(const QString& nombre);

// Where a record is in the grid, without reading the rows before it: ClaveFila reads the
// record's sort key (its parameter: the rowid; NULL in the stored order), then Posicion is
// SELECT count(*) of the rows the view shows before it in the view's order (claveNula: that
// key was NULL), counting at most `limite` of them (a record further down is not looked for,
// and the count stops there). The count is right whether or not the record itself is shown;
// the caller checks the row found there. Posicion's parameters come from ParametrosPosicion.
QString ClaveFila(const PartesGrilla& partes, const Vista& vista);
QString Posicion(const PartesGrilla& partes, const Vista& vista, bool claveNula);
std::vector<QVariant> ParametrosPosicion(const PartesGrilla& partes,
                                         std::vector<QVariant> parametros, const Vista& vista,
                                         qint64 numero, const QVariant& clave, qint64 limite);

}  // namespace quelnor::registros
