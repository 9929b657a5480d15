/*
 * Builds the import layout print as pages of character cells: LeoDisenio reads the field rows,
 * LineasObservaciones wraps each field's remarks to their column, and PaginasDisenio lays the
 * fields out one row each. Headings and rows share the column and bar constants, so text and bars
 * line up from the heading band down. A page with its header is started whenever the next row
 * would pass the last field line, and rules run along the top of each row and under the last row
 * of each page.
 */
#include "reports/core/DisenioRegistro.h"

#include <cmath>

namespace quelnor::reportes {

namespace {

// Columns of the layout print. The bars of the headings stand where the bars of the rows
// do, so the table's columns run straight from the headings down.
constexpr int kColOrden = 2;
constexpr int kBarra1 = 4;
constexpr int kColDescripcion = 6;
constexpr int kBarra2 = 43;
constexpr int kColDesde = 45;
constexpr int kBarra3 = 50;
constexpr int kColHasta = 52;
constexpr int kBarra4 = 56;
constexpr int kColTipo = 58;
constexpr int kBarra5 = 71;
constexpr int kColLongitud = 73;
constexpr int kBarra6 = 77;
constexpr int kColFormato = 79;
constexpr int kBarras[] = {kBarra1, kBarra2, kBarra3, kBarra4, kBarra5, kBarra6};

// The value is rounded to the nearest integer and padded with zeros to `digitos` places: 7.6 with
// 3 digits gives "008". An invalid or null value gives an empty cell, so a missing number prints
// blank rather than as zeros.
QString ceros(const QVariant& v, int digitos)
{
    if (!v.isValid() || v.isNull())
        return {};
    return QStringLiteral("%1").arg(qint64(std::llround(v.toDouble())), digitos, 10, QLatin1Char('0'));
}

// Each bar runs from the top of line `linea` to the bottom of the row's last line, so a row
// wrapped over several lines gets one unbroken bar per column.
void barras(PaginaCaracteres& p, int linea, int lineas = 1)
{
    // A bar a little right of its column's left edge, where the character "|" would stand.
    for (int c : kBarras)
        p.barras.push_back({c + 0.3, double(linea), double(linea + lineas)});
}

// The room of the remarks, in points: their column less a character's margin on the right.
constexpr double kAnchoObservaciones = (kColumnasPagina - kColFormato - 1) * kPuntosColumna;

}  // namespace

// Whitespace is collapsed first, so the remarks wrap as one paragraph; an empty text still gives
// one empty line because PartoEnLineas returns at least one.
QStringList LineasObservaciones(const QString& formato)
{
    QStringList lineas;
    for (const QString& linea : PartoEnLineas(formato.simplified(), kPuntosDisenio, false,
                                              kAnchoObservaciones)) {
        // A word wider than the column goes on as many lines as it needs.
        auto cabe = [](const QString& texto) {
            return AnchoTexto(texto, kPuntosDisenio, false) <= kAnchoObservaciones;
        };
        QString resto = linea;
        // A line still too wide, such as one long word, is cut at the longest prefix that fits,
        // found by dropping characters from the right; the rest is tested again. Each piece keeps
        // at least one character, and a one-character rest is kept even when too wide, so the loop
        // always ends.
        while (resto.size() > 1 && !cabe(resto)) {
            qsizetype corte = resto.size() - 1;
            while (corte > 1 && !cabe(resto.left(corte)))
                --corte;
            lineas << resto.left(corte);
            resto = resto.mid(corte);
        }
        lineas << resto;
    }
    return lineas;
}

std::vector<CampoDisenio> LeoDisenio(db::Database& baseLocal)
{
    std::vector<CampoDisenio> out;
    // Columns are taken by their position in the SELECT; number, from and to stay QVariant so a
    // null prints blank through ceros.
    db::Statement st = baseLocal.prepare(QStringLiteral(
        "SELECT Orden, Descripcion, Desde, Hasta, TipoDatos, Longitud, Formato FROM tmpImportacion"));
    while (st.next())
        out.push_back({st.value(0), st.text(1), st.value(2), st.value(3), st.text(4), st.text(5), st.text(6)});
    return out;
}

ImpresionCaracteres PaginasDisenio(const std::vector<CampoDisenio>& campos, const QString& texto,
                                   const QString& tituloAplicacion, const QDate& fecha,
                                   QChar separadorMiles)
{
    ImpresionCaracteres imp;
    imp.titulo = QStringLiteral("Diseño de registro de ") + texto;
    const int derecha = kColumnasPagina - 15;
    const double pt = kPuntosDisenio;
    int contador = 70;

    // Closes the previous page's table with a rule at the current line, then places the title
    // lines, page number, date and the ruled heading row, and resets the counter to the first
    // field line.
    auto encabezado = [&] {
        if (!imp.paginas.empty())
            imp.paginas.back().reglas.push_back({double(contador)});  // closes the page's table
        imp.paginas.emplace_back();
        PaginaCaracteres& p = imp.paginas.back();
        const int numero = int(imp.paginas.size());
        p.celdas.push_back({0, 2, tituloAplicacion, pt, true, derecha - 1, 1});
        p.celdas.push_back({derecha, 2, QStringLiteral("Página: ") + FormatoPagina(numero, separadorMiles), pt,
                            true, 15, 1});
        p.celdas.push_back({0, 3, QStringLiteral("Diseño de registro de ") + texto, pt, true, derecha - 1, 1});
        p.celdas.push_back({derecha, 3, fecha.toString(QStringLiteral("dd/MM/yyyy")), pt, true, 15, 1});
        p.reglas.push_back({4});
        p.celdas.push_back({0, 5, QStringLiteral("N°"), pt, false, kBarra1, 1});
        p.celdas.push_back({kColDescripcion, 5, QStringLiteral("Nombre del Campo"), pt, false,
                            kBarra2 - kColDescripcion, 1});
        p.celdas.push_back({kColDesde, 5, QStringLiteral("Dsde"), pt, false, kBarra3 - kColDesde, 1});
        p.celdas.push_back({kColHasta, 5, QStringLiteral("Hsta"), pt, false, kBarra4 - kColHasta, 1});
        p.celdas.push_back({kColTipo, 5, QStringLiteral("Tipo de dato"), pt, false, kBarra5 - kColTipo, 1});
        p.celdas.push_back({kColLongitud, 5, QStringLiteral("Tam"), pt, false, kBarra6 - kColLongitud, 1});
        p.celdas.push_back({kColFormato, 5, QStringLiteral("Observaciones"), pt, false,
                            kColumnasPagina - kColFormato, 1});
        barras(p, 5);
        p.reglas.push_back({6});
        contador = kPrimeraLineaDisenio;
    };

    for (const CampoDisenio& c : campos) {
        const QStringList observaciones = LineasObservaciones(c.formato);
        const int alto = int(observaciones.size());
        // The whole row on one page; a row taller than a page starts one and runs past it.
        if (imp.paginas.empty() ||
            (contador + alto - 1 > kUltimaLineaDisenio && contador > kPrimeraLineaDisenio))
            encabezado();
        PaginaCaracteres& p = imp.paginas.back();
        p.celdas.push_back({kColOrden, contador, ceros(c.orden, 2), pt, false, kBarra1 - kColOrden, 1});
        p.celdas.push_back({kColDescripcion, contador, c.descripcion, pt, false,
                            kBarra2 - kColDescripcion - 1, 1});
        p.celdas.push_back({kColDesde, contador, ceros(c.desde, 3), pt, false, kBarra3 - kColDesde, 1});
        p.celdas.push_back({kColHasta, contador, ceros(c.hasta, 3), pt, false, kBarra4 - kColHasta, 1});
        // Type and size are cut to 12 and 3 characters to stay within their bars.
        p.celdas.push_back({kColTipo, contador, c.tipoDatos.left(12), pt, false, kBarra5 - kColTipo, 1});
        p.celdas.push_back({kColLongitud, contador, c.longitud.left(3), pt, false, kBarra6 - kColLongitud, 1});
        for (int i = 0; i < alto; ++i)
            p.celdas.push_back({kColFormato, contador + i, observaciones[i], pt, false,
                                kColumnasPagina - kColFormato, 1});
        barras(p, contador, alto);
        p.reglas.push_back({double(contador)});
        contador += alto;
    }
    // With no fields the print still has one page with its header and heading row; otherwise the
    // last row gets its closing rule.
    if (imp.paginas.empty())
        encabezado();
    else
        imp.paginas.back().reglas.push_back({double(contador)});
    return imp;
}

}  // namespace quelnor::reportes
