// The folding of texts for searches (db/Plegado.h): the C++ routine and the SQL function
// plegado() of a real connection give the same result, letter case and accents aside, for
// plain ASCII (the fast path) and for every other text; NULL stays NULL; and the search a grid
// makes with it finds texts with LIKE's wildcards or quotes as plain characters.

#include "db/Database.h"
#include "db/Plegado.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(Plegado, FoldsCaseAndAccentsAlikeInCodeAndInTheEngine)
{
    test::CarpetaPrueba carpeta;
    db::Database base = db::Database::create(carpeta.path(s("p.db")), test::kClavePrueba);
    const struct {
        const char* texto;
        const char* plegado;
    } casos[] = {
        {"abc-12 xyz", "ABC-12 XYZ"},
        {"Pérez José", "PEREZ JOSE"},
        {"ÑANDÚ ñandú", "NANDU NANDU"},
        {"Çà ü Ø", "CA U Ø"},  // a letter that is not a base letter with a mark stays itself
        {"漢字 😀", "漢字 😀"},
        {"", ""},
        {"50% _a_ 'b'", "50% _A_ 'B'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(db::Pliego(s(c.texto)), s(c.plegado));
        EXPECT_EQ(base.scalar(s("SELECT plegado(?)"), {s(c.texto)}).toString(), s(c.plegado));
    }
    EXPECT_FALSE(base.scalar(s("SELECT plegado(NULL)")).isValid());

    // Every character of U+00C0..U+00FF, alone and beside a character outside that range:
    // the byte-wise path and the decomposition agree.
    for (char16_t c = 0xC0; c <= 0xFF; ++c) {
        const QString solo = QString(QChar(c)) + QStringLiteral("x");
        SCOPED_TRACE(solo.toStdString());
        const QString conOtro = solo + QStringLiteral("\u0101");  // ā, decomposed
        EXPECT_EQ(base.scalar(s("SELECT plegado(?)"), {solo}).toString(), db::Pliego(solo));
        EXPECT_EQ(base.scalar(s("SELECT plegado(?)"), {conOtro}).toString(), db::Pliego(conOtro));
    }

    base.exec(s("CREATE TABLE t (x TEXT)"));
    for (const char* x : {"50% OFF", "5000 OFF", "A_B", "AXB", "O'HARA"})
        base.exec(s("INSERT INTO t VALUES (?)"), {s(x)});
    auto hallo = [&](const char* buscado) {
        return base
            .scalar(s("SELECT group_concat(x, '|') FROM t WHERE instr(plegado(x), ?) > 0"),
                    {db::Pliego(s(buscado))})
            .toString();
    };
    EXPECT_EQ(hallo("0%"), s("50% OFF"));
    EXPECT_EQ(hallo("a_"), s("A_B"));
    EXPECT_EQ(hallo("o'h"), s("O'HARA"));
}

}  // namespace
