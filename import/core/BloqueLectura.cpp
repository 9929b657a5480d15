/*
 * Feeds byte-by-byte readers from a device in 64 KiB blocks, refilling only once pos passes the
 * block's end. It also names UTF-16 or UTF-32 from a file's first four bytes. DetectorUtf8 follows
 * UTF-8 byte by byte through the count and allowed range of the continuation bytes still due.
 */
#include "import/core/BloqueLectura.h"

namespace quelnor::importacion {

namespace {

constexpr qint64 kBloque = 64 * 1024;

}  // namespace

bool BloqueLectura::Lleno()
{
    if (pos < bloque.size())
        return true;
    if (fin)
        return false;
    bloque.resize(kBloque);
    const qint64 n = dispositivo.read(bloque.data(), kBloque);
    pos = 0;
    // A zero or negative read ends the data for good: fin stops later calls from reading again,
    // and only a negative count marks a failure.
    if (n <= 0) {
        bloque.clear();
        fin = true;
        error = n < 0;
        return false;
    }
    bloque.resize(n);
    return true;
}

QString CodificacionAjena(QByteArrayView b)
{
    // Past the end a byte reads as 1, neither zero nor a mark byte, so a two-byte "A\0" counts as
    // UTF-16 and not UTF-32.
    const auto u = [&](qsizetype i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 1; };
    const auto ascii = [&](qsizetype i) { return i < b.size() && u(i) != 0 && u(i) < 0x80; };
    // Checked before UTF-16, whose little-endian mark FF FE is also how UTF-32's begins.
    if ((u(0) == 0xFF && u(1) == 0xFE && u(2) == 0 && u(3) == 0) ||
        (u(0) == 0 && u(1) == 0 && u(2) == 0xFE && u(3) == 0xFF) ||
        (ascii(0) && u(1) == 0 && u(2) == 0 && u(3) == 0) ||
        (u(0) == 0 && u(1) == 0 && u(2) == 0 && ascii(3)))
        return QStringLiteral("UTF-32");
    if ((u(0) == 0xFF && u(1) == 0xFE) || (u(0) == 0xFE && u(1) == 0xFF) ||
        (ascii(0) && u(1) == 0) || (u(0) == 0 && ascii(1)))
        return QStringLiteral("UTF-16");
    return {};
}

// The well-formed sequences of the Unicode standard: no overlong forms, no surrogates, nothing
// past U+10FFFF.
void DetectorUtf8::Byte(unsigned char b)
{
    if (b >= 0x80)
        alto_ = true;
    if (!valido_)
        return;
    if (faltan_ > 0) {
        if (b < bajo_ || b > tope_) {
            valido_ = false;
            return;
        }
        --faltan_;
        bajo_ = 0x80;
        tope_ = 0xBF;
        return;
    }
    if (b < 0x80)
        return;
    bajo_ = 0x80;
    tope_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        faltan_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        faltan_ = 2;
        // After E0 the next byte must be A0..BF, after ED 80..9F; F0 and F4 narrow the range the
        // same way, and every later continuation byte is back to 80..BF.
        if (b == 0xE0)
            bajo_ = 0xA0;
        else if (b == 0xED)
            tope_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        faltan_ = 3;
        if (b == 0xF0)
            bajo_ = 0x90;
        else if (b == 0xF4)
            tope_ = 0x8F;
    } else {
        valido_ = false;
    }
}

}  // namespace quelnor::importacion
