#pragma once

// The checks of one import line, field by field, in the fixed order of its record type:
// the rule engine in import origin for each field, the import's own checks of a legal
// person's country and nationality, and, for retributions and placements, that the NIF names
// a subject already stored in the declaration (not one of this file; the same NIF as
// db/ClaveNif.h decides). A check whose outcome another one depends on (the person's type,
// the CDI, the kind of placement) decides whether that one runs, so a line lists every error
// it holds and none twice.
//
// A field whose value could not even be read in its form (a spreadsheet's amount with three
// decimals, a date in no known form, a text longer than its field: the reader has already
// said so) is not judged by the rules: they would only judge the blank or the zeros left in
// its place and tell the same fault again in other words. The checks that depend on its value
// do not run either, as after a rule that fails; every other field is judged as usual.
//
// The checks only judge: each failure goes, in the order it is met, to the DestinoHallazgos
// the caller gives, which writes the error list.
//
// Ownership: borrows the rule engine and the destination, which must outlive it; owns the set
// of the declaration's subjects once read.
// Error contract: Controlo throws only what the destination throws; LeoSujetosDeclarados
// throws db::DbError.

#include "base/ContextoEjecucion.h"
#include "db/Database.h"
#include "import/core/CamposLinea.h"
#include "import/core/ClavesEnMemoria.h"
#include "import/core/DisenioImportacion.h"

#include <QString>

#include <optional>

namespace quelnor {
class MotorValidacion;
}

namespace quelnor::importacion {

// Where the findings of a line go, in the order the checks make them.
class DestinoHallazgos {
public:
    virtual ~DestinoHallazgos() = default;
    // A field rule failed: the engine's message (as the screens show it), the run-time
    // failure the rule met (empty when none) and the field judged (its index in the line's
    // Campos, -1 for the line as a whole).
    virtual void Regla(const QString& mensaje, const QString& errorEjecucion, int campo) = 0;
    // One of the import's own checks failed: the row's text, in capitals already, and the
    // field it is about (-1 for the line as a whole).
    virtual void Fila(const QString& mensaje, int campo) = 0;
};

class ControlCampos {
public:
    ControlCampos(Tipo tipo, MotorValidacion& motor, DestinoHallazgos& destino);

    // Reads the NIFs of the declaration's stored subjects, which every retribution and
    // placement line is looked for among; before the first line of those types.
    void LeoSujetosDeclarados(db::Database& local, const ContextoEjecucion& contexto);

    // Looks the subjects of retribution and placement lines up in `sujetos` (owned by the
    // caller, who may go on adding to it) instead: a check of a whole presentation file takes
    // them from its own 02 records. The set holds the NIFs' keys (db::ClaveNif).
    void UsoSujetos(const ConjuntoClaves* sujetos) { externos_ = sujetos; }

    // Checks the fields of one line, cut by the layout of the type. malFormados: the fields
    // already reported for their form, which are not judged again.
    void Controlo(const Campos& campos, MarcaCampos malFormados = {});

private:
    bool Valido(int codigo, const QString& valor, const QString& relacionado = QString(),
                const QString& monto = QString());
    void ValidoSujeto(const Campos& f);
    void ValidoRetribucion(const Campos& f);
    void ValidoColocacion(const Campos& f);
    void ValidoSujetoDeclarado(const QString& nif);
    void CerosPersonaJuridica(const Campos& f, int campo, const QString& sinNumeros,
                              const QString& sinCeros);
    int Indice(const QString& valor) const;
    bool MalFormado(int campo) const { return campo >= 0 && malFormados_.test(std::size_t(campo)); }

    const Tipo tipo_;
    MotorValidacion& motor_;
    DestinoHallazgos& destino_;
    // The line being checked: a rule's value is one of its fields, whose index names the
    // field the finding is about.
    const Campos* actual_ = nullptr;
    MarcaCampos malFormados_;
    std::optional<ConjuntoClaves> sujetos_;
    const ConjuntoClaves* externos_ = nullptr;
    QString mensaje_;  // the last finding of the engine
};

}  // namespace quelnor::importacion
