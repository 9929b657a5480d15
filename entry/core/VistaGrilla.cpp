#include "entry/core/VistaGrilla.h"

#include "db/Plegado.h"

#include <QStringList>

namespace quelnor::registros {

namespace {

QString Lista(const PartesGrilla& partes)
{
    QStringList r;
    for (const CampoGrilla& c : partes.campos)
        r << (c.alias.isEmpty() ? c.expresion : c.expresion + QStringLiteral(" AS ") + c.alias);
    return r.join(QStringLiteral(", "));
}

// The filter with the search's condition added.
QString Filtro(const PartesGrilla& partes, const Vista& vista)
{
    if (!vista.busca())
        return partes.filtro;
    QString condicion =
        QStringLiteral("instr(plegado(%1), ?) > 0 OR rowid > ?").arg(partes.buscable);
    if (!vista.fijadas.empty()) {
        QStringList marcas;
        for (std::size_t i = 0; i < vista.fijadas.size(); ++i)
            marcas << QStringLiteral("?");
        condicion += QStringLiteral(" OR rowid IN (%1)").arg(marcas.join(QStringLiteral(", ")));
    }
    return partes.filtro + QStringLiteral(" AND (") + condicion + u')';
}

}  // namespace

QString ConsultaSimple(const PartesGrilla& partes)
{
    return QStringLiteral("SELECT ") + Lista(partes) + QStringLiteral(" FROM ") + partes.tabla +
           partes.filtro + QStringLiteral(" ORDER BY rowid");
}

QString Consulta(const PartesGrilla& partes, const Vista& vista)
{
    const QString filtro = Filtro(partes, vista);
    const bool ordena = vista.columna >= 0 && vista.columna < int(partes.campos.size());
    if (!ordena)
        return QStringLiteral("SELECT ") + Lista(partes) + QStringLiteral(", rowid AS ") +
               kColumnaFila + QStringLiteral(" FROM ") + partes.tabla + filtro +
               QStringLiteral(" ORDER BY rowid");

    const CampoGrilla& campo = partes.campos[std::size_t(vista.columna)];
    const QString clave = !campo.orden.isEmpty() ? campo.orden
                          : campo.numerico       ? campo.expresion
                                           : QStringLiteral("plegado(%1)").arg(campo.expresion);
    // The row numbers in order (LIMIT keeps the engine from merging the two queries, which
    // would sort whole rows), then each row read by its number, in that order.
    return QStringLiteral("SELECT ") + Lista(partes) + QStringLiteral(", t.rowid AS ") +
           kColumnaFila + QStringLiteral(" FROM (SELECT rowid AS Fila FROM ") + partes.tabla +
           filtro + QStringLiteral(" ORDER BY ") + clave +
           (vista.descendente ? QStringLiteral(" DESC") : QString()) +
           QStringLiteral(", rowid LIMIT -1) AS o CROSS JOIN ") + partes.tabla +
           QStringLiteral(" AS t ON t.rowid = o.Fila");
}

QString Conteo(const PartesGrilla& partes, const Vista& vista)
{
    return QStringLiteral("SELECT count(*) FROM ") + partes.tabla + Filtro(partes, vista);
}

std::vector<QVariant> Parametros(std::vector<QVariant> parametros, const Vista& vista)
{
    if (!vista.busca())
        return parametros;
    parametros.emplace_back(db::Pliego(vista.texto.trimmed()));
    parametros.emplace_back(vista.desdeFila);
    for (qint64 fila : vista.fijadas)
        parametros.emplace_back(fila);
    return parametros;
}

QString UltimaFila(const PartesGrilla& partes)
{
    return QStringLiteral("SELECT max(rowid) FROM ") + partes.tabla;
}

}  // namespace quelnor::registros
