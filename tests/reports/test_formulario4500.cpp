// The summary form F.4500: the formula slots for each kind of declaration, its print through
// the shared engine with the shipped template, and the PDF the batch command writes.

#include "reports/core/EstadosReporte.h"
#include "reports/core/Formulario4500.h"
#include "reports/ui/MotorReportesPantalla.h"
#include "reports/ui/Reportes.h"
#include "tests/reports/EntornoReportes.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace quelnor;
using namespace quelnor::reportes;
using quelnor::test::TextoCorrido;

namespace {

// Checks form F.4500 three ways. First, FormulasFormulario4500 is called directly with a context
// and the form's data, once per declaration kind in the parameter table, and returns the 17 slot
// texts. Second, the fixture tests print through the shared MotorReportesPantalla. They check the
// printed text, the PDF named after the declaration, the single message, and that slots and
// destination are reset afterwards, also when the template is gone. Third, GuardoFormulario4500Pdf
// must write the printed PDF's bytes apart from the creation date, and it reports failures only in
// its error string.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One declaration kind. The period is given as YYYYMM, "00" is the original sequence,
// sinMovimientos is "S" or "N", and each listed slot comes with its whole expected text. An empty
// text means the slot holds nothing, not even its name.
struct CasoFormulario {
    const char* nombre;
    const char* periodo;
    const char* secuencia;
    const char* sinMovimientos;
    std::vector<std::pair<int, const char*>> slots;  // slot and its whole text
};

class SlotsFormulario : public ::testing::TestWithParam<CasoFormulario> {};

TEST_P(SlotsFormulario, CadaSlotLlevaSuFormula)
{
    const CasoFormulario& c = GetParam();
    ContextoEjecucion ctx;
    ctx.CuitContribuyente = test::kCuitPrueba;
    ctx.NroVerificador = s("4817");
    ctx.VersionPrograma = s("01.00.000");
    ctx.NombreContribuyente = s("D'Alessandro, María Inés");
    ctx.DomicilioContribuyente = s("Güemes 45");
    ctx.PeriodoActivo = s(c.periodo);
    ctx.SecuenciaActiva = s(c.secuencia);
    ctx.SinMovimientosActivo = s(c.sinMovimientos);
    // Only the file name of this path reaches slot 16; its folders are dropped.
    const auto slots = FormulasFormulario4500(ctx, {12, 30, 0, s("/programa/4817F4500.zip")});
    // Slots run from 0 to 16. Slots 0, 1, 4 to 7 and 16 are checked alike for every case, and the
    // rest come from the case.
    ASSERT_EQ(slots.size(), 17u);
    EXPECT_EQ(slots[0], s("CuitInformante = '30-71234567-1'"));
    EXPECT_EQ(slots[1], s("NroVerificador = '4817'"));
    EXPECT_EQ(slots[4], s("Version = '01.00.000'"));
    // The name is upper-cased, and its apostrophe stays inside the quotes as it is.
    EXPECT_EQ(slots[5], s("ApellidoyNombres = ' Apellido y Nombre o Denominación: D'ALESSANDRO, MARÍA INÉS'"));
    EXPECT_EQ(slots[6], s("Domicilio = ' Domicilio Fiscal: GÜEMES 45'"));
    EXPECT_EQ(slots[7], s("Registro1 = '1'"));
    EXPECT_EQ(slots[16], s("Descripcion3 = 'Nombre del archivo generado: 4817F4500.zip'"));
    // Each case checks only the slots it lists.
    for (const auto& [slot, texto] : c.slots)
        EXPECT_EQ(slots[size_t(slot)], s(texto)) << slot;
}

// With no movements, slots 8 to 10 read '***' and slots 14 and 15 are wholly empty. February with
// placements carries the counts 12 and 30 and fills Descripcion1, while March leaves Descripcion1
// empty. Sequence 03 turns ORIGINAL into 'RECTIFICATIVA 03'. The last lambda names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Formulario, SlotsFormulario,
    ::testing::Values(
        CasoFormulario{"SinMovimientos", "201402", "00", "S",
                       {{2, "Secuencia = 'ORIGINAL'"}, {3, "PeriodoInformado = '02/2014'"},
                        {8, "Registro2 = '***'"}, {9, "Registro3 = '***'"}, {10, "Registro4 = '***'"},
                        {11, "Registro5 = '2'"}, {12, "Contenido1 = '*** SIN MOVIMIENTOS ***'"},
                        {13, "Contenido2 = ''"}, {14, ""}, {15, ""}}},
        CasoFormulario{"FebreroConColocaciones", "201502", "00", "N",
                       {{8, "Registro2 = '12'"}, {9, "Registro3 = '30'"}, {10, "Registro4 = ''"},
                        {11, "Registro5 = '44'"}, {12, "Contenido1 = '12'"}, {13, "Contenido2 = '30'"},
                        {14, "Descripcion1 = 'Cantidad Total de Colocaciones, Inversiones o Tenencias'"},
                        {15, "Contenido3 = ''"}}},
        CasoFormulario{"OtroMes", "201403", "00", "N",
                       {{3, "PeriodoInformado = '03/2014'"}, {10, "Registro4 = '***'"},
                        {14, "Descripcion1 = ''"}, {15, "Contenido3 = ''"}}},
        CasoFormulario{"Rectificativa", "201402", "03", "N", {{2, "Secuencia = 'RECTIFICATIVA 03'"}}}),
    [](const auto& info) { return std::string(info.param.nombre); });

class Formulario : public test::EntornoReportes {
protected:
    test::InteraccionGuionada ui;
};

TEST_F(Formulario, SeImprimeConLaPlantillaYDejaElMotorLimpio)
{
    sesion.contexto.NombreContribuyente = s("D'Alessandro, María Inés");
    sesion.contexto.SinMovimientosActivo = s("S");
    sesion.contexto.SecuenciaActiva = s("03");
    MotorReportesPantalla& m = MotorReportesPantalla::compartido();
    // Slot 30 lies beyond the form's 17 slots. Setting it first shows the print also clears slots
    // it did not fill, as the check over slots 0 to 40 below requires.
    m.setFormula(30, s("Resto = 'dejado por otro uso'"));
    // On failure, the engine's own detail is printed beside the assertion.
    ASSERT_EQ(ImprimoFormulario4500(sesion, {0, 0, 0, QDir(programa()).filePath(s("4817F4500.zip"))}, nullptr), 0)
        << m.detalleError().toStdString();
    const QString texto = TextoCorrido(*m.ultimaFuente());
    for (const char* esperado : {"*** SIN MOVIMIENTOS ***", "RECTIFICATIVA 03", "30-71234567-1", "02/2014",
                                 "Apellido y Nombre o Denominación: D'ALESSANDRO, MARÍA INÉS",
                                 "Nombre del archivo generado: 4817F4500.zip", "F. 4500"})
        EXPECT_TRUE(texto.contains(s(esperado))) << esperado;
    // Named after its declaration (CUIT, period, sequence), so no form replaces another's.
    const QString pdf = QDir(programa()).filePath(s("F4500-30712345671-201402-03.pdf"));
    // 30712345671 is the CUIT without dashes, 201402 the active period and 03 the sequence set
    // above.
    EXPECT_TRUE(QFile::exists(pdf));
    ASSERT_EQ(ui.mensajes.size(), 1u);
    // The message gives the path with the platform's own separators.
    EXPECT_TRUE(ui.mensajes[0].texto.contains(QDir::toNativeSeparators(pdf)));
    for (int i = 0; i <= 40; ++i)
        EXPECT_TRUE(m.formula(i).isEmpty()) << i;
    // After the print, the engine's destination is back to 0.
    EXPECT_EQ(m.destino(), 0);
}

TEST_F(Formulario, UnaFallaMuestraElNumeroYElTextoDelMotor)
{
    // Without the template, the print returns 20504 and shows it as "number - text" under ERROR.
    // Slot 0 is still emptied.
    QFile::remove(QDir(programa()).filePath(kPlantillaFormulario));
    EXPECT_EQ(ImprimoFormulario4500(sesion, {1, 1, 0, s("x.zip")}, nullptr), 20504);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_EQ(ui.mensajes[0].texto, s("20504 - Ha especificado un informe que no existe."));
    EXPECT_TRUE(MotorReportesPantalla::compartido().formula(0).isEmpty());
}

// A PDF's bytes without its creation date, the only thing two renderings of one document
// may differ in.
QByteArray sinFecha(const QString& ruta)
{
    QFile f(ruta);
    // A file that cannot be opened gives an empty array, which fails the "%PDF-" check where this
    // is used.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray b = f.readAll();
    static const QRegularExpression fecha(QStringLiteral("/CreationDate \\([^)]*\\)"));
    // Latin-1 maps each byte to one character and back unchanged, so only the matched
    // "/CreationDate (...)" entry is lost.
    return QString::fromLatin1(b).remove(fecha).toLatin1();
}

TEST_F(Formulario, ElPdfDelComandoEsElFormularioQueVaALaImpresora)
{
    sesion.contexto.NombreContribuyente = s("D'Alessandro, María Inés");
    // Both kinds, with and without movements, must give matching files.
    for (const char* sinMovimientos : {"N", "S"}) {
        SCOPED_TRACE(sinMovimientos);
        sesion.contexto.SinMovimientosActivo = s(sinMovimientos);
        const DatosFormulario4500 datos{12, 30, 7, QDir(programa()).filePath(s("4817F4500.zip"))};
        const QString comando = carpeta.path(s("comando.pdf"));
        QString error;
        ASSERT_EQ(GuardoFormulario4500Pdf(sesion.contexto, datos, comando, &error), 0)
            << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        ASSERT_EQ(ImprimoFormulario4500(sesion, datos, nullptr), 0);
        // The printed file is found under the name NombreFormulario4500 gives for the context,
        // plus ".pdf".
        const QByteArray impreso = sinFecha(QDir(programa()).filePath(
            NombreFormulario4500(sesion.contexto) + QStringLiteral(".pdf")));
        ASSERT_TRUE(impreso.startsWith("%PDF-"));
        // Any difference other than the creation date fails this check.
        EXPECT_TRUE(sinFecha(comando) == impreso);
    }
}

TEST_F(Formulario, ElPdfDelComandoDiceElNumeroElTextoYElDetalleDeUnaFalla)
{
    // Each case gives the code to return and the start of the error string. That string is the
    // number, a dash, the table's text and then, in brackets, a detail such as the missing
    // template's path.
    const struct {
        const char* nombre;
        bool sinPlantilla;
        const char* pdf;  // under the test folder
        int estado;
        QString error;  // what the message starts with
    } casos[] = {
        {"carpetaInexistente", false, "no/hay/f.pdf", estado::kErrorArchivo,
         s("20530 - ") + MensajeEstado(estado::kErrorArchivo).value_or(QString()) +
             s(" (No se pudo crear el archivo ")},
        {"sinPlantilla", true, "f.pdf", estado::kInformeInexistente,
         s("20504 - Ha especificado un informe que no existe. (No existe el reporte ") +
             QDir(programa()).filePath(kPlantillaFormulario) + s(".)")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The template is removed only in the second case, so the first still finds it.
        if (c.sinPlantilla)
            QFile::remove(QDir(programa()).filePath(kPlantillaFormulario));
        // For the first case, the folders no/hay do not exist under the test folder, so the file
        // cannot be created there.
        const QString pdf = carpeta.path(s(c.pdf));
        QString error;
        EXPECT_EQ(GuardoFormulario4500Pdf(sesion.contexto, {1, 1, 0, s("x.zip")}, pdf, &error), c.estado);
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        // A failed save leaves no file at the requested path.
        EXPECT_FALSE(QFile::exists(pdf));
        // The batch command shows no box: the screens' interaction is never asked.
        EXPECT_TRUE(ui.mensajes.empty());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Widgets need a QApplication, and it must exist before the engine and the screens are used.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
