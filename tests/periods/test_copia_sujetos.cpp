// The copy of one declaration's subjects into another (periods/core/CopiaSujetos), on a real
// Quelnor.MDB with the real code tables: which subjects are skipped as already there (letter
// case and blanks do not count), which are refused by the rule engine judging them with the
// destination's period, that the copy lands whole or not at all, and every refusal.

#include "db/Apertura.h"
#include "periods/core/Cabeceras.h"
#include "periods/core/CopiaSujetos.h"
#include "tests/support/TestSupport.h"
#include "validation/MotorValidacion.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quelnor;
using periodos::ResultadoCopia;

namespace {

// Turns UTF-8 literals into QString, so NIFs with letters beyond ASCII survive.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The informant that the context and every row below belong to.
constexpr double kCuit = 30712345671.0;

// Public, because the refusal cases' lambdas call Cabecera and base through a reference to the
// fixture.
class CopiaSujetos : public ::testing::Test {
public:  // the cases' lambdas prepare through it
    void SetUp() override
    {
        const QString programa = carpeta.ArmoCarpetaPrograma();
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        bases = std::make_unique<db::Bases>(db::AbroBases(programa, test::kClavePrueba));
        // The destination of every copy is the context's active period, February 2014, and the
        // engine judges with 15 April 2014 as its date.
        ctx.CuitContribuyente = kCuit;
        ctx.PeriodoActivo = s("201402");
        motor = std::make_unique<MotorValidacion>(bases->tablas, ctx, QDate(2014, 4, 15));
        // By default the destination (seq 00) and the source (seq 01) both exist, are not
        // generated and have movements.
        Cabecera("201402", "00", "N");
        Cabecera("201403", "01", "N");
    }

    db::Database& base() { return bases->local; }

    // Also used on a period already present to change its header, as the refusal loop does.
    void Cabecera(const char* periodo, const char* secuencia, const char* sinMov,
                  const char* generada = "00000000")
    {
        base().exec(s("INSERT OR REPLACE INTO Cabecera (CUIT, Periodo, Secuencia, "
                      "FechaGeneracion, SinMovimientos) VALUES (?, ?, ?, ?, ?)"),
                    {kCuit, s(periodo).toDouble(), s(secuencia), s(generada), s(sinMov)});
    }

    // A natural person that every rule accepts, but for its birth date.
    void Sujeto(const char* periodo, const QString& nif, const char* nacimiento = "19800101")
    {
        // Every column is filled with values the rules accept, so only the birth date or the NIF
        // decides a refusal.
        base().exec(
            s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
              "NroDoc_Descripcion, PaisExpidio, Nacionalidad, PaisResidencia, EstadoProvincia, "
              "CiudadLocalidad, Direccion, LugarNacimiento_Constitucion, "
              "FechaNacimiento_Constitucion, ResidenciaTributaria, CDI, CUITRepresentante, "
              "ApynRepresentante) VALUES (?, ?, 1, ?, 'PÉREZ JUAN', '01', 'AB 123', '840', "
              "'840', '840', 'TEXAS', 'AUSTIN', 'MAIN 1', '840', ?, '840', '0', 0, '')"),
            {kCuit, s(periodo).toDouble(), nif, s(nacimiento)});
    }

    // Rows come in rowid order, so the order in which the copies were made is checked too.
    QStringList Nifs(const char* periodo)
    {
        QStringList r;
        db::Statement st = base().prepare(
            s("SELECT NIF FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ? ORDER BY rowid"));
        st.bindAll({kCuit, s(periodo).toDouble()});
        while (st.next())
            r << st.text(0);
        return r;
    }

    // One "NREG_ERR|DESC_ERR" entry per error row, in the order they were written.
    QStringList Errores()
    {
        QStringList r;
        db::Statement st =
            base().prepare(s("SELECT NREG_ERR, DESC_ERR FROM TblErrores ORDER BY rowid"));
        while (st.next())
            r << st.text(0) + u'|' + st.text(1);
        return r;
    }

    // The destination comes from ctx.PeriodoActivo; an empty sequence asks for no particular
    // sequence of the source.
    ResultadoCopia Copio(const char* origen, const char* secuencia = "")
    {
        periodos::PedidoCopia p;
        p.periodoOrigen = s(origen);
        p.secuenciaOrigen = s(secuencia);
        return periodos::CopioSujetos(base(), ctx, *motor, p);
    }

    test::CarpetaPrueba carpeta;
    std::unique_ptr<db::Bases> bases;
    ContextoEjecucion ctx;
    // Declared last, so it is destroyed before the context and the tables it was built from.
    std::unique_ptr<MotorValidacion> motor;
};

TEST_F(CopiaSujetos, SkipsNifsAlreadyThereIgnoringCaseAndBlanksAndCopiesTheRestAsStored)
{
    // The destination already holds this NIF, with trailing blanks.
    Sujeto("201402", s("abc  "));
    Sujeto("201403", s("ABC"));       // the destination's, in capitals
    Sujeto("201403", s("  aBc "));    // blanks around it
    Sujeto("201403", s("Xyz-1"));     // new
    Sujeto("201403", s("XYZ-1   "));  // the same NIF again in the source
    Sujeto("201403", s("ÑANDÚ 7"));   // new, with letters beyond ASCII
    Sujeto("201403", s("ñandú 7"));   // the same, in small letters
    base().exec(s("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF) VALUES (?, 201403, 'ABC')"),
                {kCuit});

    // Of the six source rows, "ABC" and "  aBc " match the destination, while "XYZ-1   " and
    // "ñandú 7" match rows copied earlier in this same run. That gives 4 existing and 2 copied.
    const ResultadoCopia r = Copio("201403");

    ASSERT_EQ(r.estado, ResultadoCopia::Estado::Hecha) << r.mensaje.toStdString();
    EXPECT_EQ(r.copiados, 2);
    EXPECT_EQ(r.existentes, 4);
    EXPECT_EQ(r.rechazados, 0);
    EXPECT_EQ(r.Resumen(), s("copiados 2, existentes 4, rechazados 0"));
    // The copied rows keep the spelling and blanks they had in the source.
    EXPECT_EQ(Nifs("201402"), (QStringList{s("abc  "), s("Xyz-1"), s("ÑANDÚ 7")}));
    // The source still holds its six rows.
    EXPECT_EQ(Nifs("201403").size(), 6) << "the source is left as it was";
    EXPECT_TRUE(Errores().isEmpty());
    // Retributions are never carried.
    EXPECT_EQ(
        base().scalar(s("SELECT count(*) FROM R3_Retribuciones WHERE Periodo = 201402")).toInt(),
        0);
    // Every column but the period comes over exactly (typed values included).
    const QString columnas =
        s("TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, NroDoc_Descripcion, PaisExpidio, "
          "Nacionalidad, PaisResidencia, EstadoProvincia, CiudadLocalidad, Direccion, "
          "LugarNacimiento_Constitucion, FechaNacimiento_Constitucion, ResidenciaTributaria, CDI, "
          "CUITRepresentante, ApynRepresentante");
    // INTERSECT keeps distinct rows equal in every listed column, so 2 means both copies match
    // their source exactly except for the period.
    EXPECT_EQ(base()
                  .scalar(s("SELECT count(*) FROM (SELECT %1 FROM R2_Sujetos WHERE Periodo = "
                            "201403 INTERSECT SELECT %1 FROM R2_Sujetos WHERE Periodo = 201402)")
                              .arg(columnas))
                  .toInt(),
              2)
        << "both copies are their sources but for the period";
}

TEST_F(CopiaSujetos, JudgesEachSubjectWithTheDestinationsPeriodAndListsTheRefusedByNif)
{
    // Copied backwards, from March into February: a birth date in March is after the period.
    Sujeto("201403", s("BUENO"));
    // Born on 5 March 2014, after the February period the copy is judged with.
    Sujeto("201403", s("NACIDO-MARZO"), "20140305");
    // A row with only TipoPersona and NIF, which the rules refuse on several fields.
    base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF) VALUES (?, 201403, "
                  "1, 'VACIO')"),
                {kCuit});

    const ResultadoCopia r = Copio("201403");

    ASSERT_EQ(r.estado, ResultadoCopia::Estado::Hecha);
    EXPECT_EQ(r.Resumen(), s("copiados 1, existentes 0, rechazados 2"));
    EXPECT_EQ(Nifs("201402"), QStringList{s("BUENO")});
    const QStringList errores = Errores();
    // At least one error for NACIDO-MARZO and two or more for VACIO, each prefixed with the
    // subject's NIF.
    ASSERT_GE(errores.size(), 3);
    // The numbers 2 and 3 are these subjects' places in the source's order; the only error for
    // NACIDO-MARZO comes first and names the period.
    EXPECT_TRUE(errores[0].startsWith(s("2|NIF NACIDO-MARZO: "))) << errores[0].toStdString();
    EXPECT_TRUE(errores[0].contains(s("PERÍODO"))) << errores[0].toStdString();
    for (qsizetype i = 1; i < errores.size(); ++i)
        EXPECT_TRUE(errores[i].startsWith(s("3|NIF VACIO: "))) << errores[i].toStdString();

    // The same subject copied forwards, into April, passes.
    Cabecera("201404", "00", "N");
    // With April as the destination, NACIDO-MARZO is no longer after the period, so only VACIO is
    // refused.
    ctx.PeriodoActivo = s("201404");
    EXPECT_EQ(Copio("201403").Resumen(), s("copiados 2, existentes 0, rechazados 1"));
}

TEST_F(CopiaSujetos, AFailureMidwayLeavesTheDestinationAndTheErrorListAsTheyWere)
{
    // A destination row that must be all the destination holds after the failure.
    Sujeto("201402", s("YA-ESTABA"));
    for (const char* nif : {"UNO", "DOS", "FALLA", "CUATRO"})
        Sujeto("201403", s(nif));
    // A previous error row that the failed copy must leave in place.
    base().exec(s("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (9, 'ANTERIOR')"));
    // The engine refuses the third insert, after two have been written.
    base().exec(
        s("CREATE TEMP TRIGGER falla BEFORE INSERT ON R2_Sujetos WHEN NEW.NIF = 'FALLA' "
          "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));

    const ResultadoCopia r = Copio("201403");

    EXPECT_EQ(r.estado, ResultadoCopia::Estado::Falla);
    EXPECT_FALSE(r.mensaje.isEmpty());
    // UNO and DOS were rolled back with the rest.
    EXPECT_EQ(Nifs("201402"), QStringList{s("YA-ESTABA")});
    EXPECT_EQ(Errores(), QStringList{s("9|ANTERIOR")});

    // Nothing is left behind that would trouble the next copy.
    base().exec(s("DROP TRIGGER temp.falla"));
    // With the trigger gone, all four source NIFs are new to the destination, so all are copied.
    EXPECT_EQ(Copio("201403").Resumen(), s("copiados 4, existentes 0, rechazados 0"));
}

TEST_F(CopiaSujetos, RefusesWithoutWritingAnything)
{
    Sujeto("201403", s("UNO"));
    base().exec(s("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (9, 'ANTERIOR')"));
    // preparo optionally changes the database before the copy; it is empty when the default
    // headers are the case.
    struct Caso {
        const char* nombre;
        std::function<void(CopiaSujetos&)> preparo;
        const char* origen;
        const char* secuencia;
        const char* enMensaje;
    };
    const std::vector<Caso> casos = {
        {"origen igual al destino", {}, "201402", "", "mismo"},
        {"origen sin cabecera", {}, "201401", "", "No existe la declaración del período 01/2014"},
        {"otra secuencia del origen", {}, "201403", "00", "con secuencia 00"},
        {"destino generado", [](CopiaSujetos& t) { t.Cabecera("201402", "00", "N", "20140310"); },
         "201403", "", "ya fue generada"},
        {"destino sin movimientos", [](CopiaSujetos& t) { t.Cabecera("201402", "00", "S"); },
         "201403", "", "SIN movimientos"},
        {"destino sin cabecera",
         [](CopiaSujetos& t) { t.base().exec(s("DELETE FROM Cabecera WHERE Periodo = 201402")); },
         "201403", "", "No existe la declaración del período 02/2014"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Resets the destination header each pass, because earlier cases mark it generated, flag
        // it as without movements or delete it.
        Cabecera("201402", "00", "N");
        if (c.preparo)
            c.preparo(*this);
        const ResultadoCopia r = Copio(c.origen, c.secuencia);
        EXPECT_EQ(r.estado, ResultadoCopia::Estado::Rechazada);
        EXPECT_TRUE(r.mensaje.contains(s(c.enMensaje))) << r.mensaje.toStdString();
        EXPECT_TRUE(test::MensajeDelPrograma(r.mensaje));
        // Nothing reached the destination, and the previous error list was neither cleared nor
        // added to.
        EXPECT_TRUE(Nifs("201402").isEmpty());
        EXPECT_EQ(Errores(), QStringList{s("9|ANTERIOR")});
    }
    // The right sequence, or none, is accepted.
    Cabecera("201402", "00", "N");
    // "01" is the source's actual sequence, so the copy goes ahead.
    EXPECT_EQ(Copio("201403", "01").copiados, 1);
}

TEST_F(CopiaSujetos, OffersTheOtherDeclarationsNewestFirstWithTheirSubjects)
{
    Cabecera("201312", "00", "N");
    Cabecera("201405", "02", "S");
    Sujeto("201403", s("A"));
    Sujeto("201403", s("B"));
    Sujeto("201312", s("C"));
    Sujeto("201402", s("D"));
    // Another informant's header, which must not be offered.
    base().exec(
        s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia) VALUES (20111111112, 201404, "
          "'00')"));

    QStringList vistas;
    for (const auto& d : periodos::OtrasDeclaraciones(base(), kCuit, s("201402")))
        vistas << QStringLiteral("%1 %2 %3").arg(d.periodo, d.secuencia).arg(d.sujetos);
    // Newest first, without the destination 201402, each with the number of subjects it holds;
    // 201405 holds none.
    EXPECT_EQ(vistas, (QStringList{s("201405 02 0"), s("201403 01 2"), s("201312 00 1")}));
}

}  // namespace
