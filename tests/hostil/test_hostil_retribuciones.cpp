// Hostile text through every field of the retributions screen: the three account texts, the
// three amounts and the payment date, each value pasted, set as the program sets a field
// (not an amount: only the program writes those) and, where the field filters keys, typed and
// committed by an input method. A text is stored exactly as the
// field holds it (within its width, in capitals); an amount or a date holds only what can form
// one, so a pasted or composed non-number is refused and the field keeps what it had; what is
// not a valid retribution is refused with a Spanish message. Never a database failure, never
// half of a character in a field, and the other retributions stay.

#include "base/Rutinas.h"
#include "entry/ui/FechaEdit.h"
#include "entry/ui/FrmCgaRetribuciones.h"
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
const char* const kTabla = "R3_Retribuciones";

enum class Clase { Texto, Importe, Fecha };

struct CampoPantalla {
    const char* campo;
    const char* columna;
    Clase clase;
};

void PrintTo(const CampoPantalla& c, std::ostream* os)
{
    *os << c.campo;
}

// The amounts every new retribution starts with (amount ≥ tax, another currency).
const char* const kMonto = "1000,00";
const char* const kOriginal = "250,00";
const char* const kImpuesto = "100,00";

class RetribucionesHostil
    : public test::PantallaEnPrueba<FrmCgaRetribuciones, ::testing::TestWithParam<CampoPantalla>> {
protected:
    void SetUp() override
    {
        base().exec(s("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, "
                      "FechaPago, MontoPesos, TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, "
                      "PaisDestino, DenominacionEntidad, TipoCuenta, NumeroCuenta) "
                      "VALUES (?, ?, ?, '001', '20140210', 1000, 'USD', 250, 100, '840', "
                      "'BANCO', 'CA', 'PREVIO')"),
                    {kCuit, kPeriodo, kNif});
    }

    void abro()
    {
        frm = std::make_unique<FrmCgaRetribuciones>(sesion);
        frm->pNIF = kNif;
        frm->Preparo();
        muestro();
    }

    // A complete, valid retribution; `n` makes its account type and number its own (the
    // field under test replaces one of them at most).
    void lleno(int n)
    {
        elijo("cmbTipo", "001");
        w<FechaEdit>("FechaPago")->setText(s("10/02/2014"));
        txt("txtMonto")->setText(s(kMonto));
        elijo("cmbMonedas", "USD");
        txt("txtMonedaOriginal")->setText(s(kOriginal));
        txt("txtGanancias")->setText(s(kImpuesto));
        elijo("cmbPaisDestino", "840");
        txt("txtDeno")->setText(s("BANCO UNO"));
        txt("txtTipoCta")->setText(s("T-%1").arg(n));
        txt("txtNroCta")->setText(s("H-%1").arg(n));
    }

    // The ways a value reaches the field. A text field filters no key, so typing is pasting
    // one character at a time (the half-character case has its own test below). Only the
    // program sets an amount's text (no menu, no drop, no paste key): the user's ways in are
    // keys, the middle button's paste and an input method.
    static std::vector<Via> Vias(Clase clase)
    {
        switch (clase) {
        case Clase::Texto:
            return {Via::Directa, Via::Pegada};
        case Clase::Importe:
            return {Via::Pegada, Via::Tecleada, Via::Compuesta};
        case Clase::Fecha:
            break;
        }
        return {Via::Directa, Via::Pegada, Via::Tecleada, Via::Compuesta};
    }
};

TEST_P(RetribucionesHostil, CadaValorSeGuardaTalComoLoTieneElCampoOSeRechazaEnCastellano)
{
    const CampoPantalla c = GetParam();
    int n = 0;
    for (const Via via : Vias(c.clase)) {
        for (const Hostil& h : Valores()) {
            SCOPED_TRACE(std::string(Nombre(via)) + " " + h.nombre);
            ui.limpiar();
            abro();
            click("BtnAgregar");
            lleno(++n);
            QLineEdit* campo = txt(c.campo);
            campo->setFocus(Qt::TabFocusReason);
            const QString antes = campo->text();
            if (c.clase == Clase::Fecha && via == Via::Directa)
                static_cast<FechaEdit*>(campo)->setText(h.texto);
            else
                Entrego(campo, h.texto, via);
            const QString tiene = campo->text();
            EsperoEnElCampo(campo, antes, via, c.clase == Clase::Importe);
            if (c.clase == Clase::Fecha) {
                for (QChar ch : tiene) {
                    EXPECT_TRUE(ch == u'/' || (ch >= u'0' && ch <= u'9'))
                        << Hex(tiene).toStdString();
                }
            }

            const qint64 filas = Filas(kTabla);
            click("BtnSi");

            for (const QString& m : ui.textosMostrados())
                EXPECT_TRUE(MensajeDelPrograma(m)) << m.toStdString();
            // Every value is a text the account fields take; none is an amount or a payment
            // date of the period, so it is stored only when the field refused it and kept the
            // valid one it had. The keys an amount field lets through of a value form a
            // number of their own, which the amount rules take or refuse.
            const bool tecleado = c.clase == Clase::Importe && via == Via::Tecleada;
            const bool seGuarda = c.clase == Clase::Texto || tiene == antes;
            if (ui.mensajes.empty()) {
                EXPECT_TRUE(seGuarda || tecleado) << Hex(tiene).toStdString();
                ASSERT_EQ(Filas(kTabla), filas + 1);
                const QVariant guardado = Ultimo(kTabla, c.columna);
                switch (c.clase) {
                case Clase::Texto:
                    EXPECT_EQ(guardado.toString(), Mayusculas(tiene))
                        << "guardado " << Hex(guardado.toString()).toStdString();
                    break;
                case Clase::Importe:
                    EXPECT_EQ(guardado.toDouble(), NumeroDeImporte(tiene));
                    break;
                case Clase::Fecha:
                    EXPECT_EQ(guardado.toString(), FechaAAAAMMDD(tiene, true));
                    break;
                }
            } else {
                EXPECT_TRUE(!seGuarda || tecleado)
                    << ui.textosMostrados().join(u'\n').toStdString();
                EXPECT_EQ(Filas(kTabla), filas) << ui.textosMostrados().join(u'\n').toStdString();
            }
            EXPECT_EQ(base()
                          .scalar(s("SELECT count(*) FROM R3_Retribuciones WHERE NumeroCuenta = "
                                    "'PREVIO' AND MontoPesos = 1000 AND NIF = ?"),
                                  {kNif})
                          .toLongLong(),
                      1);
            frm.reset();
        }
    }
    EXPECT_EQ(base().scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
}

INSTANTIATE_TEST_SUITE_P(
    Campos, RetribucionesHostil,
    ::testing::Values(CampoPantalla{"txtDeno", "DenominacionEntidad", Clase::Texto},
                      CampoPantalla{"txtTipoCta", "TipoCuenta", Clase::Texto},
                      CampoPantalla{"txtNroCta", "NumeroCuenta", Clase::Texto},
                      CampoPantalla{"txtMonto", "MontoPesos", Clase::Importe},
                      CampoPantalla{"txtMonedaOriginal", "MontoMonedaOriginal", Clase::Importe},
                      CampoPantalla{"txtGanancias", "ImpuestoRetenido", Clase::Importe},
                      CampoPantalla{"FechaPago", "FechaPago", Clase::Fecha}),
    [](const ::testing::TestParamInfo<CampoPantalla>& i) { return std::string(i.param.campo); });

// The last free place of a text field takes no half of a character outside the basic plane,
// whether it comes as a key or from an input method.
class EmojiAlFinal : public RetribucionesHostil {};

TEST_P(EmojiAlFinal, NoDejaMedioCaracter)
{
    abro();
    click("BtnAgregar");
    lleno(1);
    EsperoUltimoLugarSinMedioCaracter(txt(GetParam().campo), u'A', {Via::Tecleada, Via::Compuesta});
}

INSTANTIATE_TEST_SUITE_P(
    Textos, EmojiAlFinal,
    ::testing::Values(CampoPantalla{"txtDeno", "DenominacionEntidad", Clase::Texto},
                      CampoPantalla{"txtTipoCta", "TipoCuenta", Clase::Texto},
                      CampoPantalla{"txtNroCta", "NumeroCuenta", Clase::Texto}),
    [](const ::testing::TestParamInfo<CampoPantalla>& i) { return std::string(i.param.campo); });

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
