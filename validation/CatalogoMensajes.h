#pragma once

// The catalogue of what the rule engine can say: the endings of its messages (the engine
// builds every finding as "El campo " + the field's caption + an ending), which endings each
// field code can give and where (on screen, in an import or both), the code table a field
// draws from, and for each ending its cause and its remedy in the user's words.
//
// The engine takes its endings from here, so a message and its explanation cannot part; the
// user guide's message reference is generated from this catalogue at build time, and a test
// drives the engine with every field code and a table of values to check that each finding
// it gives is listed here (and that each listed finding can be given).
//
// Error contract: nothing here throws and nothing touches a database.

#include <QString>

#include <vector>

namespace quelnor {

// The endings of the engine's messages.
enum class Sufijo {
    Numeros,
    Inexistente,
    NoCero,
    Informado,
    IgualCero,
    Invalido,
    Anterior1900,
    MayorPeriodo,
    MayorHoy,
    OtroPeriodo,
    DeUnPais,
    IgualInformante,
    PersonaFisica,
    IgualCdi,
    BlancosSinCuit,
    Blancos,
    MayorCero,
    IgualPesos,
    MayorPesos,
    Ceros,
    DistintoCero,
    ConCeros,
};

// The ending's text, starting with a blank (" debe ser informado").
const QString& TextoSufijo(Sufijo sufijo);

// The finding as the engine gives it for a field code: "El campo <caption><ending>", or
// "El <caption><ending>" for the one ending that names an amount rather than a field.
QString MensajeRegla(int codigo, Sufijo sufijo);

// Where a finding can be given.
enum class Origen { Ambos, Pantalla, Importacion };

struct HallazgoPosible {
    int codigo;
    Sufijo sufijo;
    Origen origen;
};

// Every finding the engine can give, in field-code order and, within a field, in the order
// its rule checks.
const std::vector<HallazgoPosible>& HallazgosPosibles();

// The field codes that have a rule, in order (subjects, retributions, placements).
std::vector<int> CodigosConRegla();

// The code table of SI010000.MDB a field draws its values from ("tblPais"), and its name
// for the user ("Países"); empty for a field without table.
QString TablaDeCampo(int codigo);
QString NombreTablaDeCampo(int codigo);

// Why the finding is given and what to do about it, for the field code (the texts name the
// field's code table where it has one).
QString CausaHallazgo(int codigo, Sufijo sufijo);
QString RemedioHallazgo(int codigo, Sufijo sufijo);

// The run-time failures a rule can meet (the value then fails with this text), with their
// cause and remedy. The engine writes the number after the description: "(13)".
struct FallaPosible {
    QString descripcion;  // as the engine reports it, without the number
    int numero;
    QString causa;
    QString remedio;
};
const std::vector<FallaPosible>& FallasEjecucion();

}  // namespace quelnor
