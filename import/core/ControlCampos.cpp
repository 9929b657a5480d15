/*
 * Checks one line's fields against the rule engine in a fixed order per type. Controlo records the
 * line and its malformed fields. Each Valido call then finds its field by the address of the
 * value, skips it when malformed, and sends any failure to the destination. Retribution and
 * placement NIFs are also looked up in a set of subject keys.
 */
#include "import/core/ControlCampos.h"

#include "base/Rutinas.h"
#include "db/ClaveNif.h"
#include "import/core/Importacion.h"
#include "validation/MotorValidacion.h"

namespace quelnor::importacion {

ControlCampos::ControlCampos(Tipo tipo, MotorValidacion& motor, DestinoHallazgos& destino)
    : tipo_(tipo), motor_(motor), destino_(destino)
{
}

void ControlCampos::LeoSujetosDeclarados(db::Database& local, const ContextoEjecucion& contexto)
{
    // Each call starts from an empty set, replacing any set read before.
    sujetos_.emplace();
    const auto parametros = contexto.ParametrosDeclaracion();
    // The count and mean NIF length size the set once; the mean is truncated, so one character is
    // added.
    db::Statement cuenta = local.prepare(
        QStringLiteral("SELECT count(*), avg(length(NIF)) FROM R2_Sujetos WHERE CUIT = ? AND "
                       "Periodo = ?"));
    cuenta.bindAll(parametros);
    if (cuenta.next())
        sujetos_->Reservo(qsizetype(cuenta.number(0)), qsizetype(cuenta.number(1)) + 1);
    cuenta = db::Statement();
    db::Statement filas =
        local.prepare(QStringLiteral("SELECT NIF FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ?"));
    filas.bindAll(parametros);
    // Keys are stored in ClaveNif form, the same form ValidoSujetoDeclarado looks up, so blanks
    // and letter case do not make a subject missing.
    while (filas.next())
        sujetos_->Agrego(db::ClaveNif(filas.text(0)));
}

void ControlCampos::Controlo(const Campos& campos, MarcaCampos malFormados)
{
    // Indice and MalFormado read these during the checks below.
    actual_ = &campos;
    malFormados_ = malFormados;
    switch (tipo_) {
    case Tipo::Sujetos:
        ValidoSujeto(campos);
        break;
    case Tipo::Retribuciones:
        ValidoRetribucion(campos);
        break;
    case Tipo::Colocaciones:
        ValidoColocacion(campos);
        break;
    }
}

// A field already reported for its form counts as failed, without a second finding.
bool ControlCampos::Valido(int codigo, const QString& valor, const QString& relacionado,
                           const QString& monto)
{
    // The field is found by address, so valor must be one of the line's own fields. Otherwise the
    // index is -1: the field is never treated as malformed, and the finding is about the whole
    // line.
    const int campo = Indice(valor);
    if (MalFormado(campo))
        return false;
    // On failure the engine leaves its message in mensaje_, which is passed on with the engine's
    // run-time error.
    if (motor_.ValidoCampo(codigo, valor, relacionado, monto, kOrigenImportacion, &mensaje_))
        return true;
    destino_.Regla(mensaje_, motor_.ErrorEjecucion(), campo);
    return false;
}

int ControlCampos::Indice(const QString& valor) const
{
    if (!actual_)
        return -1;
    for (std::size_t i = 0; i < actual_->size(); ++i) {
        // Addresses are compared, not text, so two fields holding the same value still give their
        // own indexes.
        if (&(*actual_)[i] == &valor)
            return int(i);
    }
    return -1;
}

// Fields: 0 TipoPersona, 1 NIF, 2 ApynRsoc, 3 TipoDoc_Ent, 4 NroDoc_Descripcion,
// 5 PaisExpidio, 6 Nacionalidad, 7 PaisResidencia, 8 EstadoProvincia, 9 CiudadLocalidad,
// 10 Direccion, 11 LugarNacimiento_Constitucion, 12 FechaNacimiento_Constitucion,
// 13 ResidenciaTributaria, 14 CDI, 15 ApynRepresentante, 16 CUITRepresentante.
void ControlCampos::ValidoSujeto(const Campos& f)
{
    const bool tipoValido = Valido(campo::TipoPersona, f[0]);
    Valido(campo::NIF, f[1]);
    if (tipoValido) {
        // Type 1 takes the individual's checks and any other valid type takes the entity's; an
        // invalid type skips both, leaving only the fields common to both.
        if (Numero(f[0]) != 1) {
            // Legal persons and other entities: no document, no nationality.
            Valido(campo::Denominacion, f[2]);
            if (Valido(campo::TipoEntidad, f[3]))
                Valido(campo::DescripcionEntidad, f[4], f[3]);
            // The country of issue and the nationality: none for an entity.
            CerosPersonaJuridica(
                f, 5,
                QStringLiteral("EL CAMPO PAÍS QUE EXPIDIÓ EL DOCUMENTO DEBE SER COMPLETADO "
                               "ÚNICAMENTE CON NÚMEROS"),
                QStringLiteral("EL CAMPO PAÍS QUE EXPIDIÓ EL DOCUMENTO DEBE SER COMPLETADO "
                               "CON CEROS (0) PARA EL TIPO DE PERSONA JURÍDICA"));
            CerosPersonaJuridica(
                f, 6,
                QStringLiteral("EL CAMPO NACIONALIDAD ACTUAL DEBE SER COMPLETADO ÚNICAMENTE "
                               "CON NÚMEROS"),
                QStringLiteral("EL CAMPO NACIONALIDAD ACTUAL DEBE SER COMPLETADO CON CEROS "
                               "(0) PARA EL TIPO DE PERSONA JURÍDICA"));
            Valido(campo::LugarConstitucion, f[11]);
            Valido(campo::FechaConstitucion, f[12]);
        } else {
            Valido(campo::ApellidoNombre, f[2]);
            Valido(campo::TipoDocumento, f[3]);
            Valido(campo::NumeroDocumento, f[4]);
            Valido(campo::PaisExpidio, f[5]);
            Valido(campo::Nacionalidad, f[6]);
            Valido(campo::LugarNacimiento, f[11]);
            Valido(campo::FechaNacimiento, f[12]);
        }
    }
    Valido(campo::PaisResidencia, f[7]);
    Valido(campo::EstadoProvincia, f[8]);
    Valido(campo::CiudadLocalidad, f[9]);
    Valido(campo::Direccion, f[10]);
    Valido(campo::ResidenciaTributaria, f[13]);
    // The && chain judges the representative's CUIT only after a valid CDI, and the name only
    // after a valid CUIT, each with the previous field as its related value.
    if (Valido(campo::CDI, f[14]) && Valido(campo::CuitRepresentante, f[16], f[14]))
        Valido(campo::ApellidoNombreRepresentante, f[15], f[16]);
}

// A legal person's field that must be digits and zero.
void ControlCampos::CerosPersonaJuridica(const Campos& f, int campo, const QString& sinNumeros,
                                         const QString& sinCeros)
{
    const QString& valor = f[std::size_t(campo)];
    if (MalFormado(campo))
        return;
    // A numeric "000" passes; a numeric "032" reads as 32 and reports sinCeros.
    if (!EsNumerico(valor))
        destino_.Fila(sinNumeros, campo);
    else if (Numero(valor) != 0)
        destino_.Fila(sinCeros, campo);
}

// The subject is looked for among the stored subjects of the declaration, not among the
// records of this file.
void ControlCampos::ValidoSujetoDeclarado(const QString& nif)
{
    // A NIF that could not be read says nothing about the subject.
    if (MalFormado(Indice(nif)))
        return;
    // A lent set takes precedence over the declaration's own; with neither, every line's subject
    // is reported missing.
    const ConjuntoClaves* sujetos = externos_ ? externos_ : (sujetos_ ? &*sujetos_ : nullptr);
    if (!sujetos || !sujetos->Contiene(db::ClaveNif(nif)))
        destino_.Fila(kSujetoInexistente, Indice(nif));
}

// Fields: 0 NIF, 1 TipoRetribucion, 2 FechaPago, 3 MontoPesos, 4 TipoMoneda,
// 5 MontoMonedaOriginal, 6 ImpuestoRetenido, 7 DenominacionEntidad, 8 TipoCuenta,
// 9 NumeroCuenta, 10 PaisDestino.
void ControlCampos::ValidoRetribucion(const Campos& f)
{
    Valido(campo::NIF, f[0]);
    // Runs whatever the NIF rule said, so a NIF may get both a rule finding and a missing-subject
    // finding.
    ValidoSujetoDeclarado(f[0]);
    Valido(campo::TipoRetribucion, f[1]);
    Valido(campo::FechaPago, f[2]);
    const bool pesos = Valido(campo::MontoPesos, f[3]);
    const bool moneda = Valido(campo::TipoMoneda, f[4]);
    // The original-currency amount is judged against both the currency and the peso amount, so it
    // waits for both; the tax withheld needs only the peso amount.
    if (pesos && moneda)
        Valido(campo::MontoMonedaOriginal, f[5], f[4], f[3]);
    if (pesos)
        Valido(campo::ImpuestoRetenido, f[6], f[3]);
    Valido(campo::DenominacionEntidad, f[7]);
    Valido(campo::TipoCuenta, f[8]);
    Valido(campo::NumeroCuenta, f[9]);
    Valido(campo::PaisDestino, f[10]);
}

// Fields: 0 NIF, 1 TipoInversion, 2 DescripcionTenencia, 3 DetalleOtrosActivos,
// 4 ClaveIdentificacionInversion, 5 ValorFinal, 6 ValorRenta, 7 ValorDividendos,
// 8 ValorOtrasRentas.
void ControlCampos::ValidoColocacion(const Campos& f)
{
    Valido(campo::NIF, f[0]);
    ValidoSujetoDeclarado(f[0]);
    // Kind, holding description and other-assets detail form a chain: each runs only after the one
    // before passes, with that field as its related value.
    if (Valido(campo::TipoInversion, f[1]) && Valido(campo::DescripcionTenencia, f[2], f[1]))
        Valido(campo::DetalleOtrosActivos, f[3], f[2]);
    Valido(campo::ClaveInversion, f[4]);
    Valido(campo::ValorFinal, f[5]);
    Valido(campo::ValorRenta, f[6]);
    Valido(campo::ValorDividendos, f[7]);
    Valido(campo::ValorOtrasRentas, f[8]);
}

}  // namespace quelnor::importacion
