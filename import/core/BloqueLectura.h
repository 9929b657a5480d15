#pragma once

// An import file read in blocks of 64 KiB, for the readers that go through it byte by byte
// (LectorLineas, LectorPlanilla): the block held, the place in it, and whether the device has
// ended or failed.
//
// Ownership: borrows the device, which must outlive it. Error contract: nothing throws; a
// failed read sets `error` (the device's errorString tells why) and ends the data.

#include <QByteArray>
#include <QIODevice>

namespace quelnor::importacion {

struct BloqueLectura {
    explicit BloqueLectura(QIODevice& d) : dispositivo(d) {}

    // Whether a byte is there at `pos`, reading the next block once the one held is used up.
    bool Lleno();

    QIODevice& dispositivo;
    QByteArray bloque;
    qsizetype pos = 0;
    bool fin = false;
    bool error = false;
};

}  // namespace quelnor::importacion
