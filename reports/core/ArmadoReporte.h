#pragma once

// Lays a template out into the page model: a listing from its rows, a form from its formula
// values. No database and no device here: the caller reads the rows and hands them over one
// by one, and receives the pages one by one.
//
// A listing page carries the template's header (with {Pagina} of {Paginas} filled in from
// the number of pages the caller gives), the column titles on a shaded band, then as many rows as
// fit above the bottom margin; a row never splits across pages. After the last row come the totals
// of the columns that ask for them and the closing line with the number of rows, or the template's
// empty text when there were none.

#include "reports/core/Documento.h"
#include "reports/core/Plantilla.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <functional>
#include <vector>

namespace quelnor::reportes {

struct ValoresReporte {
    QHash<QString, QString> formulas;  // by name in lower case
    QDate fecha;                       // {Fecha}

    void fijo(const QString& formula, const QString& valor)
    {
        formulas.insert(formula.toLower(), valor);
    }
};

// The template's columns in print order (line by line, left to right): the order in which
// a row's values are handed to ArmadoListado::agrego.
std::vector<const ColumnaPlantilla*> ColumnasPlanas(const Plantilla& plantilla);

// A value as its column prints it: amounts with two decimals in the one notation of the
// program ("1.234,56", base/Importes.h), integers without decimals, dates and keys blank when
// they carry no digit other than 0.
QString FormatoValor(const ColumnaPlantilla& columna, const QVariant& valor);

// The text with its {Field}s replaced (names ignore case); {Pagina} and {Paginas} stay.
QString Sustituyo(const QString& texto, const ValoresReporte& valores);

// A placed text whose {Pagina}/{Paginas} wait for the number of pages.
struct Pendiente {
    int texto = 0;  // index among the page's texts
    const ElementoPlantilla* elemento = nullptr;
};

// Where a page of a listing begins: enough to lay that page out again without the pages
// before it. A page begins with a row, with the totals, or with the closing line (the count
// of rows, or the empty text when there are none).
struct InicioPagina {
    enum class Fase : quint8 { Filas, Totales, Cierre };
    qint64 fila = 0;  // rows laid out on the pages before it
    Fase fase = Fase::Filas;
    std::vector<double> totales;  // the columns' totals over those rows (total columns only)
};

// Lays rows out on pages, handing each page over as soon as it is complete, so no more than
// one page is held at a time. Used three ways: to paginate (sinTextos: only heights and
// totals are worked out, and each page's InicioPagina is reported), to lay out every page in
// turn (a PDF, the printer), and to lay out one page again from its InicioPagina (the
// preview); the caller reads the rows and stops handing them over once it has what it asked
// for (terminado()).
class ArmadoListado {
public:
    // `paginas`: the document's number of pages for {Paginas}; 0 while unknown ("…").
    ArmadoListado(const Plantilla& plantilla, ValoresReporte valores, bool sinTextos = false);

    void setPaginas(int paginas) { paginas_ = paginas; }
    // Each page as soon as it is complete, with its index from 0.
    void setSalida(std::function<void(int indice, Pagina&& pagina)> salida)
    {
        salida_ = std::move(salida);
    }
    // Where each page begins, as soon as it is begun.
    void setInicios(std::function<void(int indice, const InicioPagina& inicio)> f)
    {
        inicios_ = std::move(f);
    }
    // Lays out from the beginning of page `indice` (default: the first page, no rows before
    // it) and stops once page `hasta` is complete (-1: every page).
    void empiezoEn(int indice, const InicioPagina& inicio, int hasta = -1);

    // One row, its values in the order of ColumnasPlanas; with sinTextos only the columns that
    // wrap and those with totals are read.
    void agrego(const std::vector<QVariant>& valores);
    // After the last row: the totals and the closing line, and the last page handed over.
    void termino();
    // Whether the page asked for (`hasta`) is complete: no more rows are needed.
    bool terminado() const { return terminado_; }

    qint64 filas() const { return filas_; }
    int paginasHechas() const { return indice_ + 1; }
    // The columns whose values sinTextos still reads (flat indices).
    std::vector<int> columnasMedidas() const;

private:
    struct Posicion {
        double x = 0;
        double ancho = 0;
    };

    void paginaNueva();
    void entrego();
    double altoFila(const std::vector<std::vector<QStringList>>& partes) const;
    bool hayTotales() const;

    const Plantilla& p_;
    ValoresReporte v_;
    bool sinTextos_ = false;
    int paginas_ = 0;
    std::function<void(int, Pagina&&)> salida_;
    std::function<void(int, const InicioPagina&)> inicios_;
    std::vector<std::vector<Posicion>> pos_;    // per line of the band, per column
    std::vector<std::vector<int>> campoPlano_;  // index into a row's values
    std::vector<int> conTotal_;                 // flat indices of the total columns
    Documento hoja_;
    Pagina pagina_;
    std::vector<Pendiente> propios_;  // the page's texts waiting for the page count
    int indice_ = -1;                 // page being laid out
    int hasta_ = -1;
    bool terminado_ = false;
    InicioPagina::Fase fase_ = InicioPagina::Fase::Filas;
    double izquierda_ = 0, arriba_ = 0, derecha_ = 0, abajo_ = 0;
    double alto_ = 0;         // one line of detail
    double altoTitulos_ = 0;  // the column titles' band
    double altoFijo_ = -1;    // a row's height when no column wraps
    double y_ = 0;
    qint64 filas_ = 0;
    std::vector<double> totales_;  // per flat column
};

// Every page of a listing from its rows, in memory (a few rows: tests and small prints).
Documento ArmoListado(const Plantilla& plantilla, const ValoresReporte& valores,
                      const std::vector<std::vector<QVariant>>& filas);

Documento ArmoFormulario(const Plantilla& plantilla, const ValoresReporte& valores);

// Millimetres to points.
inline double Mm(double mm)
{
    return mm * 72.0 / 25.4;
}

}  // namespace quelnor::reportes
