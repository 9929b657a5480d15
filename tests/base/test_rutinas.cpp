// Text, number and date routines: fixed-width justification, cleaning, date notations, the
// calendar check and the CUIT check digit with the host suite's exception lists.

#include "base/ExcepcionesSistema.h"
#include "base/Rutinas.h"
#include "db/Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace quelnor;

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

struct AlfaCase {
    const char* text;
    int width;
    const char* expected;
};

TEST(FormatoAlfa, JustifiesLeftFillsWithBlanksOrCuts)
{
    const AlfaCase cases[] = {
        {"ABC", 5, "ABC  "},   {"ABCDEFG", 5, "ABCDE"}, {"", 3, "   "},
        {" A", 3, " A "},      {"ABC", 3, "ABC"},       {"Ñandú", 7, "Ñandú  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatoAlfa(s(c.text), c.width), s(c.expected)) << c.text << " @" << c.width;
    EXPECT_EQ(FormatoAlfa(QString(), 4), s("    ")) << "absent text";
}

struct NumericoCase {
    const char* text;
    int width;
    const char* flag;
    const char* expected;
};

TEST(FormatoNumerico, FillsOnTheSideTheFlagSays)
{
    const NumericoCase cases[] = {
        {"123", 6, "1", "000123"},
        {"123", 6, "0", "123000"},
        {"123", 6, "", "123000"},       // an empty flag is not "right"
        {"", 6, "1", "      "},         // empty text: blanks, not fill characters
        {"1234567", 5, "1", "12345"},   // too long: the rightmost characters are lost
        {"-123", 6, "1", "00-123"},
        {"123456", 15, "1", "000000000123456"},
        {"42", 2, "1", "42"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatoNumerico(s(c.text), c.width, s("0"), s(c.flag)), s(c.expected))
            << c.text << " @" << c.width << " flag " << c.flag;
    }
}

TEST(LimpioTexto, KeepsAsciiLettersAndDigitsAndReplacesTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Calle Ñandú, 1º-B", "Calle Nandu  1  B"},
        {"a\tb", "a b"},
        {"Ç", " "},
        {"ÁÄÀÉËÈÍÏÌÓÖÒÚÜÙ", "AAAEEEIIIOOOUUU"},
        {"áäàéëèíïìóöòúüù", "aaaeeeiiiooouuu"},
        {"Ññ¥¤", "NnNn"},
        {"Âçß€", "    "},
        {"'; DROP TABLE x; --", "   DROP TABLE x    "},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        const QString result = LimpioTexto(s(in));
        EXPECT_EQ(result, s(out)) << in;
        EXPECT_EQ(result.size(), s(in).size()) << in;
    }
    EXPECT_EQ(LimpioTexto(QString()), s(" ")) << "absent text";
}

TEST(Fechas, ConvertBetweenNotationsByPosition)
{
    EXPECT_EQ(FechaAAAAMMDD(s("25/12/2024"), true), s("20241225"));
    EXPECT_EQ(FechaAAAAMMDD(s("25122024"), false), s("20241225"));
    EXPECT_EQ(FechaAAAAMMDD(s("   "), true), s("00000000"));
    EXPECT_EQ(FechaAAAAMMDD(s(""), false), s("00000000"));
    EXPECT_EQ(FechaAAAAMMDD(QString(), true), s("00000000"));
    // Taken by position only: a date that is not zero-filled gives a wrong result, and a
    // short text must not crash.
    EXPECT_NE(FechaAAAAMMDD(s("5/1/2024"), true), s("20240105"));
    EXPECT_NO_THROW(FechaAAAAMMDD(s("1"), true));

    EXPECT_EQ(FechaDDMMAAAA(s("20240229"), true), s("29/02/2024"));
    EXPECT_EQ(FechaDDMMAAAA(s("20241225"), false), s("25122024"));
    EXPECT_EQ(FechaAAAAMMDD(FechaDDMMAAAA(s("19991231"), true), true), s("19991231"));
}

TEST(FechaValida, ChecksTheGregorianCalendarAndTheYearRange)
{
    const std::pair<const char*, bool> cases[] = {
        {"29022023", false}, {"29022024", true},  {"29021900", false},  // no leap day in 1900
        {"29022000", true},  {"29022100", false}, {"31042024", false},
        {"30042024", true},  {"00012024", false}, {"01131999", false},
        {"01001999", false}, {"01011849", false}, {"01011850", true},
        {"31122500", true},  {"01012501", false}, {"3112250", false},
        {"        ", false}, {"32012024", false}, {"31122024", true},
        // Found by fuzz_rutinas: day and month were compared as texts, so anything between
        // "01" and "31" passed.
        {"0a012014", false}, {"1 012014", false},  {"3\x10" "011858", false},
        {"1/012014", false}, {"01012014", true},
    };
    for (const auto& [date, valid] : cases)
        EXPECT_EQ(FechaValida(s(date)), valid) << date;
}

TEST(AnioBisiesto, FollowsTheCenturyRule)
{
    const std::pair<int, bool> cases[] = {{2024, true}, {2023, false}, {2000, true},
                                          {1900, false}, {2100, false}, {2400, true}};
    for (const auto& [year, leap] : cases)
        EXPECT_EQ(AnioBisiesto(qint16(year)), leap) << year;
}

TEST(Pruebas, EstaVacioAndEsNumerico)
{
    EXPECT_TRUE(EstaVacio(QString()));
    EXPECT_TRUE(EstaVacio(s("")));
    EXPECT_TRUE(EstaVacio(s("   ")));
    EXPECT_FALSE(EstaVacio(s("\t")));  // only the blank counts as empty
    EXPECT_FALSE(EstaVacio(s(" a ")));

    const std::pair<const char*, bool> numeric[] = {
        {"", false}, {"007", true}, {"1.5", false}, {"-1", false}, {"1 ", false},
        {"١٢", false},  // digits of other scripts are not 0 to 9
    };
    for (const auto& [text, expected] : numeric)
        EXPECT_EQ(EsNumerico(s(text)), expected) << text;
}

// Counts the look-ups so tests can tell whether the lists were consulted.
class ListaContada : public ExcepcionesCuit {
public:
    explicit ListaContada(std::initializer_list<qint64> listed) : listed_(listed) {}
    bool Listada(qint64 cuit) override
    {
        ++consultas;
        return std::find(listed_.begin(), listed_.end(), cuit) != listed_.end();
    }
    int consultas = 0;

private:
    std::vector<qint64> listed_;
};

TEST(CuitValida, CheckDigitFirstThenTheExceptionLists)
{
    struct Case {
        const char* cuit;
        bool valid;
        bool consults;
    };
    const Case cases[] = {
        {"20123456786", true, false},    // weighted sum a multiple of 11
        {"30712345671", true, false},
        {"27000000006", true, false},
        {"20123456789", false, true},    // wrong check digit, not listed
        {"20123456780", true, true},     // wrong check digit, listed
        {"10123456789", false, false},   // first digit below 2: no look-up
        {"01234567890", false, false},
        {"2012345678", false, false},    // ten characters
        {"", false, false},
        {"2012345678A", false, false},
        {"20123456786999", true, false}, // only the first 11 characters count
    };
    for (const auto& c : cases) {
        ListaContada lista{20123456780LL};
        EXPECT_EQ(CuitValida(s(c.cuit), &lista), c.valid) << c.cuit;
        EXPECT_EQ(lista.consultas > 0, c.consults) << c.cuit;
    }
    EXPECT_FALSE(CuitValida(s("20123456789"), nullptr));
}

TEST(CuitValida, ReadsTheHostSuiteDatabase)
{
    QTemporaryDir dir;
    {
        auto db = db::Database::create(dir.filePath(s("sistema.mdb")), test::kClavePrueba);
        db.exec(s("CREATE TABLE CUITS (Nro DOUBLE); CREATE TABLE CUITEXTR (cuitExt DOUBLE)"));
        db.exec(s("INSERT INTO CUITS VALUES (?)"), {20123456780.0});
        db.exec(s("INSERT INTO CUITEXTR VALUES (?)"), {50000000001.0});
    }
    ExcepcionesSistema lista(dir.path(), test::kClavePrueba);
    EXPECT_TRUE(CuitValida(s("20123456780"), &lista));
    EXPECT_TRUE(CuitValida(s("50000000001"), &lista));
    EXPECT_FALSE(CuitValida(s("20123456789"), &lista));

    // A missing host database is the caller's to report, not a silent "invalid".
    ExcepcionesSistema missing(dir.filePath(s("otra")), test::kClavePrueba);
    EXPECT_THROW(CuitValida(s("20123456789"), &missing), db::DbError);
    EXPECT_TRUE(CuitValida(s("20123456786"), &missing)) << "a good check digit needs no file";
}

}  // namespace
