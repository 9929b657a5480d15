#pragma once

// What saving one record from an entry screen came to: written, or refused because the
// declaration already holds a record with its key, or because the record being modified is
// no longer there. Shared by the data access of the subjects, retributions and placements
// screens, so the screens report the three outcomes alike. A plain value: nothing throws.

namespace quelnor::registros {

enum class Resultado {
    Grabado,      // written
    Duplicado,    // another record has the key: nothing written
    Inexistente,  // the record being modified is no longer there: nothing written
};

}  // namespace quelnor::registros
