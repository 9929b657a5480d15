/*
 * Maps an import type to its detail record in the presentation file, and derives from that
 * record's own layout the fields that the import cuts lines by. The import's field k is always the
 * record's field k + kPrimerCampoDetalle, in both DisenioDetalle and CampoDetalle.
 */
#include "verification/core/CamposPresentacion.h"

namespace quelnor::verificacion {

presentacion::TipoRegistro RegistroDetalle(importacion::Tipo tipo)
{
    switch (tipo) {
    case importacion::Tipo::Sujetos:
        return presentacion::TipoRegistro::R02;
    case importacion::Tipo::Retribuciones:
        return presentacion::TipoRegistro::R03;
    // Any other type maps to 04, Colocaciones included.
    default:
        return presentacion::TipoRegistro::R04;
    }
}

importacion::Disenio DisenioDetalle(importacion::Tipo tipo)
{
    const presentacion::DisenioRegistro& r = presentacion::DisenioDe(RegistroDetalle(tipo));
    const int tipoHasta = r.campos[presentacion::kCampoTipo].hasta();
    importacion::Disenio d;
    for (std::size_t i = presentacion::kPrimerCampoDetalle; i < r.campos.size(); ++i) {
        const presentacion::CampoPresentacion& c = r.campos[i];
        // Columns are shifted so they count from the end of the record type: if the type ended at
        // column 2, a field from column 3 would start at 1.
        d.campos.push_back({c.desde - tipoHasta, c.ancho, c.titulo});
        d.largoTotal += c.ancho;
    }
    return d;
}

// Indexes the record's fields with the same offset DisenioDetalle starts its loop at, so `campo`
// counts like the import's fields.
const presentacion::CampoPresentacion& CampoDetalle(importacion::Tipo tipo, int campo)
{
    return presentacion::DisenioDe(RegistroDetalle(tipo))
        .campos[std::size_t(campo + presentacion::kPrimerCampoDetalle)];
}

}  // namespace quelnor::verificacion
