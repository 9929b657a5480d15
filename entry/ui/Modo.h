#pragma once

// The state of an entry screen (subjects, retributions, placements): browsing its grid, or
// editing the fields to add a record or to modify the grid's current one. Accepting or
// cancelling an edit goes back to browsing. A plain value: no ownership, nothing throws.

namespace quelnor {

enum class Modo {
    Consulta,      // browsing: the grid has the focus, the fields are disabled
    Alta,          // adding a record: the fields start empty
    Modificacion,  // modifying the grid's current record: the fields start with it
};

}  // namespace quelnor
