#pragma once

// The naming component: it turns four texts describing one generation into the
// verification number, which begins the presentation file's name, goes into record 01 and
// is printed on the summary form. The program only relies on the number being usable as
// the beginning of a file name.
//
// The operation takes, in this order: the informant's CUIT as "##-########-#"; the period
// followed by the sequence (yyyymmss); the number of detail records without leading zeros
// (an empty text for none); the generation time hhmmss.
//
// A new component is made for each generation (CreoComponenteNombre) and released right
// after the call.
//
// Error contract: NroVerificador never throws; a component that cannot answer returns an
// empty text, which the caller refuses (EsNroVerificadorValido).

#include <QString>

#include <functional>
#include <memory>

namespace quelnor::generacion {

class ComponenteNombre {
public:
    virtual ~ComponenteNombre() = default;
    virtual QString NroVerificador(const QString& cuit, const QString& periodoSecuencia,
                                   const QString& cantidad, const QString& hora) = 0;
};

// The component shipped with the program: a SHA-256 digest of the four texts (each
// followed by a unit separator, in UTF-8), its first eight bytes read as an unsigned
// number and written as its last ten decimal digits. The same four texts always give the
// same number; a different time gives a different one.
class NombreDigesto final : public ComponenteNombre {
public:
    static constexpr int kDigitos = 10;
    QString NroVerificador(const QString& cuit, const QString& periodoSecuencia,
                           const QString& cantidad, const QString& hora) override;
};

using FabricaComponenteNombre = std::function<std::unique_ptr<ComponenteNombre>()>;

// A new NombreDigesto.
std::unique_ptr<ComponenteNombre> CreoComponenteNombre();

// Whether a verification number can begin a file name in the program folder: not empty, at
// most 200 characters, and without path separators, control characters or characters that
// file systems refuse (< > : " | ? *).
bool EsNroVerificadorValido(const QString& nro);

}  // namespace quelnor::generacion
