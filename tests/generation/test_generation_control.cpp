// The pre-generation checks: every finding with its exact text, alone and several in one
// report, the February question both ways, NIFs that match ignoring letter case and
// trailing blanks, rows of other declarations, a missing error list and a database failure.

#include "DeclaracionPrueba.h"
#include "generation/core/ControloGeneracion.h"
#include "generation/core/TextosGeneracion.h"

#include <QCoreApplication>

using namespace quelnor;
using namespace quelnor::generacion;
using namespace quelnor::test;

namespace {

QString nifRet(const char* nif)
{
    return QStringLiteral("NIF (") + s(nif) + kNifRetribucionInexistente;
}
QString nifCol(const char* nif)
{
    return QStringLiteral("NIF (") + s(nif) + kNifColocacionInexistente;
}

class Control : public DeclaracionPrueba {
protected:
    // Runs the checks answering the February question with `si` (counted in `preguntas`).
    ResultadoControl controlo(bool si = false)
    {
        return ControloGeneracion(ctx, base(), [this, si] {
            ++preguntas;
            return si;
        });
    }
    QStringList hallazgos() { return LeoHallazgos(base()); }
    // Findings about the declaration as a whole carry record 0; a finding about one record
    // (a NIF with no subject, a subject without operations) carries that record's place.
    // The rows that break this rule.
    qint64 filasMalNumeradas()
    {
        return base()
            .scalar(QStringLiteral(
                        "SELECT count(*) FROM TblErrores WHERE (NREG_ERR = 0) = "
                        "(DESC_ERR LIKE 'NIF (%' OR DESC_ERR LIKE ?)"),
                    {kSujetoSinOperaciones + u'%'})
            .toLongLong();
    }

    int preguntas = 0;
};

struct Caso {
    const char* nombre;
    const char* periodo;
    std::vector<const char*> sujetos;
    std::vector<const char*> retribuciones;
    std::vector<const char*> colocaciones;
    bool respuesta;  // to the February question
    int preguntas;   // times it is asked
    std::vector<QString> hallazgos;
    Cantidades cantidades;
};

TEST_F(Control, EveryFindingAloneAndTogether)
{
    const std::vector<Caso> casos = {
        {"todo en orden", "201403", {"A1", "B2"}, {"A1", "B2", "B2"}, {}, false, 0, {}, {2, 3, 0}},
        {"sin sujetos ni retribuciones",
         "201403",
         {},
         {},
         {},
         false,
         0,
         {kSinSujetos, kSinRetribuciones},
         {0, 0, 0}},
        // The retributions' own findings come in NIF order, one per retribution, after the
        // missing subjects' finding; the check of subjects without operations does not run.
        {"sin sujetos, con retribuciones",
         "201403",
         {},
         {"Z9", "a1", "Z9"},
         {},
         false,
         0,
         {kSinSujetos, nifRet("a1"), nifRet("Z9"), nifRet("Z9")},
         {0, 3, 0}},
        {"sin retribuciones",
         "201403",
         {"A1"},
         {},
         {"A1"},
         false,
         0,
         {kSinRetribuciones},
         {1, 0, 0}},
        {"NIF de retribución inexistente",
         "201403",
         {"A1"},
         {"A1", "X-7"},
         {},
         false,
         0,
         {nifRet("X-7")},
         {1, 2, 0}},
        // Outside February the placements do not give a subject operations.
        {"sujeto sin operaciones",
         "201403",
         {"A1", "B2  ", "C3"},
         {"A1"},
         {"B2"},
         false,
         0,
         {kSujetoSinOperaciones + s("B2  "), kSujetoSinOperaciones + s("C3")},
         {3, 1, 0}},
        // February after 2013: placements alone are enough.
        {"febrero con colocaciones solamente",
         "201402",
         {"A1", "B2"},
         {},
         {"A1", "B2"},
         false,
         0,
         {},
         {2, 0, 2}},
        {"febrero: sujeto sin operaciones",
         "201502",
         {"A1", "B2"},
         {"A1"},
         {"A1"},
         false,
         0,
         {kSujetoSinOperaciones + s("B2")},
         {2, 1, 1}},
        {"febrero: NIF de colocación inexistente",
         "201402",
         {"A1"},
         {"A1"},
         {"Q1", "A1"},
         false,
         0,
         {nifCol("Q1")},
         {1, 1, 2}},
        {"febrero sin colocaciones, sigue", "201402", {"A1"}, {"A1"}, {}, true, 1, {}, {1, 1, 0}},
        {"febrero sin colocaciones, no sigue",
         "201402",
         {"A1"},
         {"A1"},
         {},
         false,
         1,
         {kDecidioNoGenerar},
         {1, 1, 0}},
        {"febrero sin operaciones, sigue",
         "201402",
         {"A1"},
         {},
         {},
         true,
         1,
         {kSinOperaciones},
         {1, 0, 0}},
        {"febrero sin operaciones, no sigue",
         "201402",
         {"A1"},
         {},
         {},
         false,
         1,
         {kDecidioNoGenerar, kSinOperaciones},
         {1, 0, 0}},
        {"febrero sin nada",
         "201402",
         {},
         {"R1"},
         {"C1"},
         false,
         0,
         {kSinSujetos, nifRet("R1"), nifCol("C1")},
         {0, 1, 1}},
        // February 2013 is not a year after 2013: the placements are not looked at.
        {"febrero de 2013", "201302", {"A1"}, {}, {"A1"}, false, 0, {kSinRetribuciones}, {1, 0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        declaracion(QString::fromLatin1(c.periodo));
        for (const char* n : c.sujetos)
            sujeto(s(n));
        for (const char* n : c.retribuciones)
            retribucion(s(n));
        for (const char* n : c.colocaciones)
            colocacion(s(n));
        preguntas = 0;
        const ResultadoControl r = controlo(c.respuesta);
        EXPECT_TRUE(r.errorMotor.isEmpty()) << r.errorMotor.toStdString();
        EXPECT_EQ(r.aprobado, c.hallazgos.empty());
        EXPECT_EQ(hallazgos(), QStringList(c.hallazgos.begin(), c.hallazgos.end()));
        EXPECT_EQ(filasMalNumeradas(), 0);
        EXPECT_EQ(preguntas, c.preguntas);
        EXPECT_EQ(r.cantidades.sujetos, c.cantidades.sujetos);
        EXPECT_EQ(r.cantidades.retribuciones, c.cantidades.retribuciones);
        EXPECT_EQ(r.cantidades.colocaciones, c.cantidades.colocaciones);
        for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones", "Cabecera"})
            base().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    }
}

// NIFs stored trimmed in one table and with blanks at either end, or in other letters, in
// another still match, an apostrophe included; rows of other declarations count for nothing.
TEST_F(Control, NifsMatchIgnoringCaseAndEndBlanksWithinTheDeclarationOnly)
{
    declaracion(QStringLiteral("201402"));
    sujeto(s("o'brien-ñu"));
    sujeto(s("ÉCOLE 7   "));
    retribucion(s("O'BRIEN-ÑU   "));
    colocacion(s("école 7"));
    // Another informant's and another period's rows.
    sujeto(QStringLiteral("FANTASMA"), 27176543219.0);
    sujeto(QStringLiteral("OTRO"), kCuitPrueba, 201401);
    inserto(QStringLiteral("R3_Retribuciones"),
            {{QStringLiteral("NIF"), QStringLiteral("SOLO-EN-201401")},
             {QStringLiteral("Periodo"), 201401.0}});
    const ResultadoControl r = controlo();
    EXPECT_TRUE(r.aprobado) << hallazgos().join(u'\n').toStdString();
    EXPECT_EQ(r.cantidades.sujetos, 2);
    EXPECT_EQ(r.cantidades.retribuciones, 1);
    EXPECT_EQ(r.cantidades.colocaciones, 1);

    // A leading blank does not count either; a blank inside does: "X Y" is not "XY".
    retribucion(s(" O'BRIEN-ÑU"));
    EXPECT_TRUE(controlo().aprobado) << hallazgos().join(u'\n').toStdString();
    retribucion(s("O'BRIEN -ÑU"));
    EXPECT_FALSE(controlo().aprobado);
    EXPECT_EQ(hallazgos(), QStringList{nifRet("O'BRIEN -ÑU")});
}

TEST_F(Control, PreviousFindingsAreClearedAndAMissingErrorListIsMade)
{
    declaracion(QStringLiteral("201403"));
    sujeto(QStringLiteral("A1"));
    EXPECT_FALSE(controlo().aprobado);
    EXPECT_EQ(hallazgos(), QStringList{kSinRetribuciones});
    retribucion(QStringLiteral("A1"));
    base().exec(QStringLiteral("DROP TABLE TblErrores"));
    const ResultadoControl r = controlo();
    EXPECT_TRUE(r.errorMotor.isEmpty()) << r.errorMotor.toStdString();
    EXPECT_TRUE(r.aprobado);
    EXPECT_TRUE(base().hasTable(QStringLiteral("TblErrores")));
    EXPECT_TRUE(hallazgos().isEmpty());
}

// A database failure is never a pass: the checks stop with the description and the number.
TEST_F(Control, ADatabaseFailureStopsTheChecksAsFailed)
{
    declaracion(QStringLiteral("201403"));
    sujeto(QStringLiteral("A1"));
    base().exec(QStringLiteral("DROP TABLE R3_Retribuciones"));
    const ResultadoControl r = controlo();
    EXPECT_FALSE(r.aprobado);
    EXPECT_TRUE(r.errorMotor.contains(QStringLiteral("R3_Retribuciones")))
        << r.errorMotor.toStdString();
    EXPECT_TRUE(r.errorMotor.endsWith(QStringLiteral(" (1)"))) << r.errorMotor.toStdString();
}

TEST(FormatoMiles, GroupsThousandsWithTheRegionalSeparatorAndZeroIsEmpty)
{
    EXPECT_EQ(FormatoMiles(0, u'.'), QString());
    EXPECT_EQ(FormatoMiles(7, u'.'), QStringLiteral("7"));
    EXPECT_EQ(FormatoMiles(3078, u'.'), QStringLiteral("3.078"));
    EXPECT_EQ(FormatoMiles(1234567, u','), QStringLiteral("1,234,567"));
    EXPECT_EQ(FormatoMiles(-3078, u','), QStringLiteral("-3,078"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
