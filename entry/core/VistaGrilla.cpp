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

bool Ordena(const PartesGrilla& partes, const Vista& vista)
{
    return vista.columna >= 0 && vista.columna < int(partes.campos.size());
}

// What the sort column sorts by.
QString ExpresionClave(const PartesGrilla& partes, const Vista& vista)
{
    const CampoGrilla& campo = partes.campos[std::size_t(vista.columna)];
    return !campo.orden.isEmpty() ? campo.orden
           : campo.numerico       ? campo.expresion
                                  : QStringLiteral("plegado(%1)").arg(campo.expresion);
}

// What the sort column sorts by, and which way.
QString Clave(const PartesGrilla& partes, const Vista& vista)
{
    return ExpresionClave(partes, vista) +
           (vista.descendente ? QStringLiteral(" DESC") : QString());
}

// The filter's condition without its WHERE; empty when there is none.
QString CondicionFiltro(const PartesGrilla& partes)
{
    QString filtro = partes.filtro.trimmed();
    if (filtro.startsWith(QStringLiteral("WHERE "), Qt::CaseInsensitive))
        filtro = filtro.mid(6).trimmed();
    return filtro;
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
    const bool ordena = Ordena(partes, vista);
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

    // The row numbers in order (LIMIT keeps the engine from merging the queries, which would
    // sort whole rows), then each row read by its number, in that order. The keys are read in
    // rowid order first: left to itself the engine may read the rows through another index of
    // the declaration, in that index's order, and so visit the table's pages at random,
    // decrypting each many times (twice the time at a million subjects).
    return QStringLiteral("SELECT ") + Lista(partes) + QStringLiteral(", t.rowid AS ") +
           kColumnaFila + QStringLiteral(" FROM (SELECT F AS Fila FROM (SELECT rowid AS F, ") +
           ExpresionClave(partes, vista) + QStringLiteral(" AS K FROM ") + partes.tabla + filtro +
           QStringLiteral(" ORDER BY rowid LIMIT -1) ORDER BY K") +
           (vista.descendente ? QStringLiteral(" DESC") : QString()) +
           QStringLiteral(", F LIMIT -1) AS o CROSS JOIN ") + partes.tabla +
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

QStringList IndiceVacio(const QString& nombre)
{
    // Emptied rather than dropped: a drop is refused while any statement of the connection is
    // reading (another screen's grid, say), a delete is not.
    return {QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (Fila INTEGER PRIMARY KEY, Texto "
                           "TEXT)")
                .arg(nombre),
            QStringLiteral("DELETE FROM temp.") + nombre};
}

QString TramoIndice(const PartesGrilla& partes, const QString& nombre)
{
    // The grid's filter begins with the declaration's key, and an index keeps the rowid after
    // its columns: the engine reads the part as a range of that index, from the given rowid
    // on, in rowid order, whatever else the table holds.
    const QString condicion = CondicionFiltro(partes);
    return QStringLiteral("INSERT INTO temp.%1 (Fila, Texto) SELECT rowid, plegado(%2) FROM ")
               .arg(nombre, partes.buscable) +
           partes.tabla + QStringLiteral(" WHERE rowid > ?") +
           (condicion.isEmpty() ? QString() : QStringLiteral(" AND (") + condicion + u')') +
           QStringLiteral(" ORDER BY rowid LIMIT ?");
}

QString UltimaFilaIndice(const QString& nombre)
{
    return QStringLiteral("SELECT max(Fila) FROM temp.") + nombre;
}

QString ClaveFila(const PartesGrilla& partes, const Vista& vista)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
        .arg(Ordena(partes, vista) ? ExpresionClave(partes, vista) : QStringLiteral("NULL"),
             partes.tabla);
}

QString Posicion(const PartesGrilla& partes, const Vista& vista, bool claveNula)
{
    // At most `limite` rows are counted (the LIMIT of the inner query): a record further down
    // is not looked for, and its count stops early.
    const QString filtro = Filtro(partes, vista).trimmed();
    const QString donde = filtro.isEmpty() ? QStringLiteral(" WHERE ") : u' ' + filtro + QStringLiteral(" AND ");
    if (!Ordena(partes, vista)) {
        // The stored order: the rows shown with a smaller rowid, read through the index.
        const QString filas = ConIndice(vista)
                                  ? QStringLiteral("SELECT 1 FROM temp.") + vista.indice +
                                        QStringLiteral(" AS b WHERE ") + CondicionIndice(vista) +
                                        QStringLiteral(" AND b.Fila < ?")
                                  : QStringLiteral("SELECT 1 FROM ") + partes.tabla + donde +
                                        QStringLiteral("rowid < ?");
        return QStringLiteral("SELECT count(*) FROM (") + filas + QStringLiteral(" LIMIT ?)");
    }
    // A sorted view: each row's key worked out once (LIMIT -1 keeps the engine from merging
    // the inner query, which would work it out for every comparison), then the rows whose key
    // goes before the record's, or equals it with a smaller rowid, as the query orders them:
    // NULL keys first going up and last going down, the stored order among equals either way.
    const QString k = ExpresionClave(partes, vista);
    const QString claves =
        ConIndice(vista)
            ? QStringLiteral("SELECT %1 AS K, b.Fila AS F FROM temp.%2 AS b CROSS JOIN %3 AS r ON "
                             "r.rowid = b.Fila WHERE ")
                      .arg(k, vista.indice, partes.tabla) +
                  CondicionIndice(vista)
            : QStringLiteral("SELECT %1 AS K, rowid AS F FROM %2").arg(k, partes.tabla) + u' ' +
                  filtro + QStringLiteral(" ORDER BY rowid");
    QString antes;
    if (claveNula)
        antes = vista.descendente ? QStringLiteral("K IS NOT NULL OR F < ?")
                                  : QStringLiteral("K IS NULL AND F < ?");
    else
        antes = vista.descendente ? QStringLiteral("K > ? OR (K = ? AND F < ?)")
                                  : QStringLiteral("K IS NULL OR K < ? OR (K = ? AND F < ?)");
    return QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM (") + claves +
           QStringLiteral(" LIMIT -1) WHERE ") + antes + QStringLiteral(" LIMIT ?)");
}

std::vector<QVariant> ParametrosPosicion(const PartesGrilla& partes,
                                         std::vector<QVariant> parametros, const Vista& vista,
                                         qint64 numero, const QVariant& clave, qint64 limite)
{
    std::vector<QVariant> r = Parametros(std::move(parametros), vista);
    if (Ordena(partes, vista) && !clave.isNull()) {
        r.push_back(clave);
        r.push_back(clave);
    }
    r.emplace_back(numero);
    r.emplace_back(limite);
    return r;
}

}  // namespace quelnor::registros
