#include "base/Windows1252.h"

#include <array>

namespace quelnor {

namespace {

// Unicode of the bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int byteOf(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The five bytes the code page leaves undefined decode to their own C1 code point and
    // go back to the same byte.
    if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] == 0)
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u && u != 0)
            return 0x80 + i;
    }
    return -1;
}

}  // namespace

QString DesdeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.resize(bytes.size());
    QChar* out = text.data();
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F) {
            const char16_t mapped = kHigh[u - 0x80];
            // Undefined bytes keep their C1 control code point, as the code page's
            // best-fit table does.
            *out++ = QChar(mapped ? mapped : char16_t(u));
        } else {
            *out++ = QChar(char16_t(u));
        }
    }
    return text;
}

bool RepresentableEnWindows1252(const QString& texto)
{
    for (QChar c : texto) {
        if (c.isSurrogate() || byteOf(c.unicode()) < 0)
            return false;
    }
    return true;
}

QByteArray AWindows1252(const QString& texto, char reemplazo)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the basic plane: one replacement byte
            bytes.append(reemplazo);
            continue;
        }
        const int b = c.isSurrogate() ? -1 : byteOf(c.unicode());
        bytes.append(b < 0 ? reemplazo : char(b));
    }
    return bytes;
}

}  // namespace quelnor
