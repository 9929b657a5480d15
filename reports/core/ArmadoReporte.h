#pragma once

// Lays a template out into the page model: a listing from its rows, a form from its formula
// values. No database and no device here: the engine reads the rows and hands them over one
// by one, and paints the result.
//
// A listing page carries the template's header (with {Pagina} of {Paginas} filled in once
// the number of pages is known), the column titles on a shaded band, then as many rows as fit
// above the bottom margin; a row never splits across pages. After the last row come the
// totals of the columns that ask for them and the closing line with the number of rows, or
// the template's empty text when there were none.

#include "reports/core/Documento.h"
#include "reports/core/Plantilla.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <vector>

namespace quelnor::reportes {

struct ValoresReporte {
    QHash<QString, QString> formulas;  // by name in lower case
    QDate fecha;                       // {Fecha}
    QChar separadorDecimal = u',';
    QChar separadorMiles = u'.';

    void fijo(const QString& formula, const QString& valor) { formulas.insert(formula.toLower(), valor); }
};

// The template's columns in print order (line by line, left to right): the order in which
// a row's values are handed to ArmadoListado::agrego.
std::vector<const ColumnaPlantilla*> ColumnasPlanas(const Plantilla& plantilla);

// A value as its column prints it: amounts with two decimals and the separators, integers
// without decimals, dates and keys blank when they carry no digit other than 0.
QString FormatoValor(const ColumnaPlantilla& columna, const QVariant& valor, QChar separadorDecimal,
                     QChar separadorMiles);

// The text with its {Field}s replaced (names ignore case); {Pagina} and {Paginas} stay.
QString Sustituyo(const QString& texto, const ValoresReporte& valores);

// A placed text whose {Pagina}/{Paginas} wait for the number of pages.
struct Pendiente {
    int texto = 0;                        // index among the page's texts
    const ElementoPlantilla* elemento = nullptr;
};

class ArmadoListado {
public:
    ArmadoListado(const Plantilla& plantilla, ValoresReporte valores);

    // One row, its values in the order of ColumnasPlanas.
    void agrego(const std::vector<QVariant>& valores);
    qint64 filas() const { return filas_; }

    Documento termino();

private:
    struct Posicion {
        double x = 0;
        double ancho = 0;
    };

    void paginaNueva();
    double altoFila(const std::vector<std::vector<QStringList>>& partes) const;

    const Plantilla& p_;
    ValoresReporte v_;
    Documento doc_;
    std::vector<std::vector<Posicion>> pos_;    // per line of the band, per column
    std::vector<std::vector<int>> campoPlano_;  // index into a row's values
    std::vector<std::vector<Pendiente>> propios_;  // per page: texts waiting for the page count
    double izquierda_ = 0, arriba_ = 0, derecha_ = 0, abajo_ = 0;
    double alto_ = 0;                           // one line of detail
    double y_ = 0;
    qint64 filas_ = 0;
    std::vector<double> totales_;
};

Documento ArmoFormulario(const Plantilla& plantilla, const ValoresReporte& valores);

// Millimetres to points.
inline double Mm(double mm) { return mm * 72.0 / 25.4; }

}  // namespace quelnor::reportes
