#pragma once

// The printed import layout: the fields of one record type as the import screen holds them
// in tmpImportacion, one field a line in ruled columns (number, name, from, to, data type,
// size, remarks), 59 fields a page under a page header.
//
// Error contract: LeoDisenio throws db::DbError; the print itself (ImprimoDisenio, in
// reports/ui/Reportes.h) shows its failures.

#include "db/Database.h"
#include "reports/core/ImpresionCaracteres.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace quelnor::reportes {

inline constexpr int kPrimeraLineaDisenio = 7;   // first field line of a page
inline constexpr int kUltimaLineaDisenio = 65;   // last field line of a page
inline constexpr double kPuntosDisenio = 7;
inline constexpr double kPuntosFormato = 5;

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

// The pages of the print. `texto` names the record type ("Importación Sujetos No
// Residentes").
ImpresionCaracteres PaginasDisenio(const std::vector<CampoDisenio>& campos, const QString& texto,
                                   const QString& tituloAplicacion, const QDate& fecha,
                                   QChar separadorMiles);

}  // namespace quelnor::reportes
