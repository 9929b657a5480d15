#pragma once

// Direct prints laid out in character cells: the code-table print and the import layout
// print write text at (column, line) of an A4 portrait sheet, as a line printer would. A
// column is 1/12 inch and a line 1/6 inch, whatever the font size, so a page has
// kColumnasPagina columns and lines 0 to 69; the prints use lines 2 to 66.
//
// The builders fill pages of cells; tests check those pages; ADocumento turns them into the
// page model the painter draws.

#include "reports/core/Documento.h"

#include <QString>

#include <vector>

namespace quelnor::reportes {

inline constexpr int kColumnasPagina = 93;  // printable width of A4 portrait, in columns
inline constexpr double kPuntosColumna = 6.0;
inline constexpr double kPuntosLinea = 12.0;
inline constexpr double kOrigenX = 18.0;    // points from the paper's left edge to column 0
inline constexpr double kOrigenY = 9.0;     // points from the paper's top edge to line 0

struct Celda {
    int columna = 0;
    int linea = 0;
    QString texto;
    double puntos = 8;
    bool negrita = false;
    int anchoColumnas = 0;  // the room it has, in columns; 0 = up to the right edge
    int lineas = 1;         // wrapped inside its line on at most this many lines
};

// A rule across the page at the top of a line (fractional lines allowed).
struct Regla {
    double linea = 0;
};

// A vertical rule at a column, from the top of one line to the top of another.
struct Barra {
    double columna = 0;
    double desde = 0;
    double hasta = 0;
};

struct PaginaCaracteres {
    std::vector<Celda> celdas;
    std::vector<Regla> reglas;
    std::vector<Barra> barras;

    // The first cell at that column and line, or nullptr.
    const Celda* en(int columna, int linea) const;
    // The cells of a line, ordered by column.
    std::vector<Celda> linea(int linea) const;
};

struct ImpresionCaracteres {
    QString titulo;
    std::vector<PaginaCaracteres> paginas;

    Documento ADocumento() const;
};

// "#,###": the page number with thousands grouped by the given separator.
QString FormatoPagina(int numero, QChar separadorMiles);

}  // namespace quelnor::reportes
