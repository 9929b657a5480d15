#pragma once

// Reads a Windows-1252 text file line by line without ever holding it whole: the device is
// read in blocks of 64 KiB and each line is decoded as it is taken.
//
// A line ends at a carriage return, a line feed, or the pair CR LF, whatever the file
// mixes; the end marker is not part of the line. The last line needs no end marker, and an
// end marker at the very end of the file does not start one more (empty) line, so
// "A\r\nB\r\n" is two lines and "A\r\nB\r\n\r\n" is three, the last one empty.
//
// While decoding, every character can go through a cleaning table (the import cleans each
// line with LimpioTexto): the table is built once, so cleaning costs nothing per character.
//
// A text file never holds the byte 0, nor the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D): such a byte makes the line's reading end with
// ByteInvalido (a binary or differently encoded file), and a failing read of the device
// with ErrorLectura.
//
// Whether the line just read is plainly UTF-8 (EnUtf8): bytes above 0x7F that all form UTF-8
// sequences, which a file read as Windows-1252 should not hold (DetectorUtf8).
//
// A line keeps at most kLargoMaximoLinea characters: the rest, up to its end, is still read
// (and checked for bytes no text holds) but not kept, so a file with no line ends, or a hostile
// one, is read with the memory of one block and one line. No record layout comes near the
// limit, and a line longer than its layout is read as long enough; LargoLinea tells the whole
// length.
//
// Ownership: reads from a device the caller opened and keeps open.

#include "import/core/BloqueLectura.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>

namespace quelnor::importacion {

inline constexpr qsizetype kLargoMaximoLinea = 1024 * 1024;

class LectorLineas {
public:
    enum class Estado { Linea, Fin, ByteInvalido, ErrorLectura };

    // limpio: whether each character is replaced by its LimpioTexto form while decoding.
    explicit LectorLineas(QIODevice& dispositivo, bool limpio = false);

    // The next line into `linea` (its buffer is reused from call to call). Linea when one
    // was read; Fin at the end of the data; the other states stop the reading.
    Estado Siguiente(QString& linea);

    // Bytes of the device consumed so far, end markers included.
    qint64 Leidos() const { return leidos_; }
    // After ByteInvalido: the byte that stopped the reading (its column is LargoLinea() + 1).
    unsigned char ByteInvalido() const { return byteInvalido_; }
    // The whole length of the line last read (or read up to the invalid byte), of which at
    // most kLargoMaximoLinea characters were kept.
    qint64 LargoLinea() const { return largoLinea_; }
    // The line read is written in UTF-8 (DetectorUtf8), every byte of it considered.
    bool EnUtf8() const { return utf8_.EsUtf8(); }
    // The device's error text after ErrorLectura.
    QString Error() const { return entrada_.dispositivo.errorString(); }

private:
    BloqueLectura entrada_;
    std::array<char16_t, 256> tabla_{};
    std::array<bool, 256> invalido_{};
    qint64 leidos_ = 0;
    qint64 largoLinea_ = 0;
    bool crPendiente_ = false;  // the previous block ended with CR: a leading LF belongs to it
    unsigned char byteInvalido_ = 0;
    DetectorUtf8 utf8_;
};

}  // namespace quelnor::importacion
