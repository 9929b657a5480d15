#pragma once

// Report templates (*.rpt, *.Rpt) in the program folder: a JSON document of our own that
// says what a report prints and where. Two kinds:
//
//  - "listado": rows of a table or view of the program's database ("origen"), one band per
//    row made of one or more lines of columns ("detalle"."filas"), under a page header
//    ("encabezado") repeated on every page, and a closing line with the number of rows.
//  - "formulario": one page of positioned texts, rules and boxes ("elementos"), filled from
//    formula values only.
//
// Texts may hold {Name} fields: a formula the template declares in "formulas" (its value is
// given by the caller through a formula slot) or one of the fields the engine fills itself:
// {Pagina}, {Paginas}, {Fecha} (today, dd/mm/yyyy) and, in the closing line, {Cantidad}.
// Lengths are millimetres from the top-left corner of the printable area (inside the
// margins). The shipped templates, in reports/plantillas, show every key.
//
// Error contract: LeoPlantilla returns nullopt and a Spanish reason for anything that is not
// a well-formed template: bad JSON, an unknown key (a typo must not pass silently), a
// missing or wrongly typed value, a {Field} that is neither declared nor built in.

#include "reports/core/Documento.h"

#include <QByteArray>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quelnor::reportes {

struct ElementoPlantilla {
    enum class Tipo { Texto, Linea, Recuadro };
    Tipo tipo = Tipo::Texto;
    double x = 0, y = 0;
    double ancho = 0;          // texts and boxes; 0 for a text = up to the right margin
    double alto = 0;           // boxes
    double x2 = 0, y2 = 0;     // end of a line
    QString texto;
    double puntos = 9;
    bool negrita = false;
    Alineacion alineacion = Alineacion::Izquierda;
    int lineas = 1;
    double grosor = 0.5;       // points
    int relleno = -1;          // grey level of a box's fill
};

struct ColumnaPlantilla {
    enum class Formato { Texto, Entero, Importe, Fecha, Clave };
    QString campo;             // result column of the source
    QString titulo;
    double ancho = 20;         // millimetres
    Alineacion alineacion = Alineacion::Izquierda;
    Formato formato = Formato::Texto;
    int lineas = 1;            // 0: as many lines as the text needs
    bool total = false;        // summed in the closing line (numeric columns)
};

struct Plantilla {
    enum class Tipo { Listado, Formulario };
    Tipo tipo = Tipo::Listado;
    QString descripcion;
    QPageSize::PageSizeId papel = QPageSize::A4;
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QMarginsF margenes{12, 10, 12, 10};    // millimetres: left, top, right, bottom
    QStringList formulas;

    // Listado
    double altoEncabezado = 0;             // millimetres the page header takes
    std::vector<ElementoPlantilla> encabezado;
    QString origen;
    double puntosDetalle = 8;
    double separacion = 2;                 // millimetres between columns
    std::vector<std::vector<ColumnaPlantilla>> filas;
    QString textoCantidad;                 // closing line; {Cantidad} is the number of rows
    QString textoTotales = QStringLiteral("Totales");
    QString textoVacio;                    // printed instead of rows when there are none

    // Formulario
    std::vector<ElementoPlantilla> elementos;

    // Whether the template declares the formula (names ignore letter case).
    bool declara(const QString& formula) const;
};

std::optional<Plantilla> LeoPlantilla(const QByteArray& json, QString* error);

// The fields the engine fills itself.
const QStringList& CamposPropios();

}  // namespace quelnor::reportes
