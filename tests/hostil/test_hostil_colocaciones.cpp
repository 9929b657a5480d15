// Hostile text through every field of the placements screen: the free-text detail of other
// assets, the identification key and the four values, each value pasted, set as the program
// sets a text field and, where the field filters keys, typed and committed by an input method. A
// text is stored exactly as the field holds it (within its width, in capitals; the key also
// trimmed); a value holds only what can form an amount, so a pasted or composed non-number is
// refused and the field keeps what it had. Never a database failure, never half of a character in a
// field, and the other placements stay.

#include "entry/ui/FrmCgaColocaciones.h"
#include "tests/hostil/ValoresHostiles.h"
#include "tests/support/EntornoPantalla.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <memory>

using namespace quelnor;
using namespace quelnor::test::hostil;

namespace {

const double kCuit = 30712345671.0;
const double kPeriodo = 201402;
const QString kNif = QStringLiteral("AB1");
const char* const kTabla = "R4_Colocaciones";

enum class Clase {
    Detalle,  // stored in capitals
    Clave,    // stored trimmed and in capitals
    Importe,
};

struct CampoPantalla {
    const char* campo;
    const char* columna;
    Clase clase;
};

void PrintTo(const CampoPantalla& c, std::ostream* os)
{
    *os << c.campo;
}

// The values every new placement starts with.
const char* const kValores[][2] = {
    {"txtFinal", "100,00"}, {"txtRenta", "10,00"}, {"txtDividendos", "1,00"}, {"txtOtras", "2,00"}};

class ColocacionesHostil
    : public test::PantallaEnPrueba<FrmCgaColocaciones, ::testing::TestWithParam<CampoPantalla>> {
protected:
    void SetUp() override
    {
        base().exec(s("INSERT INTO R4_Colocaciones (CUIT, Periodo, NIF, TipoInversion, "
                      "DescripcionTenencia, DetalleOtrosActivos, ClaveIdentificacionInversion, "
                      "ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas) "
                      "VALUES (?, ?, ?, '04', '99', 'OTROS', 'PREVIO', 100, 10, 0, 0)"),
                    {kCuit, kPeriodo, kNif});
    }

    void abro()
    {
        frm = std::make_unique<FrmCgaColocaciones>(sesion);
        frm->pNIF = kNif;
        frm->Preparo();
        muestro();
    }

    // A complete, valid placement of the kind `tipo`; custody ("04") asks for other assets
    // ("99") and their detail. `n` makes its key its own (the field under test may replace
    // it; then the kind keeps the ways apart).
    void lleno(const char* tipo, int n)
    {
        elijo("cmbTipo", tipo);
        if (QString::fromLatin1(tipo) == QStringLiteral("04")) {
            elijo("cmbDescripcion", "99");
            txt("txtDeno")->setText(s("OTROS ACTIVOS"));
        }
        txt("txtClave")->setText(s("C-%1").arg(n));
        for (const auto& [campo, valor] : kValores)
            txt(campo)->setText(s(valor));
    }

    // The ways a value reaches the field: a text field filters no key; only the program sets
    // a value's text (no menu, no drop, no paste key), the user brings it with keys, the
    // middle button's paste or an input method.
    static std::vector<Via> Vias(Clase clase)
    {
        if (clase == Clase::Importe)
            return {Via::Pegada, Via::Tecleada, Via::Compuesta};
        return {Via::Directa, Via::Pegada};
    }
};

TEST_P(ColocacionesHostil, CadaValorSeGuardaTalComoLoTieneElCampoOSeRechazaEnCastellano)
{
    const CampoPantalla c = GetParam();
    const char* const tipos[] = {"01", "02", "03"};  // one kind for each way
    int n = 0;
    int v = 0;
    for (const Via via : Vias(c.clase)) {
        const char* tipo = c.clase == Clase::Detalle ? "04" : tipos[v++];
        for (const Hostil& h : Valores()) {
            SCOPED_TRACE(std::string(Nombre(via)) + " " + h.nombre);
            ui.limpiar();
            abro();
            click("BtnAgregar");
            lleno(tipo, ++n);
            QLineEdit* campo = txt(c.campo);
            ASSERT_TRUE(campo->isVisible() && campo->isEnabled());
            campo->setFocus(Qt::TabFocusReason);
            const QString antes = campo->text();
            Entrego(campo, h.texto, via);
            const QString tiene = campo->text();
            EsperoEnElCampo(campo, antes, via, c.clase == Clase::Importe);
            const bool tecleado = c.clase == Clase::Importe && via == Via::Tecleada;

            const qint64 filas = Filas(kTabla);
            click("BtnSi");

            for (const QString& m : ui.textosMostrados())
                EXPECT_TRUE(MensajeDelPrograma(m)) << m.toStdString();
            // Every value is a text the detail and the key take (none is blank or zero); none
            // is an amount, so a value field stores it only when it refused it and kept the
            // valid one it had. The keys an amount field lets through of a value form a
            // number of their own, which the rules take or refuse.
            const bool seGuarda = c.clase != Clase::Importe || tiene == antes;
            if (ui.mensajes.empty()) {
                EXPECT_TRUE(seGuarda || tecleado) << Hex(tiene).toStdString();
                ASSERT_EQ(Filas(kTabla), filas + 1);
                const QVariant guardado = Ultimo(kTabla, c.columna);
                switch (c.clase) {
                case Clase::Detalle:
                    EXPECT_EQ(guardado.toString(), Mayusculas(tiene))
                        << "guardado " << Hex(guardado.toString()).toStdString();
                    break;
                case Clase::Clave:
                    EXPECT_EQ(guardado.toString(), Mayusculas(tiene.trimmed()))
                        << "guardado " << Hex(guardado.toString()).toStdString();
                    break;
                case Clase::Importe:
                    EXPECT_EQ(guardado.toDouble(), NumeroDeImporte(tiene));
                    break;
                }
            } else {
                EXPECT_TRUE(!seGuarda || tecleado)
                    << ui.textosMostrados().join(u'\n').toStdString();
                EXPECT_EQ(Filas(kTabla), filas) << ui.textosMostrados().join(u'\n').toStdString();
            }
            EXPECT_EQ(base()
                          .scalar(s("SELECT count(*) FROM R4_Colocaciones WHERE "
                                    "ClaveIdentificacionInversion = 'PREVIO' AND "
                                    "DetalleOtrosActivos = 'OTROS' AND NIF = ?"),
                                  {kNif})
                          .toLongLong(),
                      1);
            frm.reset();
        }
    }
    EXPECT_EQ(base().scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
}

INSTANTIATE_TEST_SUITE_P(
    Campos, ColocacionesHostil,
    ::testing::Values(CampoPantalla{"txtDeno", "DetalleOtrosActivos", Clase::Detalle},
                      CampoPantalla{"txtClave", "ClaveIdentificacionInversion", Clase::Clave},
                      CampoPantalla{"txtFinal", "ValorFinal", Clase::Importe},
                      CampoPantalla{"txtRenta", "ValorRenta", Clase::Importe},
                      CampoPantalla{"txtDividendos", "ValorDividendos", Clase::Importe},
                      CampoPantalla{"txtOtras", "ValorOtrasRentas", Clase::Importe}),
    [](const ::testing::TestParamInfo<CampoPantalla>& i) { return std::string(i.param.campo); });

// The last free place of a text field takes no half of a character outside the basic plane,
// whether it comes as a key or from an input method.
class EmojiAlFinal : public ColocacionesHostil {};

TEST_P(EmojiAlFinal, NoDejaMedioCaracter)
{
    abro();
    click("BtnAgregar");
    lleno("04", 1);
    EsperoUltimoLugarSinMedioCaracter(txt(GetParam().campo), u'A', {Via::Tecleada, Via::Compuesta});
}

INSTANTIATE_TEST_SUITE_P(
    Textos, EmojiAlFinal,
    ::testing::Values(CampoPantalla{"txtDeno", "DetalleOtrosActivos", Clase::Detalle},
                      CampoPantalla{"txtClave", "ClaveIdentificacionInversion", Clase::Clave}),
    [](const ::testing::TestParamInfo<CampoPantalla>& i) { return std::string(i.param.campo); });

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
