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
    QString condicion = QStringLiteral("instr(plegado(%1), ?) > 0").arg(partes.buscable);
    if (vista.desdeFila >= 0)
        condicion += QStringLiteral(" OR rowid > ?");
    if (!vista.fijadas.empty()) {
        QStringList marcas;
        for (std::size_t i = 0; i < vista.fijadas.size(); ++i)
            marcas << QStringLiteral("?");
        condicion += QStringLiteral(" OR rowid IN (%1)").arg(marcas.join(QStringLiteral(", ")));
    }
    return partes.filtro + QStringLiteral(" AND (") + condicion + u')';
}

// The search's condition over the index `b` (its rows are the grid's rows already).
QString CondicionIndice(const Vista& vista)
{
    QString condicion = QStringLiteral("(instr(b.Texto, ?) > 0");
    if (vista.desdeFila >= 0)
        condicion += QStringLiteral(" OR b.Fila > ?");
    if (!vista.fijadas.empty()) {
        QStringList marcas;
        for (std::size_t i = 0; i < vista.fijadas.size(); ++i)
            marcas << QStringLiteral("?");
        condicion += QStringLiteral(" OR b.Fila IN (%1)").arg(marcas.join(QStringLiteral(", ")));
    }
    return condicion + u')';
}

bool ConIndice(const Vista& vista)
{
    return vista.busca() && !vista.indice.isEmpty();
}

// What the sort column sorts by, and which way.
QString Clave(const PartesGrilla& partes, const Vista& vista)
{
    const CampoGrilla& campo = partes.campos[std::size_t(vista.columna)];
    const QString clave = !campo.orden.isEmpty() ? campo.orden
                          : campo.numerico       ? campo.expresion
                                           : QStringLiteral("plegado(%1)").arg(campo.expresion);
    return clave + (vista.descendente ? QStringLiteral(" DESC") : QString());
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
    if (ConIndice(vista)) {
        // The index is read first (CROSS JOIN keeps it the outer loop), in rowid order; each
        // row found is read from the record table by its number.
        const QString indice = QStringLiteral("temp.") + vista.indice;
        if (!ordena)
            return QStringLiteral("SELECT ") + Lista(partes) + QStringLiteral(", t.rowid AS ") +
                   kColumnaFila + QStringLiteral(" FROM ") + indice +
                   QStringLiteral(" AS b CROSS JOIN ") + partes.tabla +
                   QStringLiteral(" AS t ON t.rowid = b.Fila WHERE ") + CondicionIndice(vista) +
                   QStringLiteral(" ORDER BY b.Fila");
        return QStringLiteral("SELECT ") + Lista(partes) + QStringLiteral(", t.rowid AS ") +
               kColumnaFila + QStringLiteral(" FROM (SELECT b.Fila AS Fila FROM ") + indice +
               QStringLiteral(" AS b CROSS JOIN ") + partes.tabla +
               QStringLiteral(" AS r ON r.rowid = b.Fila WHERE ") + CondicionIndice(vista) +
               QStringLiteral(" ORDER BY ") + Clave(partes, vista) +
               QStringLiteral(", b.Fila LIMIT -1) AS o CROSS JOIN ") + partes.tabla +
               QStringLiteral(" AS t ON t.rowid = o.Fila");
    }
    if (!ordena)
        return QStringLiteral("SELECT ") + Lista(partes) + QStringLiteral(", rowid AS ") +
               kColumnaFila + QStringLiteral(" FROM ") + partes.tabla + filtro +
               QStringLiteral(" ORDER BY rowid");

    // The row numbers in order (LIMIT keeps the engine from merging the two queries, which
    // would sort whole rows), then each row read by its number, in that order.
    return QStringLiteral("SELECT ") + Lista(partes) + QStringLiteral(", t.rowid AS ") +
           kColumnaFila + QStringLiteral(" FROM (SELECT rowid AS Fila FROM ") + partes.tabla +
           filtro + QStringLiteral(" ORDER BY ") + Clave(partes, vista) +
           QStringLiteral(", rowid LIMIT -1) AS o CROSS JOIN ") + partes.tabla +
           QStringLiteral(" AS t ON t.rowid = o.Fila");
}

QString Conteo(const PartesGrilla& partes, const Vista& vista)
{
    if (ConIndice(vista))
        return QStringLiteral("SELECT count(*) FROM temp.") + vista.indice +
               QStringLiteral(" AS b WHERE ") + CondicionIndice(vista);
    return QStringLiteral("SELECT count(*) FROM ") + partes.tabla + Filtro(partes, vista);
}

std::vector<QVariant> Parametros(std::vector<QVariant> parametros, const Vista& vista)
{
    if (!vista.busca())
        return parametros;
    if (ConIndice(vista))
        parametros.clear();  // the index holds the grid's rows only
    parametros.emplace_back(db::Pliego(vista.texto.trimmed()));
    if (vista.desdeFila >= 0)
        parametros.emplace_back(vista.desdeFila);
    for (qint64 fila : vista.fijadas)
        parametros.emplace_back(fila);
    return parametros;
}

QString UltimaFila(const PartesGrilla& partes)
{
    return QStringLiteral("SELECT max(rowid) FROM ") + partes.tabla;
}

QStringList IndiceBusqueda(const PartesGrilla& partes, const QString& nombre)
{
    return {
        SueltoIndice(nombre),
        QStringLiteral("CREATE TEMP TABLE %1 (Fila INTEGER PRIMARY KEY, Texto TEXT)").arg(nombre),
        QStringLiteral("INSERT INTO temp.%1 (Fila, Texto) SELECT rowid, plegado(%2) FROM ")
                .arg(nombre, partes.buscable) +
            partes.tabla + partes.filtro};
}

QString SueltoIndice(const QString& nombre)
{
    return QStringLiteral("DROP TABLE IF EXISTS temp.") + nombre;
}

}  // namespace quelnor::registros
