#pragma once

// The registry of informants of the host suite: the tables contribs (cuit, descrip, ncontrib)
// and domicilio (ncontrib and the twelve address columns) of kavrel.mdb, in the suite folder,
// exactly as Quelnor's start reads them (base/Arranque.h), so a registry written here is read
// by that start unchanged and a registry written by another host suite keeps working.
//
// One informant may stand in contribs under more than one text of its CUIT (the dashed form
// and the plain digits) sharing one ncontrib: those rows are one informant. What this unit
// writes stores the CUIT as "##-########-#" and gives every new informant an ncontrib no other
// row has. Each change (add, modify, delete) is one transaction over both tables, so a process
// killed in the middle leaves the registry as before or as after.
//
// AbroRegistro makes kavrel.mdb and sistema.mdb, empty, with the tables Quelnor reads, when the
// suite folder lacks them: each is written under a temporary name and given its name only when
// complete, never over a file that appeared meanwhile. Both are keyed with the database
// password and readable by their owner only.
//
// Error contract: the registry's operations never throw; a refusal or a failure comes back as
// a Spanish text (Resultado::mensaje) and leaves the files unchanged. AbroRegistro returns
// nullopt with the reason in *error.

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace quelnor {
class ExcepcionesCuit;
}

namespace quelnor::suite {

// The informant's data, as typed or as stored. Texts are kept as given; the CUIT may come
// with or without dashes and is stored dashed.
struct Informante {
    // As typed (with or without dashes) or as stored: an informant stored under both texts
    // of its CUIT reads as its dashed text, the one Quelnor is started with.
    QString cuit;
    QString nombre;     // contribs.descrip
    qint32 numero = 0;  // contribs.ncontrib, assigned by the registry
    // domicilio: calle, nro, sector, torre, piso, dtoOfLoc, manzana, barrio, tipobarrio,
    // localidad, partido, codPostal, in this order (Campo::Calle .. Campo::CodigoPostal).
    std::array<QString, 12> domicilio;

    // The CUIT as "##-########-#" (empty when cuit is no CUIT).
    QString CuitConGuiones() const;
    // What the user is shown: the dashed CUIT, or the text as stored when it is no CUIT.
    QString CuitMostrada() const;
    // The address as Quelnor assembles it from the twelve columns (base/ArmoDomicilio).
    QString DomicilioArmado() const;
};

// The fields of an informant, in the order of the screen and of the batch options.
enum class Campo {
    Cuit,
    Nombre,
    Calle,
    Nro,
    Sector,
    Torre,
    Piso,
    Dto,
    Manzana,
    Barrio,
    TipoBarrio,
    Localidad,
    Partido,
    CodigoPostal,
};
inline constexpr int kCantidadCampos = 14;

struct DescripcionCampo {
    Campo campo;
    const char* columna;  // the column of contribs or domicilio
    const char* opcion;   // the batch command's option
    const char* rotulo;   // the screen's label, in Spanish
    const char* control;  // the screen's control (objectName)
    int largo;            // the most characters it may hold
    bool requerido;
};
const DescripcionCampo& Descripcion(Campo campo);
const std::array<DescripcionCampo, kCantidadCampos>& Campos();

// The name is written into the presentation file (200 characters, record 01) and printed in
// capitals, after its caption, on the two lines the summary form gives it: the form is the
// tighter bound.
inline constexpr int kLargoNombre = 100;
// The assembled address (the twelve columns with a blank after each but the last) is written
// into the presentation file's closing record in 150 characters.
inline constexpr int kLargoDomicilio = 150;

// A refusal of the data, with the field the user must correct.
struct FallaDato {
    Campo campo;
    QString mensaje;
};

struct Resultado {
    bool ok = false;
    QString mensaje;             // why not, in Spanish; empty when ok
    std::optional<Campo> campo;  // the field to correct, when the data was refused
    bool sistema = false;        // a file that could not be read or written, not a refusal
    static Resultado Hecho() { return {true, {}, {}, false}; }
    static Resultado Falla(QString m, std::optional<Campo> c = {})
    {
        return {false, std::move(m), c, false};
    }
    static Resultado FallaSistema(QString m) { return {false, std::move(m), {}, true}; }
};

// The checks of an informant's data: the CUIT's form and check digit (a CUIT whose digit
// fails passes when the exception lists of sistema.mdb name it, as in Quelnor), the required
// fields (name, calle, nro, localidad, codPostal), each field's length, characters that the
// presentation file cannot carry (outside Windows-1252, or control characters such as a tab
// or a line end) and the assembled address's length. Texts are judged trimmed, as stored.
// `excepciones` may be null (no lists). May throw db::DbError when a list cannot be read.
std::optional<FallaDato> ControloDatos(const Informante& informante, ExcepcionesCuit* excepciones);

// The 11 digits of a CUIT typed with or without its dashes; empty when it is not one.
QString DigitosCuit(const QString& cuit);

class RegistroInformantes {
public:
    RegistroInformantes(RegistroInformantes&&) noexcept;
    RegistroInformantes& operator=(RegistroInformantes&&) noexcept;
    ~RegistroInformantes();

    // The registry of the suite folder, keyed with clave; makes kavrel.mdb and sistema.mdb
    // when missing (*creados tells whether it did).
    static std::optional<RegistroInformantes> Abro(const QString& carpetaSuite,
                                                   const QString& clave, QString* error,
                                                   bool* creados = nullptr);

    QString carpetaSuite() const;
    // The database password the registry was opened with (it keys Quelnor.MDB too).
    QString clave() const;
    // The program folder inside the suite folder, where Quelnor.MDB lies.
    QString carpetaPrograma() const;

    // Every informant, one per ncontrib, in the order of their CUITs; the dashed text of the
    // CUIT when one of its rows has it. nullopt with *error when the file cannot be read.
    std::optional<std::vector<Informante>> Listo(QString* error) const;
    // The informant of a CUIT (with or without dashes).
    std::optional<Informante> Busco(const QString& cuit, QString* error) const;

    Resultado Agrego(Informante informante);
    // Changes the name and the address of the informant of informante.cuit (its CUIT stays).
    Resultado Modifico(const Informante& informante);
    // Refused while Quelnor.MDB holds declarations of the informant (the message says how
    // many); the caller asks the user first.
    Resultado Elimino(const QString& cuit);

    // How many declarations (period headers) Quelnor.MDB holds for the CUIT: 0 when the
    // database does not exist yet; nullopt with *error when it cannot be read.
    std::optional<int> Declaraciones(const QString& cuit, QString* error) const;

private:
    struct Datos;
    explicit RegistroInformantes(std::unique_ptr<Datos> datos);
    std::unique_ptr<Datos> d_;
};

// The folder of a suite's program: <carpetaSuite>/Quelnor.
QString CarpetaProgramaDe(const QString& carpetaSuite);
inline constexpr const char* kCarpetaPrograma = "Quelnor";

}  // namespace quelnor::suite
