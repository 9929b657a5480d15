#pragma once

// The record counts of a declaration as it is filed: subjects (records 02), retributions
// (records 03) and placements (records 04). The generation counts them, the generation and
// submission screens show them, and the summary form prints them; they travel together as
// this one value.

#include <QtGlobal>

namespace quelnor {

struct Cantidades {
    qint64 sujetos = 0;        // records 02
    qint64 retribuciones = 0;  // records 03
    qint64 colocaciones = 0;   // records 04
    qint64 detalle() const { return sujetos + retribuciones + colocaciones; }
};

}  // namespace quelnor
