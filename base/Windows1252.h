#pragma once

// Text files the program reads and writes (import files, the presentation file, exports)
// are in the Windows-1252 code page. It differs from Latin-1 in 0x80-0x9F (the euro sign,
// curly quotes, dashes), so the conversion goes through the code page's own table.

#include <QByteArray>
#include <QString>

namespace quelnor {

QString DesdeWindows1252(const QByteArray& bytes);

// Whether every character of the text has a Windows-1252 byte.
bool RepresentableEnWindows1252(const QString& texto);

// The text's Windows-1252 bytes; a character the code page cannot carry becomes
// `reemplazo` (by default a blank, so fixed widths are kept).
QByteArray AWindows1252(const QString& texto, char reemplazo = ' ');

}  // namespace quelnor
