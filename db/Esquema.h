#pragma once

// The schema of the program's database Quelnor.MDB and the routines that make it and keep
// its run-time objects fresh: creation (GeneraMDB), the three stored queries
// (ArmoConsultas), the error list table and the version record.
//
// Column kinds follow the old engine's: Double (8-byte float, default 0 unless said
// otherwise), Long (integer, no default) and Text(n) (at most n characters, default the
// empty text). A Text(n) column refuses a longer value with a constraint error: the
// program never stores more than n characters.
//
// Error contract: every routine throws DbError on failure.

#include "db/Database.h"

#include <QString>

#include <vector>

namespace quelnor::db {

enum class ColumnKind { Double, Long, Text };

struct ColumnDef {
    QString name;
    ColumnKind kind;
    int size = 0;              // maximum length of a Text column
    bool defaultZero = true;   // Double columns: default value 0
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;    // columns of the index "PrimaryKey", empty for none
};

// The tables GeneraMDB creates, in creation order: Cabecera, R2_Sujetos,
// R3_Retribuciones, R4_Colocaciones, tmpImportacion, verDB_EXE.
const std::vector<TableDef>& TablasLocales();
const TableDef& TablaLocal(const QString& name);

// The column definition as SQL, e.g. "NIF" TEXT(20) DEFAULT '' CHECK (length("NIF") <= 20).
QString DefinicionColumna(const ColumnDef& column);
QString CreateTableSql(const TableDef& table);

// Creates the file with all the tables of TablasLocales(), empty. The file is written
// under a temporary name and renamed when complete, so an interrupted creation never
// leaves a half-made Quelnor.MDB behind.
void GeneraMDB(const QString& path, const QString& password);

// Rebuilds the stored queries ConsultaSujetos, ConsultaRetribuciones and
// ConsultaColocaciones as views over the record tables, makes the indexes that serve the
// listings' order when missing, and drops the listing work tables earlier versions left.
void ArmoConsultas(Database& db);
extern const char* const kConsultas[3];

// Makes the indexes on the declaration key (CUIT, Periodo) of the three record tables when
// they are missing: the listings, the generation, the entry screens and the import's
// replacing all select a declaration's records by it. A file made before they existed gets
// them at its next start (a second or two for a million records, once).
void ArmoIndices(Database& db);
extern const char* const kTablasRegistros[3];

// Drops and makes again the error list table, so it starts empty. Every start does, so a
// database made by an earlier version gains the evidence columns at its next start.
void RenuevoErrores(Database& db);
// The error list table: NREG_ERR and DESC_ERR as always, then the evidence of a row about a
// field or a line (CAMPO_ERR the field's caption, DESDE_ERR and HASTA_ERR its columns in the
// line, VALOR_ERR the value as read; empty for a row about the whole file or declaration)
// and EVID_ERR, the line the error report prints under the message, made from them when the
// row is written: "Campo: …  Columnas: a–b  Valor leído: «…»". NOTA_ERR is 1 for a note, a row
// that tells something the user should know without failing what wrote it (a value the import
// stored changed); NULL or 0 for an error.
QString CreateErroresSql();

// Replaces the single row of verDB_EXE.
void setVersion(Database& db, const QString& version);

// Version texts: 1.0.0 gives "0100000" for the version record and "01.00.000" for the
// program version shown to the user.
QString VersionRegistro(int major, int minor, int revision);
QString VersionPrograma(int major, int minor, int revision);

}  // namespace quelnor::db
