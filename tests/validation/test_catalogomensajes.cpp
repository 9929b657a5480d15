// The catalogue of the rule engine's messages against the engine itself: every field code
// (and a few without rule) is judged with a table of probe values, related values and
// amounts, on screen and in an import, on a real program folder; every finding the engine
// gives must be listed in the catalogue for that field and origin, and every finding the
// catalogue lists must be given by some probe. Then the catalogue's own texts: each finding
// has a cause and a remedy, a field with a code table names it, and none is left with a
// placeholder.

#include "base/ExcepcionesSistema.h"
#include "db/Apertura.h"
#include "tests/support/TestSupport.h"
#include "validation/CatalogoMensajes.h"
#include "validation/MotorValidacion.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <memory>
#include <set>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kCuitInformante = QStringLiteral("20301234563");

// Values that reach every branch of every rule: blanks, zeros, letters, codes that exist and
// do not, dates before 1900, after the period, after today, outside the period and
// impossible, amounts with decimals, CUITs of a country, of a company, of a person, with a
// wrong check digit, and the informant's own.
const QStringList kValores = {
    QString(),        s(" "),           s("0"),           s("00"),          s("000"),
    s("00000000"),    s("abc"),         s("ABC"),         s("1"),           s("2"),
    s("01"),          s("04"),          s("06"),          s("77"),          s("99"),
    s("032"),         s("999"),         s("PES"),         s("USD"),         s("XXX"),
    s("12,5"),        s("-5"),          s("100"),         s("200"),         s("18991231"),
    s("20140205"),    s("20140225"),    s("20140315"),    s("20140230"),    s("20130101"),
    s("50000000008"), s("30712345671"), s("27176543219"), s("20301234560"), kCuitInformante,
    s("A-B"),         s("-/."),
};
const QStringList kRelacionados = {QString(),        s("0"),         s("01"),  s("04"),
                                   s("99"),          s("PES"),       s("USD"), s("100"),
                                   s("27176543219"), kCuitInformante};
const QStringList kMontos = {QString(), s("100"), s("200")};

QString Origen(quelnor::Origen o)
{
    return o == quelnor::Origen::Importacion ? kOrigenImportacion : kOrigenManual;
}

class CatalogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        programa = carpeta.ArmoCarpetaPrograma();
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        contexto.CuitContribuyente = kCuitInformante.toDouble();
        contexto.CuitTexto = kCuitInformante;
        contexto.PeriodoActivo = QStringLiteral("201402");
        contexto.SeparadorDecimal = u',';
        contexto.SeparadorMiles = u'.';
        bases = std::make_unique<db::Bases>(db::AbroBases(programa, test::kClavePrueba));
        excepciones = std::make_unique<ExcepcionesSistema>(carpeta.raiz(), test::kClavePrueba);
        motor = std::make_unique<MotorValidacion>(bases->tablas, contexto, QDate(2014, 2, 20),
                                                  excepciones.get());
    }

    test::CarpetaPrueba carpeta;
    QString programa;
    ContextoEjecucion contexto;
    std::unique_ptr<db::Bases> bases;
    std::unique_ptr<ExcepcionesSistema> excepciones;
    std::unique_ptr<MotorValidacion> motor;
};

TEST_F(CatalogoTest, CadaHallazgoDelMotorEstaEnElCatalogoYViceversa)
{
    // What the catalogue promises, by origin and field: the exact messages.
    std::map<std::pair<QString, int>, QSet<QString>> prometidos;
    for (const HallazgoPosible& h : HallazgosPosibles()) {
        for (const quelnor::Origen o : {quelnor::Origen::Pantalla, quelnor::Origen::Importacion}) {
            if (h.origen == quelnor::Origen::Ambos || h.origen == o)
                prometidos[{Origen(o), h.codigo}].insert(MensajeRegla(h.codigo, h.sufijo));
        }
    }

    std::vector<int> codigos = CodigosConRegla();
    codigos.insert(codigos.end(), {0, 23, 99, 110, 208, 300});  // no rule: always pass
    std::map<std::pair<QString, int>, QSet<QString>> dados;
    for (const QString& origen : {kOrigenManual, kOrigenImportacion}) {
        for (int codigo : codigos) {
            for (const QString& valor : kValores) {
                for (const QString& relacionado : kRelacionados) {
                    for (const QString& monto : kMontos) {
                        QString mensaje;
                        if (motor->ValidoCampo(codigo, valor, relacionado, monto, origen, &mensaje))
                            continue;
                        if (!motor->ErrorEjecucion().isEmpty())
                            continue;  // a run-time failure: listed apart, checked below
                        dados[std::make_pair(origen, codigo)].insert(mensaje);
                        EXPECT_TRUE((prometidos[{origen, codigo}].contains(mensaje)))
                            << "origen " << origen.toStdString() << ", campo " << codigo << ": \""
                            << mensaje.toStdString()
                            << "\" falta en el catálogo (validation/CatalogoMensajes.cpp)";
                    }
                }
            }
        }
    }
    for (const auto& [clave, mensajes] : prometidos) {
        for (const QString& m : mensajes) {
            EXPECT_TRUE((dados[clave].contains(m)))
                << "origen " << clave.first.toStdString() << ", campo " << clave.second
                << ": el catálogo lista \"" << m.toStdString()
                << "\" pero ninguna prueba lo produce";
        }
    }
}

TEST_F(CatalogoTest, LasFallasDeEjecucionUsanLosTextosDelCatalogo)
{
    QString mensaje;
    // An amount typed with letters on screen cannot be read.
    EXPECT_FALSE(motor->ValidoCampo(campo::MontoPesos, s("1x"), kOrigenManual, &mensaje));
    const FallaPosible& tipos = FallasEjecucion().front();
    EXPECT_EQ(mensaje, TextoErrorEjecucion(tipos.descripcion, tipos.numero, u'.'));
}

TEST(Catalogo, CadaHallazgoTieneCausaRemedioYTablaSinMarcasSueltas)
{
    for (const HallazgoPosible& h : HallazgosPosibles()) {
        const QString mensaje = MensajeRegla(h.codigo, h.sufijo);
        const QString causa = CausaHallazgo(h.codigo, h.sufijo);
        const QString remedio = RemedioHallazgo(h.codigo, h.sufijo);
        EXPECT_FALSE(MotorValidacion::TituloCampo(h.codigo).isEmpty()) << h.codigo;
        EXPECT_GT(causa.size(), 20) << mensaje.toStdString();
        EXPECT_GT(remedio.size(), 20) << mensaje.toStdString();
        for (const QString& t : {causa, remedio}) {
            EXPECT_FALSE(t.contains(u'%')) << t.toStdString();
            EXPECT_FALSE(t.contains(s("«»"))) << mensaje.toStdString() << ": " << t.toStdString();
        }
        // A code-table finding names the table the field draws from.
        if (h.sufijo == Sufijo::Inexistente) {
            EXPECT_FALSE(TablaDeCampo(h.codigo).isEmpty()) << mensaje.toStdString();
            EXPECT_TRUE(causa.contains(NombreTablaDeCampo(h.codigo))) << causa.toStdString();
        }
    }
    EXPECT_EQ(MensajeRegla(campo::NIF, Sufijo::Informado),
              s("El campo Número de Identificación Tributaria en el país de Residencia (NIF) "
                "debe ser informado"));
    EXPECT_EQ(MensajeRegla(campo::MontoMonedaOriginal, Sufijo::IgualPesos),
              s("El Monto en Moneda Original debe ser igual al Monto en Pesos cuando el Tipo de "
                "Moneda es Pesos Argentinos"));
}

}  // namespace
