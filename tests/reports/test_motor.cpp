// The report engine on its own: the status of every kind of failure, the formula slots and
// the selection, the value formats of the columns, the shipped templates, and where a print
// goes on a computer without a printer.

#include "reports/core/ArmadoReporte.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/Formulario4500.h"
#include "reports/core/Plantilla.h"
#include "reports/ui/MotorReportesPantalla.h"
#include "reports/ui/VistaPaginas.h"
#include "tests/reports/EntornoReportes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

using namespace quelnor;
using namespace quelnor::reportes;
using quelnor::test::TextoCorrido;

namespace {

// Converts a UTF-8 literal to QString, so the accented texts in the templates and messages arrive
// intact.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The smallest listing: the error list's descriptions under a title.
const char* const kMinima = R"({"formato": "quelnor-reporte", "version": 1, "tipo": "listado",
  "formulas": ["TituloReporte"],
  "encabezado": {"alto": 10, "elementos": [{"x": 0, "y": 0, "texto": "{TituloReporte}"}]},
  "origen": "TblErrores",
  "detalle": {"filas": [[{"campo": "DESC_ERR", "titulo": "Descripción", "ancho": 100}]]},
  "final": {"cantidad": "Cantidad: {Cantidad}"}})";

class Motor : public test::EntornoReportes {
public:
    // The engine starts with the minimal template, data file 0 set to the program's database, the
    // test password both in the connection string and as the key, and destination 2 with
    // salida.pdf as its output, so a test only changes what it checks.
    void SetUp() override
    {
        EntornoReportes::SetUp();
        plantilla(QStringLiteral("Minima.rpt"), s(kMinima));
        motor.setArchivoReporte(ruta(QStringLiteral("Minima.rpt")));
        motor.setArchivoDatos(0, ruta(QStringLiteral("Quelnor.MDB")));
        motor.setConexion(QStringLiteral(";PWD=") + test::kClavePrueba);
        motor.setClave(test::kClavePrueba);
        motor.setDestino(2);
        motor.setArchivoSalida(carpeta.path(QStringLiteral("salida.pdf")));
    }

    // Paths of the program folder, where the templates and the database of the test environment
    // live.
    QString ruta(const QString& archivo) const { return QDir(programa()).filePath(archivo); }
    void plantilla(const QString& nombre, const QString& texto)
    {
        // Writes a template into the Quelnor folder under the given name, replacing one already
        // there.
        carpeta.EscriboArchivo(QStringLiteral("Quelnor/") + nombre, texto.toUtf8());
    }
    // The minimal template with one piece of its text replaced.
    void variante(const char* antes, const char* despues)
    {
        // The assertion keeps a piece that is not in the template from leaving the minimal
        // template unchanged and the case passing for the wrong reason.
        QString t = s(kMinima);
        ASSERT_TRUE(t.contains(s(antes))) << antes;
        plantilla(QStringLiteral("Minima.rpt"), t.replace(s(antes), s(despues)));
    }

    MotorReportesPantalla motor;
};

// One failure case: its name becomes the test's name, preparo breaks the fixture or the engine
// before printing, and estado is the status imprimir must return.
struct CasoEstado {
    const char* nombre;
    std::function<void(Motor&, MotorReportes&)> preparo;
    int estado;
};

class EstadosMotor : public Motor, public ::testing::WithParamInterface<CasoEstado> {};

TEST_P(EstadosMotor, CadaFallaDaSuEstadoYSuMensaje)
{
    // One error row gives the minimal template something to list, so a valid setup prints and
    // every failure comes from what preparo broke.
    const CasoEstado& c = GetParam();
    error(3, s("Falta el NIF"));
    c.preparo(*this, motor);
    const int estado = motor.imprimir();
    // The status must be both returned and kept as the last error, with the message the status
    // table has for it.
    EXPECT_EQ(estado, c.estado) << motor.detalleError().toStdString();
    EXPECT_EQ(motor.ultimoError(), c.estado);
    if (c.estado != 0) {
        EXPECT_EQ(motor.ultimoErrorTexto(), MensajeEstado(c.estado).value_or(QString()));
    }
    // The password never travels in what the engine says about a failure.
    EXPECT_FALSE(motor.detalleError().contains(test::kClavePrueba));
    EXPECT_FALSE(motor.imprimiendo());
}

INSTANTIATE_TEST_SUITE_P(
    Motor, EstadosMotor,
    ::testing::Values(
        CasoEstado{"plantillaValida", [](Motor&, MotorReportes&) {}, 0},
        CasoEstado{"plantillaInexistente",
                   [](Motor& t, MotorReportes& m) { m.setArchivoReporte(t.ruta(QStringLiteral("NoExiste.rpt"))); },
                   estado::kInformeInexistente},
        CasoEstado{"jsonRoto", [](Motor& t, MotorReportes&) { t.plantilla(QStringLiteral("Minima.rpt"), QStringLiteral("{\"formato\": ")); },
                   estado::kErrorAbrirInforme},
        CasoEstado{"claveDesconocida", [](Motor& t, MotorReportes&) { t.variante("\"final\"", "\"finall\""); },
                   estado::kErrorAbrirInforme},
        CasoEstado{"campoNoDeclarado",
                   [](Motor& t, MotorReportes&) { t.variante("{TituloReporte}", "{Titulo}"); },
                   estado::kErrorAbrirInforme},
        CasoEstado{"columnaQueElOrigenNoTiene",
                   [](Motor& t, MotorReportes&) { t.variante("\"campo\": \"DESC_ERR\"", "\"campo\": \"DESCRIPCION\""); },
                   estado::kErrorAbrirInforme},
        CasoEstado{"formulaInexistente",
                   [](Motor&, MotorReportes& m) { m.setFormula(0, QStringLiteral("NombreSistema = 'X'")); },
                   estado::kFormulaInexistente},
        CasoEstado{"formulaSinComillas",
                   [](Motor&, MotorReportes& m) { m.setFormula(1, QStringLiteral("TituloReporte = X")); },
                   estado::kFormulaMalEscrita},
        CasoEstado{"destinoInvalido", [](Motor&, MotorReportes& m) { m.setDestino(3); },
                   estado::kDestinoInvalido},
        CasoEstado{"archivoDeDatosFueraDeRango",
                   [](Motor& t, MotorReportes& m) { m.setArchivoDatos(1, t.ruta(QStringLiteral("Quelnor.MDB"))); },
                   estado::kArchivoDatosFueraDeRango},
        CasoEstado{"baseInexistente",
                   [](Motor& t, MotorReportes& m) { m.setArchivoDatos(0, t.ruta(QStringLiteral("Otra.MDB"))); },
                   estado::kArchivoIncorrecto},
        CasoEstado{"claveIncorrecta",
                   [](Motor&, MotorReportes& m) {
                       // The key is cleared as well, so only the wrong password in the connection
                       // string is left to open the database with.
                       m.setClave(QString());
                       m.setConexion(QStringLiteral(";PWD=otra"));
                   },
                   estado::kClaveIncorrecta},
        CasoEstado{"origenInexistente",
                   [](Motor& t, MotorReportes&) { t.variante("\"TblErrores\"", "\"tmpNoHay\""); },
                   estado::kTablaInexistente},
        // A listing reads the stored query, over the record tables: nothing to make first.
        CasoEstado{"consultaDeUnListado",
                   [](Motor& t, MotorReportes& m) { m.setArchivoReporte(t.ruta(QStringLiteral("Sujetos.rpt"))); },
                   0},
        CasoEstado{"vistaPreviaSinVentana", [](Motor&, MotorReportes& m) { m.setDestino(0); },
                   estado::kVentanaInvalida}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Motor, UnaImpresionSinImpresoraDejaUnPdfEnLaCarpetaDelPrograma)
{
    error(1, s("Tipo de persona inválido"));
    // Printing (destination 1) without a printer writes the PDF next to the template, named after
    // it: reporteerrores.rpt gives reporteerrores.pdf.
    motor.setArchivoReporte(ruta(QStringLiteral("reporteerrores.rpt")));
    motor.setDestino(1);
    ASSERT_EQ(motor.imprimir(), 0) << motor.detalleError().toStdString();
    EXPECT_EQ(motor.ultimoPdf(), ruta(QStringLiteral("reporteerrores.pdf")));
    QFile pdf(motor.ultimoPdf());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

// The engine without its screen part, as the batch command has it: a preview has no window
// to go in, and a print becomes the PDF a computer without a printer gets, of the same
// document the screens' engine builds.
TEST_F(Motor, SinPantallaLaVistaPreviaFallaYLaImpresionQuedaEnUnPdf)
{
    error(1, s("Tipo de persona inválido"));
    // The engine without its screen part gets only the template, the data file and the key: no
    // connection string, no output file and no window.
    MotorReportes solo;
    solo.setArchivoReporte(ruta(QStringLiteral("reporteerrores.rpt")));
    solo.setArchivoDatos(0, ruta(QStringLiteral("Quelnor.MDB")));
    solo.setClave(test::kClavePrueba);
    solo.setDestino(0);
    EXPECT_EQ(solo.imprimir(), estado::kVentanaInvalida);
    EXPECT_EQ(solo.ultimoErrorTexto(), MensajeEstado(estado::kVentanaInvalida).value_or(QString()));

    solo.setDestino(1);
    ASSERT_EQ(solo.imprimir(), 0) << solo.detalleError().toStdString();
    EXPECT_EQ(solo.ultimoPdf(), ruta(QStringLiteral("reporteerrores.pdf")));
    QFile pdf(solo.ultimoPdf());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    motor.setArchivoReporte(ruta(QStringLiteral("reporteerrores.rpt")));
    motor.setDestino(1);
    ASSERT_EQ(motor.imprimir(), 0) << motor.detalleError().toStdString();
    // Both engines must lay out the same text for the same template and rows.
    EXPECT_EQ(TextoCorrido(*solo.ultimaFuente()), TextoCorrido(*motor.ultimaFuente()));
}

TEST_F(Motor, LaVistaPreviaQuedaDentroDeSuVentanaEnElLugarIndicado)
{
    QWidget ventana;
    ventana.resize(800, 600);
    motor.setDestino(0);
    // The preview is placed inside this parent, in the rectangle set with setVentana.
    motor.setVentanaPadre(&ventana);
    motor.setVentana(QRect(0, 0, 725, 600));
    error(1, s("Uno"));
    ASSERT_EQ(motor.imprimir(), 0);
    ASSERT_NE(motor.vista(), nullptr);
    EXPECT_EQ(motor.vista()->parentWidget(), &ventana);
    EXPECT_EQ(motor.vista()->geometry(), QRect(0, 0, 725, 600));
    // Moving the rectangle after printing moves the preview already shown, not only the next one.
    motor.setVentana(QRect(0, 0, 500, 400));
    EXPECT_EQ(motor.vista()->geometry(), QRect(0, 0, 500, 400));
}

TEST_F(Motor, ElValorDeUnaFormulaLlegaEnteroAunqueLleveApostrofes)
{
    // Formula builds the slot from a name and a value; apostrophes, '&' and an "= 'ok'" inside the
    // value must not end it early or split it.
    motor.setFormula(1, MotorReportes::Formula(QStringLiteral("TituloReporte"),
                                               s("Errores de O'Brien & D'Alessandro = 'ok'")));
    ASSERT_EQ(motor.imprimir(), 0) << motor.detalleError().toStdString();
    EXPECT_TRUE(TextoCorrido(*motor.ultimaFuente()).contains(s("Errores de O'Brien & D'Alessandro = 'ok'")));
}

TEST_F(Motor, LaSeleccionFiltraConSusValoresComoParametros)
{
    error(1, s("Falta D'Alessandro"));
    error(2, s("Falta otro"));
    error(3, s("Falta D'Alessandro"));
    // The value goes as a bound parameter, so its apostrophe needs no escaping; two of the three
    // rows match, and the final section counts only those.
    motor.setSeleccion(QStringLiteral("DESC_ERR = ?"), {s("Falta D'Alessandro")});
    ASSERT_EQ(motor.imprimir(), 0) << motor.detalleError().toStdString();
    const QString texto = TextoCorrido(*motor.ultimaFuente());
    EXPECT_EQ(texto.count(s("Falta D'Alessandro")), 2);
    EXPECT_FALSE(texto.contains(s("Falta otro")));
    EXPECT_TRUE(texto.contains(s("Cantidad: 2")));

    // An empty selection lifts the filter, and all three rows come back.
    motor.setSeleccion(QString());
    ASSERT_EQ(motor.imprimir(), 0);
    EXPECT_TRUE(TextoCorrido(*motor.ultimaFuente()).contains(s("Cantidad: 3")));
}

TEST(MensajesDeEstado, LosDeLaTablaYNingunoParaLosDemas)
{
    struct Caso {
        int estado;
        std::optional<QString> mensaje;
    };
    // Codes in the table have their message; 20538 and 20999 share the internal error's text, and
    // 0, 20000, 20523, 20528 and 12345 have none.
    const Caso casos[] = {
        {20504, s("Ha especificado un informe que no existe.")},
        {20510, s("El nombre del fórmula especificado no es válido o no existe.")},
        {20537, s("La tabla especificada no se encuentra.")},
        {20506, s("Ha intentado establecer un nombre de archivo Nth, y éste se encuentra fuera de "
                  "rango:     0< =  archivoN < N archivos.")},
        {20533, s("Algo ha ido mal con la base de datos que ha especificado. Necesita verificarla con "
                  "el comando Base de datos|Verificar.")},
        {20534, s("La DLL de la base de datos está dañada.")},
        {20538, s("Error interno.")},
        {20999, s("Error interno.")},
        {0, std::nullopt},
        {20000, std::nullopt},
        {20523, std::nullopt},
        {20528, std::nullopt},
        {12345, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MensajeEstado(c.estado), c.mensaje) << c.estado;
}

TEST(FormatoDeValores, ImportesFechasClavesYEnteros)
{
    using F = ColumnaPlantilla::Formato;
    struct Caso {
        F formato;
        QVariant valor;
        const char* esperado;
    };
    // Amounts use '.' for thousands and ',' for decimals with two places; -0.004 rounds to zero
    // and is written without a sign, -1500.255 rounds to -1.500,26. A null value writes nothing,
    // empty or all-zero dates and keys write nothing, and text is trimmed.
    const Caso casos[] = {
        {F::Importe, 1234567.5, "1.234.567,50"},
        {F::Importe, -0.004, "0,00"},
        {F::Importe, -1500.255, "-1.500,26"},
        {F::Importe, 0.0, "0,00"},
        {F::Importe, QVariant(), ""},
        {F::Entero, 3.0, "3"},
        {F::Entero, QVariant(), ""},
        {F::Fecha, s("31/01/1970"), "31/01/1970"},
        {F::Fecha, s("//"), ""},
        {F::Fecha, s("00/00/0000"), ""},
        {F::Clave, s("00-00000000-0"), ""},
        {F::Clave, s("20-12345678-6"), "20-12345678-6"},
        {F::Texto, s("  ACME  "), "ACME"},
    };
    for (const Caso& c : casos) {
        ColumnaPlantilla col;
        col.formato = c.formato;
        EXPECT_EQ(FormatoValor(col, c.valor), s(c.esperado)) << c.valor.toString().toStdString();
    }
}

// The templates delivered with the program read and declare what their callers set.
TEST(PlantillasEntregadas, SeLeenYDeclaranLasFormulasDeQuienesLasUsan)
{
    const QDir dir(QStringLiteral(QUELNOR_PLANTILLAS_DIR));
    const QStringList listados{QStringLiteral("Sujetos.rpt"), QStringLiteral("Retribuciones.rpt"),
                               QStringLiteral("Colocaciones.rpt"), QStringLiteral("reporteerrores.rpt")};
    // The four listings and the 4500 form's template are read from the folder the program ships
    // them from, and any reading failure reports its reason.
    for (const QString& nombre : listados + QStringList{kPlantillaFormulario}) {
        QFile f(dir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
        QString motivo;
        const auto p = LeoPlantilla(f.readAll(), &motivo);
        ASSERT_TRUE(p.has_value()) << nombre.toStdString() << ": " << motivo.toStdString();
        if (listados.contains(nombre)) {
            // Every listing must declare the two formulas the listing screens set on it.
            EXPECT_TRUE(p->declara(QStringLiteral("NombreSistema")) && p->declara(QStringLiteral("TituloReporte")))
                << nombre.toStdString();
            continue;
        }
        // The form's formulas depend on the context, so one is built for a period with movements;
        // each slot's first space-separated word is the formula's name, and empty ones are
        // skipped.
        ContextoEjecucion c;
        c.SinMovimientosActivo = QStringLiteral("N");
        c.PeriodoActivo = QStringLiteral("201402");
        for (const QString& slot : FormulasFormulario4500(c, {})) {
            const QString formula = slot.section(u' ', 0, 0);
            if (!formula.isEmpty()) {
                EXPECT_TRUE(p->declara(formula)) << formula.toStdString();
            }
        }
    }
}

// Counts, levels and the version are whole numbers that fit an int: fuzz_plantilla found that
// a "version" of 1e27 overflowed the conversion (undefined behaviour) instead of being refused.
TEST(LeoPlantilla, LosEnterosDebenSerEnterosQueQuepan)
{
    struct Caso {
        const char* antes;
        const char* despues;
        const char* error;  // nullptr: the template is read
    };
    // Whole floats such as 1.0 are accepted; fractions, 2^32 and values far outside int are
    // refused with the element's path, whose indices count from 1.
    const Caso casos[] = {
        {"\"version\": 1", "\"version\": 1e27", "\"version\" debe ser un número entero"},
        {"\"version\": 1", "\"version\": -1e27", "\"version\" debe ser un número entero"},
        {"\"version\": 1", "\"version\": 1.5", "\"version\" debe ser un número entero"},
        {"\"version\": 1", "\"version\": 1.0", nullptr},
        {"\"ancho\": 100}", "\"ancho\": 100, \"lineas\": 4294967296}",
         "detalle.filas[1][1]: \"lineas\" debe ser un número entero"},
        {"\"ancho\": 100}", "\"ancho\": 100, \"lineas\": 2.5}",
         "detalle.filas[1][1]: \"lineas\" debe ser un número entero"},
        {"\"ancho\": 100}", "\"ancho\": 100, \"lineas\": 2}", nullptr},
        {"\"texto\": \"{TituloReporte}\"}", "\"texto\": \"{TituloReporte}\", \"lineas\": -3e9}",
         "encabezado.elementos[1]: \"lineas\" debe ser un número entero"},
        {"{\"x\": 0, \"y\": 0, \"texto\"",
         "{\"tipo\": \"recuadro\", \"x\": 0, \"y\": 0, \"ancho\": 1, \"alto\": 1, "
         "\"relleno\": 1e300}, {\"x\": 0, \"y\": 0, \"texto\"",
         "encabezado.elementos[1]: \"relleno\" debe ser un número entero"},
    };
    for (const Caso& c : casos) {
        QString t = s(kMinima);
        ASSERT_TRUE(t.contains(s(c.antes))) << c.antes;
        t.replace(s(c.antes), s(c.despues));
        QString motivo;
        const auto p = LeoPlantilla(t.toUtf8(), &motivo);
        if (c.error) {
            EXPECT_FALSE(p.has_value()) << c.despues;
            EXPECT_EQ(motivo, s(c.error)) << c.despues;
        } else {
            EXPECT_TRUE(p.has_value()) << c.despues << ": " << motivo.toStdString();
        }
    }
}

// A formula name is an identifier, to its last character: fuzz_plantilla found that a name
// ending in a line feed passed, since "$" in a pattern also matches before a final one.
TEST(LeoPlantilla, LosNombresDeFormulaSonIdentificadores)
{
    const std::pair<const char*, bool> casos[] = {
        {"TituloReporte", true}, {"_a1", true},     {"TituloReporte\\n", false},
        {"1a", false},           {"a-b", false},    {"", false},
        {"Año", false},          {" a", false},     {"a\\u0000", false},
    };
    for (const auto& [nombre, valido] : casos) {
        QString t = s(kMinima);
        // The candidate is added as a second formula, so the valid TituloReporte still declares
        // the header's field.
        t.replace(s("\"formulas\": [\"TituloReporte\"]"),
                  s("\"formulas\": [\"TituloReporte\", \"%1\"]").arg(s(nombre)));
        QString motivo;
        const auto p = LeoPlantilla(t.toUtf8(), &motivo);
        EXPECT_EQ(p.has_value(), valido) << nombre << ": " << motivo.toStdString();
        if (!valido) {
            EXPECT_EQ(motivo, s("formulas: nombre de fórmula no válido")) << nombre;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // MotorReportesPantalla builds widgets for its preview, which needs a QApplication before any
    // test runs.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
