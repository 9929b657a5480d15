// Windows-1252 conversions: every byte decodes as the code page says (not as Latin-1), and
// characters the code page cannot carry are replaced without changing widths.

#include "base/Windows1252.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

using namespace quelnor;

TEST(Windows1252, EveryByteRoundTripsAndAgreesWithTheSystemCodec)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DesdeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(AWindows1252(text), all);

    QStringDecoder system("windows-1252");
    if (system.isValid()) {
        const QString reference = system.decode(all);
        for (int b = 0; b < 256; ++b) {
            if (b >= 0x80 && b <= 0x9F && reference.at(b) == QChar(0xFFFD))
                continue;  // bytes the code page leaves undefined
            EXPECT_EQ(text.at(b), reference.at(b)) << "byte " << b;
        }
    }
}

TEST(Windows1252, DiffersFromLatin1InTheC1Range)
{
    EXPECT_EQ(DesdeWindows1252(QByteArray("\x80\x93\x94", 3)), QString::fromUtf8("€“”"));
    EXPECT_EQ(AWindows1252(QString::fromUtf8("€ñ")), QByteArray("\x80\xF1", 2));
}

TEST(Windows1252, ReplacesWhatTheCodePageCannotCarry)
{
    const QString text = QString::fromUtf8("a漢字b😀c");
    EXPECT_FALSE(RepresentableEnWindows1252(text));
    EXPECT_TRUE(RepresentableEnWindows1252(QString::fromUtf8("Ñandú €")));
    // One byte per character, the emoji (two UTF-16 units) included.
    EXPECT_EQ(AWindows1252(text), QByteArray("a  b c"));
    EXPECT_EQ(AWindows1252(text, '?'), QByteArray("a??b?c"));
}
