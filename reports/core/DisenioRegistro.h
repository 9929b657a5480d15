#pragma once

// The printed import layout: the fields of one record type as the import screen holds them
// in tmpImportacion, one field a row in ruled columns (number, name, from, to, data type,
// size, remarks), 59 lines of fields a page under a page header. Remarks print at the
// listing's size: a long one wraps onto further lines of its row, and a row is never split
// across pages.
//
// Error contract: LeoDisenio throws db::DbError; the print itself (ImprimoDisenio, in
// reports/ui/Reportes.h) shows its failures.

#include "db/Database.h"
#include "reports/core/ImpresionCaracteres.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace quelnor::reportes {

inline constexpr int kPrimeraLineaDisenio = 7;   // first field line of a page
inline constexpr int kUltimaLineaDisenio = 65;   // last field line of a page
inline constexpr double kPuntosDisenio = 7;

struct CampoDisenio {
    QVariant orden;
    QString descripcion;
    QVariant desde;
    QVariant hasta;
    QString tipoDatos;
    QString longitud;
    QString formato;
};

// The rows of tmpImportacion in the table's stored order.
std::vector<CampoDisenio> LeoDisenio(db::Database& baseLocal);

// The remarks of a field broken into the lines of its column, at the listing's size: at
// blanks, and a word too long for the column across lines. At least one line.
QStringList LineasObservaciones(const QString& formato);

// The pages of the print. `texto` names the record type ("Importación Sujetos No
// Residentes").
ImpresionCaracteres PaginasDisenio(const std::vector<CampoDisenio>& campos, const QString& texto,
                                   const QString& tituloAplicacion, const QDate& fecha,
                                   QChar separadorMiles);

}  // namespace quelnor::reportes
