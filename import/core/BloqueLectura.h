#pragma once

// An import file read in blocks of 64 KiB, for the readers that go through it byte by byte
// (LectorLineas, LectorPlanilla): the block held, the place in it, and whether the device has
// ended or failed.
//
// Ownership: borrows the device, which must outlive it. Error contract: nothing throws; a
// failed read sets `error` (the device's errorString tells why) and ends the data.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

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

// "UTF-16" or "UTF-32" when a file's first bytes are of those encodings (their byte-order mark,
// or an ASCII character with zero bytes beside it, as a text's first character is); empty
// otherwise. Neither import reads them, and each refuses such a file naming the encoding.
QString CodificacionAjena(QByteArrayView inicio);

// Whether a text's bytes hold one above 0x7F at least and every such byte belongs to a
// well-formed UTF-8 sequence: a text written in UTF-8, which read as Windows-1252 would turn
// each of its letters into two or three others. (Windows-1252 text is almost never so: it
// would need every accented capital to be followed by a sign such as "©" or "º".)
class DetectorUtf8 {
public:
    void Reinicio() { *this = DetectorUtf8(); }
    // The next byte above 0x7F, or the next byte at all while a sequence is open.
    void Byte(unsigned char b);
    bool Abierto() const { return faltan_ > 0; }
    bool EsUtf8() const { return alto_ && valido_ && faltan_ == 0; }

private:
    int faltan_ = 0;            // continuation bytes the open sequence still needs
    unsigned char bajo_ = 0;    // the range of the next continuation byte
    unsigned char tope_ = 0;
    bool alto_ = false;
    bool valido_ = true;
};

}  // namespace quelnor::importacion
