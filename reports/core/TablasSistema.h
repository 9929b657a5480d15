#pragma once

// The code tables of SI010000.MDB as the tables screen shows, prints and exports them.
//
// A code table is a table whose name, in capitals, begins with "TBL", other than
// TBLCATASTRAL and TBLCODCATASTRAL; it is shown by its name from the fourth character on
// ("Pais" for tblPais). Its rows are read as two fields, Cdgo (the code, zero-filled to the
// table's width when it is a number) and Deno (the description in capitals), in the order of
// the code.
//
// Printing goes through the work table tmpListado of the program's database: every grid row
// becomes pieces "TITLE: VALUE     " packed into lines of at most 200 characters, each line
// stored with the row's number; the lines are then laid out 61 to a page under a page header.
//
// Error contract: the routines that read or write a database throw db::DbError; the export
// returns false with a Spanish reason.

#include "db/Database.h"
#include "reports/core/ImpresionCaracteres.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;

namespace quelnor::reportes {

struct TablaCodigos {
    QString mostrada;  // the name without its prefix, in its stored letter case
    QString real;      // the table's name in the database
};

std::vector<TablaCodigos> TablasDeCodigos(db::Database& baseTablas);

// Digits of a table's code: 2, 1 or 3 by the table's name as shown (any letter case).
int AnchoCodigo(const QString& mostrada);

// The query of the grid and of the export.
QString ConsultaTabla(const TablaCodigos& tabla);

// The grid's header format: code and description, or the code alone for CAMPANIA_AGRICOLA.
QString EncabezadoGrilla(const QString& mostrada);

// ---- print

inline constexpr int kLargoLinea = 200;       // characters a printed line may hold
inline constexpr int kLargoDetalle = 255;     // what tmpListado's Detalle can hold
inline constexpr int kPrimeraLineaTabla = 5;  // first detail line of a page
inline constexpr int kUltimaLineaTabla = 65;  // last detail line of a page

struct LineaListado {
    QString linea;    // the grid row's number, "000"
    QString detalle;
};

// Packs grid rows into printed lines. `titulos` are the grid's column titles and `filas` the
// cell texts of the printed columns.
std::vector<LineaListado> ArmoLineas(const QStringList& titulos, const std::vector<QStringList>& filas);

// Makes tmpListado anew holding the lines, in one transaction.
void GraboListado(db::Database& baseLocal, const std::vector<LineaListado>& lineas);
// The lines of tmpListado by row number, in the order they were stored.
std::vector<LineaListado> LeoListado(db::Database& baseLocal);

// The pages of the print: header at lines 2 to 4, detail lines 5 to 65.
ImpresionCaracteres PaginasTabla(const std::vector<LineaListado>& lineas, const QString& tabla,
                                 const QString& tituloAplicacion, const QDate& fecha,
                                 QChar separadorMiles);

// ---- export

// The export file's bytes: the field names, then one line per row, ";"-separated, every
// value trimmed and in capitals, the description cleaned to letters, digits and blanks;
// Windows-1252, CR LF line ends.
QByteArray TextoExportacion(db::Statement& consulta);

// Writes <carpeta>/<mostrada>.txt, replacing an existing file (only once the new one is
// complete).
bool ExportoTabla(db::Database& baseTablas, const TablaCodigos& tabla, const QString& carpeta,
                  QString* archivo, QString* error);

}  // namespace quelnor::reportes
