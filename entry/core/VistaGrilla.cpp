#include "entry/core/VistaGrilla.h"

#include "db/Plegado.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <string>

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

// Whether the view reads its order from an order table: a sorted view without a search, or
// with one through the index (a search that reads the record table sorts by itself).
bool ConOrden(const PartesGrilla& partes, const Vista& vista)
{
    return Ordena(partes, vista) && !vista.orden.isEmpty() && (!vista.busca() || ConIndice(vista));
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
    if (ConOrden(partes, vista)) {
        // The order table is the outer loop, read by its place: the rows come in order with
        // no sort, and each is read by its number (and, with a search, looked up in the index).
        const QString inicio = QStringLiteral("SELECT ") + Lista(partes) +
                               QStringLiteral(", t.rowid AS ") + kColumnaFila +
                               QStringLiteral(" FROM temp.") + vista.orden + QStringLiteral(" AS o");
        const QString fila =
            QStringLiteral(" CROSS JOIN ") + partes.tabla + QStringLiteral(" AS t ON t.rowid = o.FilaOrden");
        if (ConIndice(vista))
            return inicio + QStringLiteral(" CROSS JOIN temp.") + vista.indice +
                   QStringLiteral(" AS b ON b.Fila = o.FilaOrden") + fila + QStringLiteral(" WHERE ") +
                   CondicionIndice(vista) + QStringLiteral(" ORDER BY o.PosOrden");
        return inicio + fila + filtro + QStringLiteral(" ORDER BY o.PosOrden");
    }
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
    // With an order table the place is read from it: the key is not needed.
    const bool clave = Ordena(partes, vista) && !ConOrden(partes, vista);
    return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
        .arg(clave ? ExpresionClave(partes, vista) : QStringLiteral("NULL"), partes.tabla);
}

QString Posicion(const PartesGrilla& partes, const Vista& vista, bool claveNula)
{
    // At most `limite` rows are counted (the LIMIT of the inner query): a record further down
    // is not looked for, and its count stops early.
    const QString filtro = Filtro(partes, vista).trimmed();
    const QString donde = filtro.isEmpty() ? QStringLiteral(" WHERE ") : u' ' + filtro + QStringLiteral(" AND ");
    if (ConOrden(partes, vista)) {
        // The rows shown before the record's place in the order table.
        const QString orden = QStringLiteral("temp.") + vista.orden;
        const QString antes = QStringLiteral("o.PosOrden < (SELECT PosOrden FROM %1 WHERE "
                                             "FilaOrden = ?)")
                                  .arg(orden);
        const QString filas =
            ConIndice(vista)
                ? QStringLiteral("SELECT 1 FROM %1 AS o CROSS JOIN temp.%2 AS b ON b.Fila = "
                                 "o.FilaOrden WHERE ")
                          .arg(orden, vista.indice) +
                      CondicionIndice(vista) + QStringLiteral(" AND ") + antes
                : QStringLiteral("SELECT 1 FROM %1 AS o CROSS JOIN %2 AS t ON t.rowid = o.FilaOrden")
                          .arg(orden, partes.tabla) +
                      donde + antes;
        return QStringLiteral("SELECT count(*) FROM (") + filas + QStringLiteral(" LIMIT ?)");
    }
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
    if (Ordena(partes, vista) && !ConOrden(partes, vista) && !clave.isNull()) {
        r.push_back(clave);
        r.push_back(clave);
    }
    r.emplace_back(numero);
    r.emplace_back(limite);
    return r;
}

namespace {

// The rows' numbers and keys, one after another in blocks of a megabyte: each row's number (a
// rowid below 2^32, as every grid's is), the kind and length of its key and the key's bytes (a
// number's as a double), found by a 32-bit place. A million rows take the bytes of their keys
// and 11 more each, and growing never copies what is held (no moment with an old array and a
// new one both in memory).
class Claves {
public:
    // The kinds in the engine's order: NULL, numbers, texts, blobs.
    enum Tipo : quint8 { Nulo, Numero, Texto, Binario };

    explicit Claves(std::size_t previstas) { lugares_.reserve(previstas); }

    void Agrego(quint32 fila, const db::ValueView& v)
    {
        switch (v.type()) {
        case db::ValueView::Type::Null:
            Guardo(fila, Nulo, nullptr, 0);
            break;
        case db::ValueView::Type::Integer:
        case db::ValueView::Type::Float: {
            const double n = v.number();
            Guardo(fila, Numero, reinterpret_cast<const char*>(&n), sizeof n);
            break;
        }
        case db::ValueView::Type::Text:
        case db::ValueView::Type::Blob: {
            const std::string_view b = v.utf8();
            Guardo(fila, v.type() == db::ValueView::Type::Text ? Texto : Binario, b.data(),
                   b.size());
            break;
        }
        }
    }

    // The places of the rows, in the order they were added (which the places' own order is).
    std::vector<quint32>& Lugares() { return lugares_; }
    // Lets the keys go (the places stay, as the caller left them).
    void SueltoClaves() { std::vector<std::unique_ptr<char[]>>().swap(bloques_); }

    // <0, 0, >0 as the engine's comparison of the keys at two places (texts byte by byte,
    // the shorter first when one begins the other).
    int Comparo(quint32 a, quint32 b) const
    {
        const char* x = Dato(a);
        const char* y = Dato(b);
        const quint8 tx = quint8(x[kTipo]);
        const quint8 ty = quint8(y[kTipo]);
        if (tx != ty)
            return tx < ty ? -1 : 1;
        if (tx == Nulo)
            return 0;
        if (tx == Numero) {
            double nx = 0;
            double ny = 0;
            std::memcpy(&nx, x + kBytes, sizeof nx);
            std::memcpy(&ny, y + kBytes, sizeof ny);
            return nx < ny ? -1 : (nx > ny ? 1 : 0);
        }
        const std::size_t lx = Largo(x);
        const std::size_t ly = Largo(y);
        const int c = std::memcmp(x + kBytes, y + kBytes, std::min(lx, ly));
        return c != 0 ? c : (lx < ly ? -1 : (lx > ly ? 1 : 0));
    }

    quint32 Fila(quint32 lugar) const
    {
        quint32 fila = 0;
        std::memcpy(&fila, Dato(lugar), sizeof fila);
        return fila;
    }

private:
    static constexpr std::size_t kBloque = std::size_t(1) << 20;
    static constexpr std::size_t kTipo = 4;   // after the row's number
    static constexpr std::size_t kLargo = 5;  // two bytes
    static constexpr std::size_t kBytes = 7;  // the key's own

    const char* Dato(quint32 lugar) const
    {
        return bloques_[lugar / kBloque].get() + lugar % kBloque;
    }
    static std::size_t Largo(const char* d)
    {
        return std::size_t(quint8(d[kLargo])) | std::size_t(quint8(d[kLargo + 1])) << 8;
    }

    void Guardo(quint32 fila, Tipo tipo, const char* bytes, std::size_t largo)
    {
        // A grid column holds a few tens of characters; a key that long is not sorted here.
        if (largo > 0xFFFF)
            throw db::DbError(0, QStringLiteral("Un valor es demasiado largo para ordenar."));
        const std::size_t necesito = kBytes + largo;
        if (bloques_.empty() || usado_ + necesito > kBloque) {
            if (bloques_.size() >= (std::size_t(std::numeric_limits<quint32>::max()) + 1) / kBloque)
                throw db::DbError(0, QStringLiteral("Demasiados registros para ordenar."));
            bloques_.push_back(std::make_unique<char[]>(kBloque));
            usado_ = 0;
        }
        char* d = bloques_.back().get() + usado_;
        std::memcpy(d, &fila, sizeof fila);
        d[kTipo] = char(tipo);
        d[kLargo] = char(largo & 0xFF);
        d[kLargo + 1] = char(largo >> 8);
        if (largo > 0)
            std::memcpy(d + kBytes, bytes, largo);
        lugares_.push_back(quint32((bloques_.size() - 1) * kBloque + usado_));
        usado_ += necesito;
    }

    std::vector<quint32> lugares_;
    std::vector<std::unique_ptr<char[]>> bloques_;
    std::size_t usado_ = 0;  // bytes used in the last block
};

}  // namespace

qint64 ArmoOrden(db::Database& base, const PartesGrilla& partes, const Vista& vista,
                 const std::vector<QVariant>& parametros, const QString& nombre,
                 qint64 previstas)
{
    if (!Ordena(partes, vista))
        return 0;
    // The order made before goes first: its memory is given back before the keys are read.
    for (const QString& sentencia :
         {QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (PosOrden INTEGER PRIMARY KEY, "
                         "FilaOrden INTEGER)")
              .arg(nombre),
          QStringLiteral("DELETE FROM temp.") + nombre})
        base.exec(sentencia);
    const std::size_t reserva = std::size_t(std::clamp<qint64>(previstas, 0, 100000000));
    Claves claves(reserva);
    // The places of the keys, sorted, and then, in the same array, the rows' numbers in order.
    std::vector<quint32>& filas = claves.Lugares();
    {
        // In rowid order, as the query's own sort reads them (see Consulta).
        db::Statement st = base.prepare(QStringLiteral("SELECT F, K FROM (SELECT rowid AS F, ") +
                                        ExpresionClave(partes, vista) +
                                        QStringLiteral(" AS K FROM ") + partes.tabla +
                                        partes.filtro +
                                        QStringLiteral(" ORDER BY rowid LIMIT -1)"));
        st.bindAll(parametros);
        while (st.next()) {
            const double fila = st.view(0).number();
            if (fila < 0 || fila > double(std::numeric_limits<quint32>::max()))
                throw db::DbError(0, QStringLiteral("Un número de registro no se puede ordenar."));
            claves.Agrego(quint32(fila), st.view(1));
        }
    }
    // Equal keys keep the stored order, which is the order they were read in (and their places'
    // order), both ways.
    const bool descendente = vista.descendente;
    std::sort(filas.begin(), filas.end(), [&](quint32 a, quint32 b) {
        const int c = claves.Comparo(a, b);
        if (c != 0)
            return descendente ? c > 0 : c < 0;
        return a < b;
    });
    for (quint32& lugar : filas)
        lugar = claves.Fila(lugar);
    claves.SueltoClaves();
    // One transaction for the whole table (a temporary one: the file is not touched).
    base.exec(QStringLiteral("BEGIN"));
    try {
        db::Statement inserto =
            base.prepare(QStringLiteral("INSERT INTO temp.%1 (FilaOrden) VALUES (?)").arg(nombre));
        for (quint32 fila : filas) {
            inserto.bindInt64(1, qint64(fila));
            inserto.exec();
            inserto.reset();
        }
        base.exec(QStringLiteral("COMMIT"));
    } catch (const db::DbError&) {
        try {
            base.exec(QStringLiteral("ROLLBACK"));
        } catch (const db::DbError&) {
            // Already rolled back by the engine.
        }
        throw;
    }
    return qint64(filas.size());
}

QString SueltoOrden(const QString& nombre)
{
    return QStringLiteral("DROP TABLE IF EXISTS temp.") + nombre;
}

}  // namespace quelnor::registros
