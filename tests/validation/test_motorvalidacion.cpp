// The field rule engine on a real program folder (the delivered code tables, the demo host
// suite's CUIT exception lists, a fresh error list): every failing check of every field
// code in the origins where it applies, with its exact finding, and the error list left as
// it was (the engine judges; the import writes the rows, see tests/import); the passing
// values that matter; the date rules against today's date given as an input, fixed or from a
// source; and run-time failures reported as failing values, never thrown.

#include "base/ExcepcionesSistema.h"
#include "base/Reloj.h"
#include "db/Apertura.h"
#include "tests/support/TestSupport.h"
#include "validation/ListaErrores.h"
#include "validation/MotorValidacion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <utility>
#include <vector>

using namespace quelnor;

namespace {

// This helper lets the tables be written as UTF-8 literals with accented letters.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// The informant is a natural person, so the representative's own-CUIT check can be reached.
const QString kCuitInformante = QStringLiteral("20301234563");
// The digits 2,7,1,7,6,5,4,3,2,1,9, weighted 5,4,3,2,7,6,5,4,3,2,1, sum to 176, which is 16 times
// 11, so this CUIT passes the check digit rule.
const QString kOtraCuitValida = QStringLiteral("27176543219");
// Weighted the same way, the informant's digits with a final 0 sum to 96, which leaves 8 modulo
// 11. Because no exception list holds this CUIT, an import must fail it.
const QString kCuitDigitoMalo = QStringLiteral("20301234560");  // listed nowhere

using Fila = std::pair<double, QString>;

// The engine is built lazily by motor(). Until the first call, a test may still edit the code
// tables and the context.
class MotorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test builds its own program folder and a fresh local base inside it.
        programa = carpeta.ArmoCarpetaPrograma();
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        // The informant is given both as a number and as text. The engine's own-CUIT checks
        // compare against it.
        contexto.CuitContribuyente = kCuitInformante.toDouble();
        contexto.CuitTexto = kCuitInformante;
        // The active period, written as year and month, sets the date range that period rules
        // accept: 01/02/2014 to 28/02/2014 here.
        contexto.PeriodoActivo = QStringLiteral("201402");
        // Screen amounts are read with a decimal comma and a thousands dot unless a test changes
        // these before creating the engine.
        contexto.SeparadorDecimal = u',';
        contexto.SeparadorMiles = u'.';
        // The clock says something else: only the date given to the engine counts.
        Reloj::fijar(QDateTime(QDate(2030, 1, 1), QTime(12, 0)));
    }

    // This hands the clock a null date-time after every test, so the 2030 setting made in SetUp is
    // replaced before the next one.
    void TearDown() override { Reloj::fijar(QDateTime()); }

    // Changes the delivered code tables before the run opens them (read-only).
    void CambioTablas(const QString& sql)
    {
        // The code tables open read-only with the engine. Any change must therefore be made before
        // the first call to motor().
        ASSERT_FALSE(bases) << "the code tables are already open";
        // This connection is writable and is closed when the function returns, before the engine
        // opens the same file.
        db::Database tablas = db::Database::open(db::RutaTablas(programa), test::kClavePrueba);
        tablas.exec(sql);
    }

    MotorValidacion& motor()
    {
        // The first call opens the bases and the exception lists in the folder root, where
        // sistema.mdb lives, and builds the engine with the fixed kHoy. Later calls return that
        // same engine.
        if (!bases) {
            bases = std::make_unique<db::Bases>(db::AbroBases(programa, test::kClavePrueba));
            excepciones = std::make_unique<ExcepcionesSistema>(carpeta.raiz(), test::kClavePrueba);
            // The engine is given contexto, and tests later change contexto.PeriodoActivo after
            // the engine exists and expect the change to count.
            motor_ = std::make_unique<MotorValidacion>(bases->tablas, contexto, kHoy,
                                                       excepciones.get());
        }
        return *motor_;
    }

    // This reads back what TblErrores holds, in insertion order. It uses bases, so motor() must
    // have been called first.
    std::vector<Fila> Filas()
    {
        std::vector<Fila> filas;
        db::Statement st = bases->local.prepare(
            QStringLiteral("SELECT NREG_ERR, DESC_ERR FROM TblErrores ORDER BY rowid"));
        while (st.next())
            filas.emplace_back(st.number(0), st.text(1));
        return filas;
    }

    test::CarpetaPrueba carpeta;
    QString programa;
    ContextoEjecucion contexto;
    std::unique_ptr<db::Bases> bases;
    std::unique_ptr<ExcepcionesSistema> excepciones;
    std::unique_ptr<MotorValidacion> motor_;
    // Today for every engine made by motor() is 10/02/2014, while the clock itself says 2030.
    static inline const QDate kHoy{2014, 2, 10};
};

// ---------------------------------------------------------------------------------------------
// Every failing check.

struct Caso {
    int codigo;
    const char* valor;
    const char* relacionado;
    const char* monto;
    const char* origenes;  // "1" screen, "2" import, "12" both
    const char* mensaje;
};

// Today is 10/02/2014 and the active period 02/2014 (see the fixture).
// clang-format off
const Caso kFallas[] = {
    {1, "A", "", "", "12", "El campo Tipo Persona debe ser completado únicamente con números"},
    {1, "", "", "", "12", "El campo Tipo Persona debe ser completado únicamente con números"},
    {1, "9", "", "", "12", "El campo Tipo Persona es inválido o no existe"},
    {1, "0", "", "", "12", "El campo Tipo Persona no puede ser cero (0)"},
    {2, "   ", "", "", "12", "El campo Apellido y Nombre debe ser informado"},
    {22, "", "", "", "12", "El campo Denominación o Razón Social debe ser informado"},
    {3, "0A", "", "", "12", "El campo Tipo de Documento debe ser completado únicamente con números"},
    {3, "98", "", "", "12", "El campo Tipo de Documento es inválido o no existe"},
    {4, "---", "", "", "12", "El campo Número de Documento debe ser informado"},
    {4, "", "", "", "12", "El campo Número de Documento debe ser informado"},
    {5, "03A", "", "", "12", "El campo País que lo Expidió debe ser completado únicamente con números"},
    {5, "999", "", "", "12", "El campo País que lo Expidió es inválido o no existe"},
    {6, " 32", "", "", "12", "El campo Nacionalidad Actual debe ser completado únicamente con números"},
    {6, "999", "", "", "12", "El campo Nacionalidad Actual es inválido o no existe"},
    {7, "", "", "", "12", "El campo País de Residencia debe ser completado únicamente con números"},
    {7, "000", "", "", "12", "El campo País de Residencia es inválido o no existe"},
    {11, "A", "", "", "12", "El campo Lugar de Nacimiento debe ser completado únicamente con números"},
    {11, "999", "", "", "12", "El campo Lugar de Nacimiento es inválido o no existe"},
    {12, "A", "", "", "12", "El campo Lugar de Constitución debe ser completado únicamente con números"},
    {12, "32", "", "", "12", "El campo Lugar de Constitución es inválido o no existe"},
    {15, "A", "", "", "12", "El campo Residencia Tributaria debe ser completado únicamente con números"},
    {15, "999", "", "", "12", "El campo Residencia Tributaria es inválido o no existe"},
    {8, "  ", "", "", "12", "El campo Estado/Provincia/Departamento debe ser informado"},
    {9, "", "", "", "12", "El campo Ciudad/Localidad debe ser informado"},
    {10, "    ", "", "", "12", "El campo Dirección debe ser informado"},
    {16, "   ", "", "", "12", "El campo Número de Identificación Tributaria en el país de Residencia (NIF) debe ser informado"},
    {16, "000", "", "", "12", "El campo Número de Identificación Tributaria en el país de Residencia (NIF) no puede ser igual a cero"},

    {13, "2014021A", "", "", "12", "El campo Fecha de Nacimiento debe ser completado únicamente con números"},
    {13, "20240230", "", "", "2", "El campo Fecha de Nacimiento es inválido"},
    {13, "00000000", "", "", "2", "El campo Fecha de Nacimiento es inválido"},
    {13, "00000000", "", "", "1", "El campo Fecha de Nacimiento debe ser informado"},
    {13, "18991231", "", "", "12", "El campo Fecha de Nacimiento no puede ser anterior al 01/01/1900"},
    {13, "20140301", "", "", "12", "El campo Fecha de Nacimiento no puede ser mayor al período informado"},
    {13, "20140215", "", "", "12", "El campo Fecha de Nacimiento no puede ser mayor a la Fecha Actual"},
    {14, "20140229", "", "", "2", "El campo Fecha de Constitución es inválido"},
    {14, "20140229", "", "", "1", "El campo Fecha de Constitución no puede ser mayor al período informado"},
    {14, "00000000", "", "", "1", "El campo Fecha de Constitución debe ser informado"},
    {14, "18000101", "", "", "1", "El campo Fecha de Constitución no puede ser anterior al 01/01/1900"},
    {14, "20140211", "", "", "12", "El campo Fecha de Constitución no puede ser mayor a la Fecha Actual"},

    {17, "2030123456A", "", "", "12", "El campo Clave de Identificación (CDI) debe ser completado únicamente con números"},
    {17, "20301234560", "", "", "2", "El campo Clave de Identificación (CDI) es inválido"},
    {17, "50000000016", "", "", "12", "El campo Clave de Identificación (CDI) pertenece a un País"},
    {17, "20301234563", "", "", "12", "El campo Clave de Identificación (CDI) no puede ser igual a la CUIT del Informante"},
    {18, "2A", "", "", "12", "El campo CUIT del Representante Legal debe ser completado únicamente con números"},
    {18, "20301234560", "", "", "2", "El campo CUIT del Representante Legal es inválido"},
    {18, "30000000007", "", "", "12", "El campo CUIT del Representante Legal debe corresponder a una persona física"},
    {18, "27176543219", "27176543219", "", "12", "El campo CUIT del Representante Legal no puede ser igual al campo Clave de Identificación (CDI)"},
    {18, "20301234563", "", "", "12", "El campo CUIT del Representante Legal no puede ser igual a la CUIT del Informante"},
    {19, "PEREZ", "", "", "12", "El campo Apellido y Nombre del Representante Legal debe ser completado en su totalidad con blancos cuando el campo CUIT no es informado"},
    {19, "PEREZ", "00000000000", "", "12", "El campo Apellido y Nombre del Representante Legal debe ser completado en su totalidad con blancos cuando el campo CUIT no es informado"},
    {19, "   ", "27176543219", "", "12", "El campo Apellido y Nombre del Representante Legal debe ser informado"},
    {20, "A1", "", "", "12", "El campo Tipo de Entidad debe ser completado únicamente con números"},
    {20, "98", "", "", "12", "El campo Tipo de Entidad es inválido o no existe"},
    {21, "OTRA", "01", "", "12", "El campo Descripción Entidad Otros debe ser completado en su totalidad con blancos"},
    {21, "  ", "99", "", "12", "El campo Descripción Entidad Otros debe ser informado"},

    {100, "00A", "", "", "12", "El campo Tipo de Retribución, Ganancia o Enriquecimiento pagado debe ser completado únicamente con números"},
    {100, "999", "", "", "12", "El campo Tipo de Retribución, Ganancia o Enriquecimiento pagado es inválido o no existe"},
    {101, "2014021A", "", "", "12", "El campo Fecha de Pago debe ser completado únicamente con números"},
    {101, "20140230", "", "", "2", "El campo Fecha de Pago es inválido"},
    {101, "00000000", "", "", "2", "El campo Fecha de Pago es inválido"},
    {101, "00000000", "", "", "1", "El campo Fecha de Pago debe ser informado"},
    {101, "20140115", "", "", "12", "El campo Fecha de Pago debe corresponder al Período Informado"},
    {101, "20140211", "", "", "12", "El campo Fecha de Pago no puede ser mayor a la Fecha Actual"},
    {102, "", "", "", "1", "El campo Monto en Pesos debe ser informado"},
    {102, "0000000000 1234", "", "", "2", "El campo Monto en Pesos debe ser completado únicamente con números"},
    {102, "", "", "", "2", "El campo Monto en Pesos debe ser completado únicamente con números"},
    {102, "0", "", "", "12", "El campo Monto en Pesos debe ser mayor a cero"},
    {102, "000000000000000", "", "", "2", "El campo Monto en Pesos debe ser mayor a cero"},
    {102, "0,00", "", "", "1", "El campo Monto en Pesos debe ser mayor a cero"},
    {102, "-5,00", "", "", "1", "El campo Monto en Pesos debe ser mayor a cero"},
    {103, "   ", "", "", "12", "El campo Tipo de Moneda debe ser informado"},
    {103, "XXX", "", "", "12", "El campo Tipo de Moneda es inválido o no existe"},
    {104, " ", "PES", "100,00", "1", "El campo Monto en Moneda Original debe ser informado"},
    {104, "00000000001000A", "USD", "", "2", "El campo Monto en Moneda Original debe ser completado únicamente con números"},
    {104, "0,00", "USD", "", "1", "El campo Monto en Moneda Original debe ser mayor a cero"},
    {104, "000000000000000", "PES", "000000000000000", "2", "El campo Monto en Moneda Original debe ser mayor a cero"},
    {104, "100,00", "pes", "100,01", "1", "El Monto en Moneda Original debe ser igual al Monto en Pesos cuando el Tipo de Moneda es Pesos Argentinos"},
    {104, "000000000010000", "PES", "000000000010001", "2", "El Monto en Moneda Original debe ser igual al Monto en Pesos cuando el Tipo de Moneda es Pesos Argentinos"},
    {105, "", "100,00", "", "1", "El campo Impuesto a las Ganancias Retenido debe ser informado"},
    {105, "12 4", "000000000010000", "", "2", "El campo Impuesto a las Ganancias Retenido debe ser completado únicamente con números"},
    {105, "100,01", "100,00", "", "1", "El campo Impuesto a las Ganancias Retenido no puede ser mayor al Monto en Pesos"},
    {105, "000000000010001", "000000000010000", "", "2", "El campo Impuesto a las Ganancias Retenido no puede ser mayor al Monto en Pesos"},
    {106, "", "", "", "12", "El campo Denominación Entidad Bancaria debe ser informado"},
    {107, "  ", "", "", "12", "El campo Tipo de Cuenta debe ser informado"},
    {108, "", "", "", "12", "El campo Número de Cuenta debe ser informado"},
    {109, "   ", "", "", "12", "El campo País cuenta de destino debe ser informado"},
    {109, "999", "", "", "12", "El campo País cuenta de destino es inválido o no existe"},
    {109, "AR ", "", "", "12", "El campo País cuenta de destino es inválido o no existe"},

    {200, "0A", "", "", "12", "El campo Tipo Inversión o Cuenta debe ser completado únicamente con números"},
    {200, "98", "", "", "12", "El campo Tipo Inversión o Cuenta es inválido o no existe"},
    {201, "  ", "01", "", "12", "El campo Descripción Tenencia y/o Custodia de Valores debe ser completado en su totalidad con ceros (0)"},
    {201, "  ", "04", "", "12", "El campo Descripción Tenencia y/o Custodia de Valores debe ser informado"},
    {201, "", "4", "", "1", "El campo Descripción Tenencia y/o Custodia de Valores debe ser informado"},
    // Kind 4 takes a holding of the code table, however the kind is written.
    {201, "O'", "04", "", "12", "El campo Descripción Tenencia y/o Custodia de Valores debe ser completado únicamente con números"},
    {201, "XX", "4", "", "12", "El campo Descripción Tenencia y/o Custodia de Valores debe ser completado únicamente con números"},
    {201, " 1", "04", "", "12", "El campo Descripción Tenencia y/o Custodia de Valores debe ser completado únicamente con números"},
    {201, "77", "04", "", "12", "El campo Descripción Tenencia y/o Custodia de Valores es inválido o no existe"},
    {201, "00", "4", "", "12", "El campo Descripción Tenencia y/o Custodia de Valores es inválido o no existe"},
    {201, "77", " 4", "", "12", "El campo Descripción Tenencia y/o Custodia de Valores es inválido o no existe"},
    {202, "DETALLE", "01", "", "12", "El campo Detalle Otros Activos debe ser completado en su totalidad con blancos"},
    {202, "   ", "99", "", "12", "El campo Detalle Otros Activos debe ser informado"},
    {203, "   ", "", "", "12", "El campo Clave de Identificación de la Inversión debe ser informado"},
    {203, "000", "", "", "12", "El campo Clave de Identificación de la Inversión debe ser distinto de cero (0)"},
    {204, "", "", "", "1", "El campo Valor Final debe ser completado con ceros (0)"},
    {204, "               ", "", "", "2", "El campo Valor Final debe ser completado únicamente con números"},
    {205, "  ", "", "", "1", "El campo Valor Renta debe ser completado con ceros (0)"},
    {205, "00000000000001A", "", "", "2", "El campo Valor Renta debe ser completado únicamente con números"},
    {206, "", "", "", "1", "El campo Valor Dividendos debe ser completado con ceros (0)"},
    {206, "", "", "", "2", "El campo Valor Dividendos debe ser completado únicamente con números"},
    {207, "", "", "", "1", "El campo Valor Otras Rentas debe ser completado con ceros (0)"},
    {207, "0,00", "", "", "2", "El campo Valor Otras Rentas debe ser completado únicamente con números"},
};
// clang-format on

TEST_F(MotorTest, EveryFailingCheckGivesItsFindingAndWritesNothing)
{
    MotorValidacion& m = motor();
    for (const Caso& c : kFallas) {
        // Each character of origenes is passed on its own as the origin text, so a case marked
        // "12" runs once for the screen and once for the import.
        for (const QChar origen : s(c.origenes)) {
            QString mensaje;
            const bool valido = m.ValidoCampo(c.codigo, s(c.valor), s(c.relacionado),
                                              s(c.monto), QString(origen), &mensaje);
            // The multi-argument arg fills %2 to %4 in one pass, so a value that itself contains a
            // percent sign is not substituted again.
            const QString donde = QStringLiteral("code %1 value \"%2\" related \"%3\" origin %4")
                                      .arg(c.codigo)
                                      .arg(s(c.valor), s(c.relacionado), QString(origen));
            EXPECT_FALSE(valido) << qPrintable(donde);
            EXPECT_EQ(mensaje, s(c.mensaje)) << qPrintable(donde);
            // A failing check is a finding, not a run-time failure. ErrorEjecucion must therefore
            // stay empty.
            EXPECT_TRUE(m.ErrorEjecucion().isEmpty()) << qPrintable(donde);
        }
    }
    // Judging writes nothing, in either origin: the import writes the rows itself.
    EXPECT_TRUE(Filas().empty());
}

// The finding is the same text in both origins; an empty origin is the screen's. The import
// writes it in capitals (tests/import).
TEST_F(MotorTest, FindingsKeepTheirCaseInEveryOrigin)
{
    // The empty origin is included to show that it is judged like the screen.
    for (const QString& origen : {kOrigenImportacion, kOrigenManual, QString()}) {
        QString mensaje;
        EXPECT_FALSE(motor().ValidoCampo(campo::TipoPersona, s("0"), origen, &mensaje));
        EXPECT_EQ(mensaje, s("El campo Tipo Persona no puede ser cero (0)"));
        EXPECT_FALSE(motor().ValidoCampo(campo::PaisExpidio, s("999"), origen, &mensaje));
        EXPECT_EQ(mensaje, s("El campo País que lo Expidió es inválido o no existe"));
        // A null message pointer is accepted. The verdict is returned without any text.
        EXPECT_FALSE(motor().ValidoCampo(campo::PaisExpidio, s("999"), origen, nullptr));
    }
    EXPECT_TRUE(Filas().empty());
}

// ---------------------------------------------------------------------------------------------
// Values that pass.

const Caso kAciertos[] = {
    {1, "1", "", "", "12", nullptr},
    {1, "3", "", "", "12", nullptr},
    {2, "PEREZ JUAN", "", "", "12", nullptr},
    {3, "01", "", "", "12", nullptr},
    {4, "A-1", "", "", "12", nullptr},
    {5, "032", "", "", "12", nullptr},
    {16, "0A", "", "", "12", nullptr},
    {16, "ab12                ", "", "", "12", nullptr},
    {20, "99", "", "", "12", nullptr},
    {100, "001", "", "", "12", nullptr},
    {103, "PES", "", "", "12", nullptr},
    {103, "usd", "", "", "12", nullptr},  // codes compare ignoring letter case
    {109, "032", "", "", "12", nullptr},
    {200, "04", "", "", "12", nullptr},
    // CDI: empty, all zeros, a valid CUIT; on screen the check digit is not looked at.
    {17, "", "", "", "12", nullptr},
    {17, "           ", "", "", "2", nullptr},
    {17, "00000000000", "", "", "12", nullptr},
    {17, "27176543219", "", "", "12", nullptr},
    {17, "20301234560", "", "", "1", nullptr},
    // Wrong check digits listed in the host suite's exception tables (CUITS, CUITEXTR).
    {17, "20176543215", "", "", "2", nullptr},
    {17, "30712345689", "", "", "2", nullptr},
    {18, "27123456781", "", "", "2", nullptr},
    {18, "", "", "", "12", nullptr},
    {18, "00000000000", "00000000000", "", "12", nullptr},
    {18, "27176543219", "00000000000", "", "12", nullptr},
    {18, "27176543219", "", "", "12", nullptr},
    {19, "", "", "", "12", nullptr},
    {19, "   ", "00000000000", "", "12", nullptr},
    {19, "GOMEZ ANA", "27176543219", "", "12", nullptr},
    {21, "CUALQUIERA", "", "", "12", nullptr},
    {21, "  ", "01", "", "12", nullptr},
    {21, "ENTE MIXTO", "99", "", "12", nullptr},
    {13, "19000101", "", "", "12", nullptr},
    {13, "20140210", "", "", "12", nullptr},
    {101, "20140201", "", "", "12", nullptr},
    {101, "20140210", "", "", "12", nullptr},
    {102, "000000000000001", "", "", "2", nullptr},
    {102, "0,01", "", "", "1", nullptr},
    {102, "1.234,56", "", "", "1", nullptr},
    // Pesos: the original amount equals the amount in pesos; other currencies differ freely.
    {104, "100,00", "PES", "100,00", "1", nullptr},
    {104, "100", "pes", "100,00", "1", nullptr},
    {104, "000000000010000", "PES", "000000000010000", "2", nullptr},
    {104, "000000000020000", "USD", "000000000010000", "2", nullptr},
    {104, "200,00", "PES", "", "1", nullptr},
    // Tax withheld: up to the amount in pesos, zero included.
    {105, "100,00", "100,00", "", "1", nullptr},
    {105, "0,00", "100,00", "", "1", nullptr},
    {105, "000000000010000", "000000000010000", "", "2", nullptr},
    {105, "000000000000000", "000000000010000", "", "2", nullptr},
    {105, "999,00", "", "", "1", nullptr},
    // Holding description: kind 4 however the caller writes it; zeros for other kinds.
    {201, "01", "04", "", "12", nullptr},
    {201, "99", "4", "", "12", nullptr},
    {201, "06", "004", "", "12", nullptr},
    {201, "77", "01", "", "12", nullptr},
    {201, "00", "01", "", "12", nullptr},
    {201, "  ", "", "", "12", nullptr},
    {202, "   ", "01", "", "12", nullptr},
    {202, "OTROS BIENES", "99", "", "12", nullptr},
    {203, "0A", "", "", "12", nullptr},
    {203, "CLAVE-1", "", "", "12", nullptr},
    {204, "0,00", "", "", "1", nullptr},
    {204, "000000000000000", "", "", "2", nullptr},
    {205, "000000000000000", "", "", "2", nullptr},
    {206, "000000000000000", "", "", "2", nullptr},
    {207, "000000000000000", "", "", "2", nullptr},
    {207, "12,50", "", "", "1", nullptr},
};

TEST_F(MotorTest, PassingValuesLeaveTheMessageAloneAndWriteNothing)
{
    MotorValidacion& m = motor();
    for (const Caso& c : kAciertos) {
        for (const QChar origen : s(c.origenes)) {
            // The message starts with a marker, so the test can tell whether a passing check wrote
            // to it.
            QString mensaje = QStringLiteral("sin cambios");
            // The origin character is printed through char, because QChar does not stream into the
            // failure output.
            EXPECT_TRUE(m.ValidoCampo(c.codigo, s(c.valor), s(c.relacionado), s(c.monto),
                                      QString(origen), &mensaje))
                << "code " << c.codigo << " value \"" << c.valor << "\" related \""
                << c.relacionado << "\" origin " << char(origen.unicode()) << ": "
                << qPrintable(mensaje);
            // A pass must leave the caller's message untouched rather than clear it.
            EXPECT_EQ(mensaje, QStringLiteral("sin cambios"));
        }
    }
    EXPECT_TRUE(Filas().empty());
}

TEST_F(MotorTest, CodesWithoutRulePassWithoutMessage)
{
    // These codes include negatives, gaps between the rule ranges and values past the last range.
    // None of them has a rule or a title.
    for (const int codigo : {0, -1, 23, 50, 99, 110, 199, 208, 1000}) {
        for (const QString& origen : {kOrigenManual, kOrigenImportacion}) {
            QString mensaje = QStringLiteral("sin cambios");
            // Even text that no rule would accept passes when the code has no rule.
            EXPECT_TRUE(motor().ValidoCampo(codigo, s("???"), s("x"), s("y"), origen, &mensaje))
                << codigo;
            EXPECT_EQ(mensaje, QStringLiteral("sin cambios"));
            EXPECT_TRUE(MotorValidacion::TituloCampo(codigo).isEmpty());
        }
    }
    EXPECT_TRUE(Filas().empty());
}

// An imported record is checked field after field; every failing field gives one finding,
// in order.
TEST_F(MotorTest, AnImportedRecordGivesOneFindingPerFailingField)
{
    MotorValidacion& m = motor();
    // The lambda runs one imported payment record through eight fields in the order of the record.
    // It collects the finding of each field that fails.
    const auto retribucion = [&](const char* tipo, const char* fecha, const char* pesos,
                                 const char* moneda, const char* original) {
        QStringList hallazgos;
        QString mensaje;
        const QString o = kOrigenImportacion;
        // Only failures append the shared message. Because a pass leaves the message untouched, an
        // earlier finding is never added twice.
        const auto anoto = [&](bool valido) {
            if (!valido)
                hallazgos << mensaje;
        };
        // This NIF, padded with blanks to the field width, passes on every record, so it never
        // adds a finding.
        anoto(m.ValidoCampo(campo::NIF, s("AB12                "), o, &mensaje));
        anoto(m.ValidoCampo(campo::TipoRetribucion, s(tipo), o, &mensaje));
        anoto(m.ValidoCampo(campo::FechaPago, s(fecha), o, &mensaje));
        anoto(m.ValidoCampo(campo::MontoPesos, s(pesos), o, &mensaje));
        anoto(m.ValidoCampo(campo::TipoMoneda, s(moneda), o, &mensaje));
        // The original amount takes the currency as its related value and the pesos amount as its
        // amount. This is how the rule can compare it with pesos.
        anoto(m.ValidoCampo(campo::MontoMonedaOriginal, s(original), s(moneda), s(pesos), o,
                            &mensaje));
        // The withheld tax is compared with the record's pesos amount. It is below that amount in
        // both records, so this check adds nothing.
        anoto(m.ValidoCampo(campo::ImpuestoRetenido, s("000000000001000"), s(pesos), QString(), o,
                            &mensaje));
        anoto(m.ValidoCampo(campo::PaisDestino, s("840"), o, &mensaje));
        return hallazgos;
    };
    // A record whose every field is correct gives an empty list.
    EXPECT_EQ(retribucion("001", "20140205", "000000000010000", "PES", "000000000010000"),
              QStringList());
    // The type 998 is not in the code table, 05/03/2014 falls outside the 02/2014 period, and
    // 10050 differs from 10000 in pesos. The other five fields still pass, so exactly three
    // findings come back, in field order.
    EXPECT_EQ(retribucion("998", "20140305", "000000000010000", "PES", "000000000010050"),
              (QStringList{
                  s("El campo Tipo de Retribución, Ganancia o Enriquecimiento pagado es "
                    "inválido o no existe"),
                  s("El campo Fecha de Pago debe corresponder al Período Informado"),
                  s("El Monto en Moneda Original debe ser igual al Monto en Pesos cuando el "
                    "Tipo de Moneda es Pesos Argentinos"),
              }));
    // All of these calls were judgments only, so TblErrores is still empty.
    EXPECT_TRUE(Filas().empty());
}

// ---------------------------------------------------------------------------------------------
// Dates against today's date and the period.

TEST_F(MotorTest, DatesFollowTheGivenDayAndTheLastDayOfThePeriod)
{
    MotorValidacion& m = motor();
    QString mensaje;
    // Today 10/02/2014 (the clock says 2030: it is not read): a payment tomorrow is refused;
    // on 28/02 it is accepted.
    EXPECT_FALSE(m.ValidoCampo(campo::FechaPago, s("20140211"), kOrigenManual, &mensaje));
    EXPECT_EQ(mensaje, s("El campo Fecha de Pago no puede ser mayor a la Fecha Actual"));
    // FijoHoy replaces the engine's day. With 28/02 as today, the 11th is no longer in the future
    // and still lies within the period.
    m.FijoHoy(QDate(2014, 2, 28));
    EXPECT_TRUE(m.ValidoCampo(campo::FechaPago, s("20140211"), kOrigenManual, &mensaje));

    // A leap February: the period ends on the 29th.
    contexto.PeriodoActivo = QStringLiteral("202402");
    // Today is 05/03/2024, so 29/02/2024 is not a future date, and only the period bounds decide
    // the checks below.
    m.FijoHoy(QDate(2024, 3, 5));
    for (const QString& origen : {kOrigenManual, kOrigenImportacion}) {
        EXPECT_TRUE(m.ValidoCampo(campo::FechaNacimiento, s("20240229"), origen, &mensaje));
        EXPECT_TRUE(m.ValidoCampo(campo::FechaPago, s("20240229"), origen, &mensaje));
        // The period 02/2024 ends on the 29th, so 1 March is past it for the constitution date.
        EXPECT_FALSE(m.ValidoCampo(campo::FechaConstitucion, s("20240301"), origen, &mensaje));
        EXPECT_EQ(mensaje,
                  s("El campo Fecha de Constitución no puede ser mayor al período informado"));
        // The same 1 March is outside the period for a payment, which gets its own wording.
        EXPECT_FALSE(m.ValidoCampo(campo::FechaPago, s("20240301"), origen, &mensaje));
        EXPECT_EQ(mensaje, s("El campo Fecha de Pago debe corresponder al Período Informado"));
    }
    // 1900 is no leap year.
    EXPECT_FALSE(
        m.ValidoCampo(campo::FechaNacimiento, s("19000229"), kOrigenImportacion, &mensaje));
    EXPECT_EQ(mensaje, s("El campo Fecha de Nacimiento es inválido"));
}

// The screens give a source (Reloj::hoy): it is asked at every date rule, so an engine kept
// while the day changes judges by the new day.
TEST_F(MotorTest, ADateSourceIsAskedAtEveryDateRule)
{
    // This call is made only so the code tables are open. The engine below uses them with a date
    // source instead of a fixed day.
    motor();  // the code tables open
    QDate hoy(2014, 2, 10);
    int preguntas = 0;
    // The source counts its calls and returns whatever hoy holds at that moment.
    MotorValidacion m(bases->tablas, contexto, [&] {
        ++preguntas;
        return hoy;
    });
    QString mensaje;
    // The source says 10/02, so a payment dated the 11th is refused.
    EXPECT_FALSE(m.ValidoCampo(campo::FechaPago, s("20140211"), kOrigenManual, &mensaje));
    hoy = QDate(2014, 2, 11);
    // The same value now passes, because the next date check asks the source again and gets the
    // 11th.
    EXPECT_TRUE(m.ValidoCampo(campo::FechaPago, s("20140211"), kOrigenManual, &mensaje));
    EXPECT_TRUE(m.ValidoCampo(campo::FechaNacimiento, s("20140211"), kOrigenManual, &mensaje));
    // Three date checks produced three calls to the source, one each.
    EXPECT_EQ(preguntas, 3);
    EXPECT_TRUE(m.ValidoCampo(campo::TipoPersona, s("1"), kOrigenManual, &mensaje));
    EXPECT_EQ(preguntas, 3) << "a rule without dates does not ask";
    // A fixed date replaces the source.
    m.FijoHoy(QDate(2014, 2, 10));
    EXPECT_FALSE(m.ValidoCampo(campo::FechaPago, s("20140211"), kOrigenManual, &mensaje));
    EXPECT_EQ(preguntas, 3);
}

// ---------------------------------------------------------------------------------------------
// Amounts typed on screen follow the context's separators.

TEST_F(MotorTest, ScreenAmountsAreReadWithTheContextSeparators)
{
    // The separators are swapped before motor() first builds the engine, which then reads screen
    // amounts with a decimal point.
    contexto.SeparadorDecimal = u'.';
    contexto.SeparadorMiles = u',';
    MotorValidacion& m = motor();
    QString mensaje;
    // 1,000.5 is read as 1000.5 and equals 1000.50 in pesos, so with PES the amounts match.
    EXPECT_TRUE(m.ValidoCampo(campo::MontoMonedaOriginal, s("1,000.5"), s("PES"), s("1000.50"),
                              kOrigenManual, &mensaje));
    // 100.01 is above the 100.00 given as the pesos amount, so the withheld tax fails.
    EXPECT_FALSE(m.ValidoCampo(campo::ImpuestoRetenido, s("100.01"), s("100.00"), QString(),
                               kOrigenManual, &mensaje));
    EXPECT_EQ(mensaje, s("El campo Impuesto a las Ganancias Retenido no puede ser mayor al "
                         "Monto en Pesos"));
    EXPECT_TRUE(m.ValidoCampo(campo::MontoPesos, s("0.01"), kOrigenManual, &mensaje));
}

// ---------------------------------------------------------------------------------------------
// Code tables.

TEST_F(MotorTest, CodeLookupsIgnoreCaseAndTrailingBlanksAndFollowTheKeyType)
{
    // A table keyed by an integer checks that lookups follow the type of the key column. Both
    // statements run before the engine opens the tables.
    CambioTablas(QStringLiteral("CREATE TABLE tblNumerica (Codigo INTEGER NOT NULL, "
                                "Descripcion TEXT, CONSTRAINT PrimaryKey PRIMARY KEY (Codigo))"));
    CambioTablas(QStringLiteral("INSERT INTO tblNumerica VALUES (54, 'Cincuenta y cuatro')"));
    struct Busqueda {
        const char* codigo;
        const char* tabla;
        bool existe;
    };
    // The code 032 matches tblPais but 32 does not, because that key is compared as text and
    // leading zeros count. The integer key accepts 054 and 54 alike and refuses AB. Table names,
    // letter case and trailing blanks do not matter.
    const Busqueda busquedas[] = {
        {"032", "tblPais", true},          {"32", "tblPais", false},
        {"032", "TBLPAIS", true},          {"PES", "tblTipoMoneda", true},
        {"pes", "tblTipoMoneda", true},    {"USD  ", "tblTipoMoneda", true},
        {"XXX", "tblTipoMoneda", false},   {"", "tblTipoMoneda", false},
        {"054", "tblNumerica", true},      {"54", "tblNumerica", true},
        {"55", "tblNumerica", false},      {"AB", "tblNumerica", false},
        {"99", "tblTipoEntidad", true},
    };
    for (const Busqueda& b : busquedas) {
        EXPECT_EQ(motor().ExisteCodigo(s(b.codigo), s(b.tabla)), b.existe)
            << b.codigo << " in " << b.tabla;
    }
    // Called directly, ExisteCodigo throws on an unknown table. The field rules turn the same
    // failure into a reported text.
    EXPECT_THROW(motor().ExisteCodigo(s("1"), s("tblNoExiste")), db::DbError);
}

// ---------------------------------------------------------------------------------------------
// Run-time failures: reported, never thrown, never taken for a pass.

TEST_F(MotorTest, AMissingExceptionListFailsTheCuitWithTheErrorText)
{
    MotorValidacion& m = motor();
    // The exception list file is deleted after the engine exists, so the failure is met only when
    // a CUIT needs to be looked up.
    ASSERT_TRUE(QFile::remove(carpeta.path(QStringLiteral("sistema.mdb"))));
    // The expected text names the full path of the missing file and ends in (-1).
    const QString esperado =
        QStringLiteral("No se encuentra la base de datos %1. (-1)")
            .arg(QDir(carpeta.raiz()).filePath(QStringLiteral("sistema.mdb")));

    for (const int codigo : {campo::CDI, campo::CuitRepresentante}) {
        QString mensaje;
        // On import a wrong check digit needs the exception list, and the list cannot be opened.
        EXPECT_FALSE(m.ValidoCampo(codigo, kCuitDigitoMalo, kOrigenImportacion, &mensaje));
        EXPECT_EQ(mensaje, esperado) << "the finding is the failure's text";
        EXPECT_EQ(m.ErrorEjecucion(), esperado);
    }
    EXPECT_TRUE(Filas().empty());
    // A valid check digit needs no list; on screen the digit is not checked at all. The
    // failure of an earlier call is not carried over.
    QString mensaje;
    // The valid CUIT passes and the error is cleared, so an earlier failure does not stick to
    // later calls.
    EXPECT_TRUE(m.ValidoCampo(campo::CDI, kOtraCuitValida, kOrigenImportacion, &mensaje));
    EXPECT_TRUE(m.ErrorEjecucion().isEmpty());
    // On screen the check digit is not looked at, so the missing list is never touched.
    EXPECT_TRUE(m.ValidoCampo(campo::CDI, kCuitDigitoMalo, kOrigenManual, &mensaje));
}

TEST_F(MotorTest, AMissingCodeTableFailsOnlyTheFieldsThatUseIt)
{
    // The table is dropped before motor() opens the code tables.
    CambioTablas(QStringLiteral("DROP TABLE tblPais"));
    MotorValidacion& m = motor();
    const QString esperado =
        QStringLiteral("No existe la tabla tblPais en la base de datos SI010000.MDB. (1)");
    QString mensaje;
    // A field that draws from tblPais fails with the failure text as its finding, and
    // ErrorEjecucion holds the same text.
    EXPECT_FALSE(m.ValidoCampo(campo::PaisResidencia, s("032"), kOrigenManual, &mensaje));
    EXPECT_EQ(mensaje, esperado);
    EXPECT_EQ(m.ErrorEjecucion(), esperado);
    // Clearing the message shows that the second call writes the text again rather than leaving
    // the old one.
    mensaje.clear();
    // The destination country uses the same table, so it fails the same way on import.
    EXPECT_FALSE(m.ValidoCampo(campo::PaisDestino, s("032"), kOrigenImportacion, &mensaje));
    EXPECT_EQ(mensaje, esperado);
    EXPECT_TRUE(Filas().empty());
    // A field that does not draw from tblPais still passes.
    EXPECT_TRUE(m.ValidoCampo(campo::TipoPersona, s("1"), kOrigenManual, &mensaje));
}

TEST_F(MotorTest, AValueThatIsNoNumberOrAPeriodThatIsNoneIsReportedAsTypeMismatch)
{
    MotorValidacion& m = motor();
    const QString esperado = QStringLiteral("No coinciden los tipos (13)");
    QString mensaje;
    // On screen, 12abc is not read as an amount. It is reported with the type mismatch text, not
    // as a finding.
    EXPECT_FALSE(m.ValidoCampo(campo::MontoPesos, s("12abc"), kOrigenManual, &mensaje));
    EXPECT_EQ(mensaje, esperado);
    // A pesos amount with two decimal commas cannot be read either, even though the tax itself is
    // a valid amount.
    EXPECT_FALSE(m.ValidoCampo(campo::ImpuestoRetenido, s("10,00"), s("1,2,3"), QString(),
                               kOrigenManual, &mensaje));
    EXPECT_EQ(mensaje, esperado);
    // Without a period, a payment date is refused with the usual period finding.
    contexto.PeriodoActivo.clear();
    EXPECT_FALSE(m.ValidoCampo(campo::FechaPago, s("20140205"), kOrigenManual, &mensaje));
    EXPECT_EQ(mensaje, s("El campo Fecha de Pago debe corresponder al Período Informado"));
    // A birth date instead meets a run-time failure under the same empty period.
    EXPECT_FALSE(m.ValidoCampo(campo::FechaNacimiento, s("20000101"), kOrigenManual, &mensaje));
    EXPECT_EQ(mensaje, esperado);
    // The last failure stays available after the call that met it.
    EXPECT_EQ(m.ErrorEjecucion(), esperado);
}

// Judging needs no error list: without one the verdict and the finding are the same, and no
// failure is met. (When the import cannot write a finding's row, it tells the user: see
// tests/import.)
TEST_F(MotorTest, AnErrorListThatCannotBeWrittenDoesNotChangeTheVerdict)
{
    MotorValidacion& m = motor();
    // The error list is dropped after the engine is built. The engine does not depend on it.
    bases->local.exec(QStringLiteral("DROP TABLE TblErrores"));
    QString mensaje;
    EXPECT_FALSE(m.ValidoCampo(campo::TipoPersona, s("0"), kOrigenImportacion, &mensaje));
    EXPECT_EQ(mensaje, s("El campo Tipo Persona no puede ser cero (0)"));
    EXPECT_TRUE(m.ErrorEjecucion().isEmpty());
    // A direct write to the missing list throws, which shows that the engine never tried to write.
    EXPECT_THROW(ListaErrores(bases->local).GraboError(4, s("directo")), db::DbError);
}

struct TextoError {
    qint64 numero;
    char16_t miles;
    const char* esperado;
};

TEST(TextoErrorEjecucion, GroupsTheNumberEveryThreeDigits)
{
    // A dot or a comma is inserted every three digits counted from the right, and a minus sign
    // stays in front of the grouped digits. Three digits or fewer get no separator, and 0 leaves
    // the parentheses empty.
    const TextoError casos[] = {
        {13, u'.', "Falla (13)"},          {3021, u'.', "Falla (3.021)"},
        {3021, u',', "Falla (3,021)"},     {1234567, u'.', "Falla (1.234.567)"},
        {-1, u'.', "Falla (-1)"},          {-3021, u'.', "Falla (-3.021)"},
        {999, u'.', "Falla (999)"},        {0, u'.', "Falla ()"},
    };
    for (const TextoError& c : casos) {
        EXPECT_EQ(TextoErrorEjecucion(QStringLiteral("Falla"), c.numero, QChar(c.miles)),
                  s(c.esperado));
    }
}

}  // namespace
