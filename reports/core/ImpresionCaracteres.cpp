#include "reports/core/ImpresionCaracteres.h"

#include <algorithm>

namespace quelnor::reportes {

namespace {

double x(double columna) { return kOrigenX + columna * kPuntosColumna; }
double y(double linea) { return kOrigenY + linea * kPuntosLinea; }

}  // namespace

const Celda* PaginaCaracteres::en(int columna, int linea) const
{
    for (const Celda& c : celdas) {
        if (c.columna == columna && c.linea == linea)
            return &c;
    }
    return nullptr;
}

std::vector<Celda> PaginaCaracteres::linea(int numero) const
{
    std::vector<Celda> out;
    for (const Celda& c : celdas) {
        if (c.linea == numero)
            out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Celda& a, const Celda& b) { return a.columna < b.columna; });
    return out;
}

Documento ImpresionCaracteres::ADocumento() const
{
    Documento doc;
    doc.titulo = titulo;
    doc.papel = QPageSize::A4;
    doc.orientacion = QPageLayout::Portrait;
    const double derecha = x(kColumnasPagina);
    doc.margenDerecho = doc.papelPuntos().width() - derecha;
    for (const PaginaCaracteres& pc : paginas) {
        Pagina p;
        for (const Regla& r : pc.reglas)
            p.lineas.push_back({QPointF(x(0), y(r.linea)), QPointF(derecha, y(r.linea)), 0.5, 0});
        for (const Barra& b : pc.barras)
            p.lineas.push_back({QPointF(x(b.columna), y(b.desde)), QPointF(x(b.columna), y(b.hasta)),
                                0.5, 0});
        for (const Celda& c : pc.celdas) {
            Texto t;
            // A cell's text sits a little below the top of its line, so that a rule drawn at
            // the top of the line does not touch the capitals; a cell of several small lines
            // starts right under the rule to fit them all in its line.
            t.pos = QPointF(x(c.columna), y(c.linea) + (c.lineas > 1 ? 0.2 : 2.0));
            t.ancho = c.anchoColumnas > 0 ? c.anchoColumnas * kPuntosColumna : 0;
            t.texto = c.texto;
            t.puntos = c.puntos;
            t.negrita = c.negrita;
            t.lineas = c.lineas;
            if (c.lineas > 1)
                t.alto = kPuntosLinea - 0.4;
            p.textos.push_back(std::move(t));
        }
        doc.paginas.push_back(std::move(p));
    }
    if (doc.paginas.empty())
        doc.paginas.emplace_back();
    return doc;
}

QString FormatoPagina(int numero, QChar separadorMiles)
{
    QString digitos = QString::number(numero);
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, separadorMiles);
    return digitos;
}

}  // namespace quelnor::reportes
