#pragma once

// Writes a declaration's records of one type to a spreadsheet file (CSV) that a spreadsheet
// opens as it is and that the spreadsheet import (LectorPlanilla) reads back to the same
// records: UTF-8 with its byte-order mark, ";" between cells, CR LF between rows, a first row
// with the fields' captions from the import layout, then one row per record in the order they
// were stored. Amounts with a decimal comma and two decimals ("1234,56"), dates dd/mm/aaaa,
// texts without their trailing blanks; texts and codes are quoted, so a spreadsheet told to
// take quoted cells as text keeps their leading zeros (the import pads a code that lost them
// back to its width anyway).
//
// The rows are streamed from the database to the file in blocks: memory does not grow with
// the declaration. The file is written under a temporary name and renamed when complete, so a
// failure or a cancel leaves no partial file (and an older file of that name as it was).
//
// Ownership: borrows the open databases for the call.
// Error contract: never throws; a failure is the result's error text, in Spanish.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "import/core/DisenioImportacion.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quelnor::importacion {

struct ResultadoExportacion {
    bool exito = false;
    bool cancelada = false;
    qint64 registros = 0;
    QString error;
};

// Called every 1024 rows and after the last: rows written and the declaration's total. A
// true result cancels the export.
using AvanceExportacion = std::function<bool(qint64 hechos, qint64 total)>;

// The captions of the type's fields, in the layout's order, from the code-tables database.
QStringList TitulosPlanilla(db::Database& tablas, Tipo tipo);

// local: Quelnor.MDB; tablas: SI010000.MDB. The declaration is the context's
// CuitContribuyente and PeriodoActivo.
ResultadoExportacion ExportoPlanilla(db::Database& local, db::Database& tablas,
                                     const ContextoEjecucion& contexto, Tipo tipo,
                                     const QString& ruta, const AvanceExportacion& avance = {});

}  // namespace quelnor::importacion
