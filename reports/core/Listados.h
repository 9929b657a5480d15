#pragma once

// The period listings and the error report: what distinguishes each, and how the report
// engine is filled for them, the same way for the listing screen and for the batch order
// `listar` (so both write the very same document).
//
// A listing reads the active declaration's rows where they are: the stored queries
// ConsultaSujetos, ConsultaRetribuciones and ConsultaColocaciones read the record tables,
// and the engine selects the declaration's rows with bound values, in the listing's order
// (which an index of each record table serves, so no copy and no sort of the rows is made).
// Nothing is written to the database: a listing never leaves it larger than it was. The
// commands themselves, which show the listing screen, are in reports/ui/Reportes.h.
//
// Error contract: HayRegistros throws db::DbError; the rest never fails.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"

#include <QString>

namespace quelnor::reportes {

class MotorReportes;

enum class TipoListado { Sujetos, Retribuciones, Colocaciones };

struct DefinicionListado {
    QString comando;  // menu entry
    QString tabla;
    QString orden;  // ORDER BY clause over the stored query
    QString pTitulo;
    QString pTituloReporte;
    QString pReporte;
    QString mensajeVacio;
};

const DefinicionListado& Definicion(TipoListado tipo);

// Whether the active declaration has rows in the listing's table.
bool HayRegistros(db::Database& base, const ContextoEjecucion& contexto, TipoListado tipo);

// What the engine is given for one listing.
struct PedidoListado {
    QString plantilla;            // template file name in the program folder
    QString tituloReporte;        // the title, to which the period and the CUIT are added
    bool soloDeclaracion = true;  // the active declaration's rows only
    QString orden;
};
PedidoListado PedidoDe(TipoListado tipo);
// The error list TblErrores in the order it was written; `titulo` as the caller words it.
PedidoListado PedidoErrores(const QString& titulo);

// The report's title line: the title, the active period and the informant's CUIT.
QString TituloReporte(const QString& titulo, const ContextoEjecucion& contexto);

// Fills the engine for a listing: the template in the program folder, Quelnor.MDB with its
// password, the separators, the formulas NombreSistema and TituloReporte, the selection of
// the active declaration and the order. The destination is left to the caller.
void CargoListado(MotorReportes& motor, const ContextoEjecucion& contexto,
                  const PedidoListado& pedido, const QString& nombreSistema);

// The screen title every error report carries, whoever asks for it.
inline const QString kTituloListadoErrores = QStringLiteral("Listado de errores de importación");
inline const QString kReporteErrores = QStringLiteral("reporteerrores.rpt");
// The program's title, at the head of every listing (the main window shows it too).
inline const QString kTituloSistema =
    QStringLiteral("KAVREL - RÉGIMEN DE INFORMACIÓN DE PAGOS A SUJETOS NO RESIDENTES");

}  // namespace quelnor::reportes
