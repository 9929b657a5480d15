// The declaration header rules without the screen: the seven accept checks in order, the
// field checks, the outcome table, and the header writes on a real database (one transaction
// each: a failure in the middle leaves every row as it was).

#include "db/Apertura.h"
#include "periods/core/Cabeceras.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quelnor;
using namespace quelnor::periodos;

namespace {

// Turns UTF-8 literals into QString, so the accented messages and NIFs below compare against the
// program's text exactly.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------------------------------------
// The seven checks of the accept button.

struct CasoAlta {
    const char* mes;
    const char* anio;
    // -1 stands for no sequence chosen, which only check 7 reports; in earlier rows it is there to
    // show that an earlier failure wins.
    int secuencia;
    // The date the period is judged against; rows that change it move the boundary that check 6
    // tests.
    QDate hoy;
    const char* mensaje;  // nullptr: accepted
    // The field that should take the focus; it is not compared when the row is accepted.
    Foco foco;
};

// 15 March 2014, so 03/2014 is the current month and accepted, while 04/2014 and 01/2015 are after
// it and refused.
const QDate kHoy(2014, 3, 15);

class ChecksDeAlta : public ::testing::TestWithParam<CasoAlta> {};

TEST_P(ChecksDeAlta, TheFirstFailingCheckGivesItsMessageAndField)
{
    const CasoAlta& c = GetParam();
    const auto r = ControloAlta(s(c.mes), s(c.anio), c.secuencia, c.hoy);
    // gtest evaluates the streamed text only on failure, which is when r holds a value, so
    // r->mensaje is safe to reach here.
    if (!c.mensaje) {
        EXPECT_FALSE(r.has_value()) << r->mensaje.toStdString();
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->mensaje, s(c.mensaje));
    EXPECT_EQ(r->foco, c.foco);
    // The accept checks carry no title. The year field's own checks do carry one ("ERROR !!!"), so
    // a title here would show the wrong kind of message.
    EXPECT_TRUE(r->titulo.isEmpty()) << "shown with MensajeError";
}

// Rows are grouped by the check that must fail first. For example, "01"/"2011" with sequence -1
// passes check 4, because 2011 is not below 2011, and fails check 5 before the missing sequence is
// looked at. "201" fails check 4 as a year below 2011 rather than with the four-digit message of
// the field check.
INSTANTIATE_TEST_SUITE_P(
    EnOrden, ChecksDeAlta,
    ::testing::Values(
        // 1: month empty comes before everything else
        CasoAlta{"", "", -1, kHoy, "El Mes del período debe ser ingresado.", Foco::Mes},
        CasoAlta{"", "2014", 0, kHoy, "El Mes del período debe ser ingresado.", Foco::Mes},
        // 2: month zero
        CasoAlta{"0", "", -1, kHoy, "El Mes del período no puede ser cero.", Foco::Mes},
        CasoAlta{"00", "2014", 0, kHoy, "El Mes del período no puede ser cero.", Foco::Mes},
        // 3: year empty
        CasoAlta{"3", "", -1, kHoy, "El Año del período debe ser ingresado.", Foco::Anio},
        // 4: year below 2011, before the period rule 5
        CasoAlta{"12", "2010", 0, kHoy, "El Año del período no puede ser menor a 2011.",
                 Foco::Anio},
        CasoAlta{"3", "201", 0, kHoy, "El Año del período no puede ser menor a 2011.", Foco::Anio},
        // 5: before 01/2013
        CasoAlta{"12", "2012", 0, kHoy, "El Período no puede ser anterior al 01/2013.", Foco::Mes},
        CasoAlta{"01", "2011", -1, kHoy, "El Período no puede ser anterior al 01/2013.", Foco::Mes},
        CasoAlta{"1", "2013", 0, kHoy, nullptr, Foco::Mes},
        // 6: after the current month; the current month itself is accepted
        CasoAlta{"3", "2014", 0, kHoy, nullptr, Foco::Mes},
        CasoAlta{"03", "2014", 5, kHoy, nullptr, Foco::Mes},
        CasoAlta{"4", "2014", 0, kHoy, "El Período no puede ser mayor a la fecha actual.",
                 Foco::Mes},
        CasoAlta{"01", "2015", -1, kHoy, "El Período no puede ser mayor a la fecha actual.",
                 Foco::Mes},
        CasoAlta{"12", "2013", 0, QDate(2013, 12, 31), nullptr, Foco::Mes},
        CasoAlta{"01", "2014", 0, QDate(2013, 12, 31),
                 "El Período no puede ser mayor a la fecha actual.", Foco::Mes},
        CasoAlta{"01", "2014", 0, QDate(2014, 1, 1), nullptr, Foco::Mes},
        // 7: no sequence
        CasoAlta{"3", "2014", -1, kHoy, "Debe indicar la secuencia de la presentación.",
                 Foco::Secuencia},
        // Beyond the seven: a month that escaped its field's check
        CasoAlta{"13", "2013", 0, kHoy, "Mes Inválido, debe estar comprendido entre 1 y 12",
                 Foco::Mes}));

// Each field check returns an optional failure, and an empty result means accepted; empty text
// passes here because check 1 or 3 of the accept button reports it.
TEST(ChecksDeCampo, MonthAndYearWhenLeavingTheField)
{
    EXPECT_FALSE(ControloMes(s("")));
    EXPECT_FALSE(ControloMes(s("1")));
    EXPECT_FALSE(ControloMes(s("12")));
    EXPECT_EQ(ControloMes(s("a"))->mensaje, s("El Mes debe ser numérico."));
    EXPECT_EQ(ControloMes(s("0"))->mensaje, s("Mes Inválido, debe estar comprendido entre 1 y 12"));
    EXPECT_EQ(ControloMes(s("13"))->mensaje,
              s("Mes Inválido, debe estar comprendido entre 1 y 12"));
    EXPECT_TRUE(ControloMes(s("13"))->titulo.isEmpty());

    EXPECT_FALSE(ControloAnio(s("")));
    EXPECT_FALSE(ControloAnio(s("2014")));
    // A year shorter than four digits gets its own message and title, and puts the focus on the
    // year, before any numeric range is applied.
    for (const char* corto : {"2", "20", "201"}) {
        const auto r = ControloAnio(s(corto));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->mensaje, s("Debe ingresar los cuatro dígitos del año."));
        EXPECT_EQ(r->titulo, s("ERROR !!!"));
        EXPECT_EQ(r->foco, Foco::Anio);
    }
    EXPECT_EQ(ControloAnio(s("20x4"))->mensaje, s("El Año debe ser numérico."));
    EXPECT_EQ(ControloAnio(s("20x4"))->titulo, s("ERROR !!!"));

    // MesDosDigitos pads a one-digit month with a zero, and ArmoPeriodo takes the year first, so
    // "2014" and "3" give "201403".
    EXPECT_EQ(MesDosDigitos(s("3")), s("03"));
    EXPECT_EQ(MesDosDigitos(s("11")), s("11"));
    EXPECT_EQ(ArmoPeriodo(s("2014"), s("3")), s("201403"));
    // Sequences are shown with two digits: 0 gives "00", and 99 stays "99".
    EXPECT_EQ(TextoSecuencia(0), s("00"));
    EXPECT_EQ(TextoSecuencia(7), s("07"));
    EXPECT_EQ(TextoSecuencia(99), s("99"));
    // A leading blank is skipped and trailing letters are dropped, so " 12ab" gives 12, while text
    // that starts with a letter gives 0.
    EXPECT_EQ(Valor(s(" 12ab")), 12);
    EXPECT_EQ(Valor(s("x1")), 0);
}

// ---------------------------------------------------------------------------------------------
// The outcome table, row by row.

struct CasoDecision {
    const char* nombre;
    // The header already stored for the period, or nullopt when the period has none.
    std::optional<Cabecera> existente;
    // "00" is the original and a higher number a rectificativa, as the row names show.
    const char* secuencia;
    Resultado resultado;
    const char* mensaje;  // "" for Nueva and Sobrescribe
    // Whether the user must be asked to delete the period's records before the overwrite.
    bool pregunta;
};

// The arguments follow the header's field order: sequence, generation date, then "S" or "N" for no
// movements.
Cabecera cab(const char* sec, const char* fecha, const char* sinMov)
{
    return {s(sec), s(fecha), s(sinMov)};
}

class TablaDeResultados : public ::testing::TestWithParam<CasoDecision> {};

TEST_P(TablaDeResultados, FirstMatchingRowDecides)
{
    const CasoDecision& c = GetParam();
    const Decision d = DecidoAlta(c.existente, s(c.secuencia));
    EXPECT_EQ(d.resultado, c.resultado);
    EXPECT_EQ(d.mensaje, s(c.mensaje));
    // rechazo() must be true exactly when there is a message, so Nueva and Sobrescribe stay the
    // only accepted outcomes.
    EXPECT_EQ(d.rechazo(), !QString::fromUtf8(c.mensaje).isEmpty());
    EXPECT_EQ(d.preguntaBorrar, c.pregunta);
}

const char* const kSinOriginal =
    "No puede generar una presentación RECTIFICATIVA porque no existe una ORIGINAL.";
const char* const kNoGenerada =
    "No puede generar una presentación RECTIFICATIVA, ya que aún no generó la presentación "
    "anterior.";
const char* const kExisteRect =
    "No puede generar una presentación ORIGINAL, ya que existe RECTIFICATIVA.";
const char* const kYaGenerado = "El período ya ha sido generado.";

// Both "00000000" and an empty date count as not generated. A stored sequence above "00" refuses a
// new original whether generated or not, so 03 not generated gives ExisteRectificativa rather than
// YaGenerado. The question is asked only when the stored header has movements ("N").
INSTANTIATE_TEST_SUITE_P(
    Filas, TablaDeResultados,
    ::testing::Values(
        CasoDecision{"NuevaOriginal", std::nullopt, "00", Resultado::Nueva, "", false},
        CasoDecision{"RectificativaSinOriginal", std::nullopt, "01", Resultado::SinOriginal,
                     kSinOriginal, false},
        CasoDecision{"RectificativaDeOriginalNoGenerada", cab("00", "00000000", "N"), "01",
                     Resultado::AnteriorNoGenerada, kNoGenerada, false},
        CasoDecision{"FechaVaciaNoEsGenerada", cab("00", "", "N"), "02",
                     Resultado::AnteriorNoGenerada, kNoGenerada, false},
        CasoDecision{"RectificativaDeRectificativaNoGenerada", cab("01", "00000000", "S"), "02",
                     Resultado::AnteriorNoGenerada, kNoGenerada, false},
        CasoDecision{"OriginalSobreRectificativa", cab("01", "20140310", "N"), "00",
                     Resultado::ExisteRectificativa, kExisteRect, false},
        CasoDecision{"OriginalSobreRectificativaNoGenerada", cab("03", "00000000", "N"), "00",
                     Resultado::ExisteRectificativa, kExisteRect, false},
        CasoDecision{"OriginalSobreOriginalGenerada", cab("00", "20140310", "N"), "00",
                     Resultado::YaGenerado, kYaGenerado, false},
        CasoDecision{"OriginalSobreOriginalNoGenerada", cab("00", "00000000", "N"), "00",
                     Resultado::YaGenerado, kYaGenerado, false},
        CasoDecision{"RectificativaConMovimientosPregunta", cab("00", "20140310", "N"), "01",
                     Resultado::Sobrescribe, "", true},
        CasoDecision{"RectificativaSinMovimientosNoPregunta", cab("00", "20140310", "S"), "01",
                     Resultado::Sobrescribe, "", false},
        CasoDecision{"RectificativaSobreRectificativaGenerada", cab("01", "20140401", "N"), "02",
                     Resultado::Sobrescribe, "", true}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// The writes, on a real database.

const double kCuit = 30712345671.0;
// A second informant whose rows must never be read, changed or deleted by work on kCuit.
const double kOtroCuit = 27176543219.0;

// Each test gets a fresh program folder with its own local database.
class EscriturasCabecera : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString programa = carpeta.ArmoCarpetaPrograma();
        // The database is prepared with the test key and then opened with that same key.
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        bases = std::make_unique<db::Bases>(db::AbroBases(programa, test::kClavePrueba));
    }

    db::Database& base() { return bases->local; }

    // Inserts a header directly, bypassing GraboCabecera, so a test can set any state, including a
    // generation date.
    void cabecera(double cuit, double periodo, const char* sec, const char* fecha, const char* sm)
    {
        base().exec(s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                      "SinMovimientos) VALUES (?, ?, ?, ?, ?)"),
                    {cuit, periodo, s(sec), s(fecha), s(sm)});
    }
    // One row in each record table for the declaration.
    void registros(double cuit, double periodo)
    {
        // One row in each of the three record tables, to show which ones a save or a delete
        // reaches.
        for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
            base().exec(s("INSERT INTO %1 (CUIT, Periodo, NIF) VALUES (?, ?, ?)").arg(s(t)),
                        {cuit, periodo, s("NIF'1")});
    }
    // The table name is spliced into the text, while CUIT and period are bound values.
    int cuenta(const char* tabla, double cuit, double periodo)
    {
        return base()
            .scalar(s("SELECT count(*) FROM %1 WHERE CUIT = ? AND Periodo = ?").arg(s(tabla)),
                    {cuit, periodo})
            .toInt();
    }

    test::CarpetaPrueba carpeta;
    // Members are destroyed in reverse order, so the databases close before the folder that holds
    // them goes away.
    std::unique_ptr<db::Bases> bases;
};

TEST_F(EscriturasCabecera, ReadsTheHeaderOfThePeriodOnly)
{
    // A period with no header reads as nullopt, not as an empty header.
    EXPECT_FALSE(LeoCabecera(base(), kCuit, s("201402")));
    cabecera(kCuit, 201402, "01", "20140305", "S");
    // A different informant and period, so a read that ignored either column would find this row.
    cabecera(kOtroCuit, 201403, "00", "00000000", "N");
    const auto c = LeoCabecera(base(), kCuit, s("201402"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->secuencia, s("01"));
    EXPECT_EQ(c->fechaGeneracion, s("20140305"));
    EXPECT_EQ(c->sinMovimientos, s("S"));
    // Generated, because the date is a real one and not "00000000".
    EXPECT_TRUE(c->generada());
    EXPECT_FALSE(LeoCabecera(base(), kCuit, s("201403")));
}

TEST_F(EscriturasCabecera, SavingAddsOrOverwritesAndOptionallyDeletesThePeriodsRecords)
{
    // A new header always starts with "00000000" as its generation date.
    GraboCabecera(base(), kCuit, s("201402"), s("00"), s("N"), false);
    auto c = LeoCabecera(base(), kCuit, s("201402"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->secuencia, s("00"));
    EXPECT_EQ(c->fechaGeneracion, s("00000000"));
    EXPECT_EQ(c->sinMovimientos, s("N"));

    // Marks the header as generated by hand; it is the only row, so the missing WHERE touches
    // nothing else.
    base().exec(s("UPDATE Cabecera SET FechaGeneracion = '20140310'"));
    registros(kCuit, 201402);
    registros(kCuit, 201403);
    registros(kOtroCuit, 201402);

    // Overwrite keeping the records.
    GraboCabecera(base(), kCuit, s("201402"), s("01"), s("N"), false);
    // Overwriting clears the generation date back to "00000000".
    c = LeoCabecera(base(), kCuit, s("201402"));
    EXPECT_EQ(c->secuencia, s("01"));
    EXPECT_EQ(c->fechaGeneracion, s("00000000"));
    EXPECT_EQ(cuenta("R2_Sujetos", kCuit, 201402), 1);
    // Still one header: the overwrite changed the existing row rather than adding a second one.
    EXPECT_EQ(base().scalar(s("SELECT count(*) FROM Cabecera")).toInt(), 1);

    // Overwrite deleting them: only this declaration's.
    GraboCabecera(base(), kCuit, s("201402"), s("02"), s("S"), true);
    // The delete stays within kCuit and 201402; the next month and the other informant keep their
    // rows.
    for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"}) {
        EXPECT_EQ(cuenta(t, kCuit, 201402), 0) << t;
        EXPECT_EQ(cuenta(t, kCuit, 201403), 1) << t;
        EXPECT_EQ(cuenta(t, kOtroCuit, 201402), 1) << t;
    }
    c = LeoCabecera(base(), kCuit, s("201402"));
    EXPECT_EQ(c->secuencia, s("02"));
    EXPECT_EQ(c->sinMovimientos, s("S"));
}

TEST_F(EscriturasCabecera, AFailedSaveLeavesRecordsAndHeaderAsTheyWere)
{
    cabecera(kCuit, 201402, "00", "20140310", "N");
    registros(kCuit, 201402);
    // The trigger aborts the header update, the step that follows the records' deletion in this
    // overwrite.
    base().exec(
        s("CREATE TRIGGER falla BEFORE UPDATE ON Cabecera BEGIN "
          "SELECT RAISE(ABORT, 'falla de prueba'); END"));
    // The engine's abort reaches the caller as DbError, and the counts below show that the
    // deletion done before it was undone.
    EXPECT_THROW(GraboCabecera(base(), kCuit, s("201402"), s("01"), s("N"), true), db::DbError);
    for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
        EXPECT_EQ(cuenta(t, kCuit, 201402), 1) << t;
    EXPECT_EQ(LeoCabecera(base(), kCuit, s("201402"))->secuencia, s("00"));
}

TEST_F(EscriturasCabecera, DeletingAPeriodRemovesItsRowsInTheFourTablesOnly)
{
    cabecera(kCuit, 201402, "01", "20140310", "N");
    cabecera(kCuit, 201403, "00", "00000000", "N");
    cabecera(kOtroCuit, 201402, "00", "00000000", "N");
    registros(kCuit, 201402);
    registros(kCuit, 201403);
    registros(kOtroCuit, 201402);

    // Removes the header and the three record tables' rows for that informant and period only.
    BorroPeriodo(base(), kCuit, s("201402"));
    for (const char* t : {"Cabecera", "R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"}) {
        EXPECT_EQ(cuenta(t, kCuit, 201402), 0) << t;
        EXPECT_EQ(cuenta(t, kCuit, 201403), 1) << t;
        EXPECT_EQ(cuenta(t, kOtroCuit, 201402), 1) << t;
    }
}

TEST_F(EscriturasCabecera, AFailedDeleteLeavesEveryRow)
{
    cabecera(kCuit, 201402, "00", "00000000", "N");
    registros(kCuit, 201402);
    // This time the failure hits the header's deletion, so the record rows must come back too.
    base().exec(
        s("CREATE TRIGGER falla BEFORE DELETE ON Cabecera BEGIN "
          "SELECT RAISE(ABORT, 'falla de prueba'); END"));
    EXPECT_THROW(BorroPeriodo(base(), kCuit, s("201402")), db::DbError);
    for (const char* t : {"Cabecera", "R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
        EXPECT_EQ(cuenta(t, kCuit, 201402), 1) << t;
}

TEST_F(EscriturasCabecera, SubjectsOfTheDeclaration)
{
    EXPECT_FALSE(TieneSujetos(base(), kCuit, s("201402")));
    // Another informant's row for the same period does not count.
    base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo) VALUES (?, ?)"), {kOtroCuit, 201402.0});
    // Nor does the same informant's row for another period.
    base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo) VALUES (?, ?)"), {kCuit, 201403.0});
    EXPECT_FALSE(TieneSujetos(base(), kCuit, s("201402")));
    base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo) VALUES (?, ?)"), {kCuit, 201402.0});
    EXPECT_TRUE(TieneSujetos(base(), kCuit, s("201402")));
}

TEST_F(EscriturasCabecera, GridQueryListsTheInformantsHeadersInPeriodOrder)
{
    cabecera(kCuit, 201502, "03", "00000000", "S");
    cabecera(kCuit, 201312, "00", "20140105", "N");
    cabecera(kOtroCuit, 201401, "00", "00000000", "N");
    cabecera(kCuit, 201401, "01", "00000000", "N");
    // The query binds only the CUIT. It returns the period as MM/YYYY, the sequence and the
    // no-movements flag, sorted by period even though the rows were inserted out of order, and the
    // other informant's 01/2014 is left out.
    db::Statement st = base().prepare(ConsultaGrilla());
    st.bindAll({kCuit});
    QStringList filas;
    while (st.next())
        filas << st.text(0) + u' ' + st.text(1) + u' ' + st.text(2);
    EXPECT_EQ(filas, (QStringList{s("12/2013 00 N"), s("01/2014 01 N"), s("02/2015 03 S")}));
}

}  // namespace
