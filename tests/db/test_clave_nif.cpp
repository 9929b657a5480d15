// The key that decides whether two NIFs are the same subject (db/ClaveNif.h): its three forms
// (on a QString, on UTF-8 bytes, in the SQL of a real connection) give the same key for
// every text, ASCII or not; and the NIF's place in an order, built from the engine's own
// functions, puts together the NIFs that differ in their end blanks or ASCII letter case.

#include "db/ClaveNif.h"
#include "db/Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(ClaveNif, TheKeyIsTheSameInMemoryOnUtf8AndInTheEngine)
{
    test::CarpetaPrueba carpeta;
    db::Database base = db::Database::create(carpeta.path(s("c.db")), test::kClavePrueba);
    const struct {
        const char* nif;
        const char* clave;
    } casos[] = {
        {"ABC", "ABC"},
        {" abc  ", "ABC"},
        {"  ab C ", "AB C"},  // a blank inside counts
        {"\tABC", "\tABC"},   // only the blank is a blank
        {"peña", "PEÑA"},     // every letter in capitals, one for one
        {" ñandú-1 ", "ÑANDÚ-1"},
        {"straße", "STRAßE"},    // no letter becomes two
        {"漢字 😀x", "漢字 😀X"},  // beyond the basic plane
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nif);
        EXPECT_EQ(db::ClaveNif(s(c.nif)), s(c.clave));
        std::string utf8 = "resto de una clave anterior";
        db::ClaveNifUtf8(c.nif, utf8);
        EXPECT_EQ(utf8, std::string(c.clave));
        EXPECT_EQ(base.scalar(QStringLiteral("SELECT %1").arg(db::ClaveNifSql(u"?")), {s(c.nif)})
                      .toString(),
                  s(c.clave));
    }
    EXPECT_FALSE(base.scalar(QStringLiteral("SELECT %1").arg(db::ClaveNifSql(u"NULL"))).isValid());
    QString partes = s("X|");
    db::AgregoClaveNif(partes, u" b1 ");
    EXPECT_EQ(partes, s("X|B1"));

    // The place in an order: the same for NIFs alike in all but their end blanks and the case
    // of an ASCII letter.
    const QString orden =
        QStringLiteral("SELECT %1 = %2").arg(db::OrdenNifSql(u"?"), db::OrdenNifSql(u"?"));
    EXPECT_EQ(base.scalar(orden, {s(" abc-1"), s("ABC-1  ")}).toInt(), 1);
    EXPECT_EQ(base.scalar(orden, {s("AB C"), s("ABC")}).toInt(), 0);
}

}  // namespace
