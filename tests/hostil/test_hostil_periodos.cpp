// Hostile text through the period screen's month and year fields (set by the program, pasted,
// typed key by key and committed by an input method) and hostile keys and indexes through its
// sequence list. A header is made only from a month and a year written in ASCII digits that
// form a period the screen takes, and then for exactly that period; anything else is refused
// with a Spanish message and writes nothing. Never a database failure, never half of a
// character in a field, and the headers and records already stored stay.

#include "periods/core/Cabeceras.h"
#include "periods/ui/FrmSelPeriodo.h"
#include "tests/hostil/ValoresHostiles.h"
#include "tests/support/EntornoPantalla.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <climits>
#include <memory>
#include <optional>

using namespace quelnor;
using namespace quelnor::test::hostil;

namespace {

const double kCuit = 30712345671.0;
const double kPrevio = 201301;  // the header already stored, with one subject

bool DigitosAscii(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The period (yyyymm) a month and a year written in ASCII digits give, when the screen takes
// it: a month 1 to 12 (blanks around it allowed), four digits of year, from 01/2013 to the
// clock's month (03/2014). nullopt for anything else.
std::optional<qint64> PeriodoValido(const QString& mes, const QString& anio)
{
    const QString m = mes.trimmed();
    if (!DigitosAscii(m) || !DigitosAscii(anio) || anio.size() != 4)
        return std::nullopt;
    // Only blanks may come before the month's digits (a tab is not skipped).
    if (!mes.startsWith(QString(mes.indexOf(m), u' ')))
        return std::nullopt;
    const qint64 p = anio.toLongLong() * 100 + m.toLongLong();
    if (m.toInt() < 1 || m.toInt() > 12 || p < 201301 || p > 201403)
        return std::nullopt;
    return p;
}

class PeriodosHostil
    : public test::PantallaEnPrueba<FrmSelPeriodo, ::testing::TestWithParam<const char*>> {
protected:
    PeriodosHostil() : PantallaEnPrueba(test::Declaracion::Ninguna) {}

    void SetUp() override
    {
        base().exec(s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                      "SinMovimientos) VALUES (?, ?, '00', '00000000', 'N')"),
                    {kCuit, kPrevio});
        base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF) VALUES (?, ?, 'PREVIO')"),
                    {kCuit, kPrevio});
    }

    QLineEdit* mes() { return w<QLineEdit>("txtMes"); }
    QLineEdit* anio() { return w<QLineEdit>("txtAnio"); }
    QComboBox* secuencia() { return w<QComboBox>("cmbSecuencia"); }

    // The screen in add mode, as the main window shows it.
    void agrego()
    {
        frm = std::make_unique<FrmSelPeriodo>(sesion);
        frm->resize(520, 440);
        muestro();
        click("BtnAgregar");
        ASSERT_TRUE(frm->enAlta());
    }

    // The informant's headers other than the stored one, as (period, sequence).
    std::vector<std::pair<qint64, QString>> Nuevas()
    {
        std::vector<std::pair<qint64, QString>> r;
        db::Statement st = base().prepare(
            s("SELECT Periodo, Secuencia FROM Cabecera WHERE CUIT = ? AND Periodo <> ? "
              "ORDER BY rowid"));
        st.bindAll({kCuit, kPrevio});
        while (st.next())
            r.emplace_back(qint64(st.number(0)), st.text(1));
        return r;
    }

    // What was stored before stays: the header and its subject, and the database is sound.
    void EsperoLoAnterior()
    {
        EXPECT_EQ(base()
                      .scalar(s("SELECT count(*) FROM Cabecera WHERE CUIT = ? AND Periodo = ? "
                                "AND Secuencia = '00'"),
                              {kCuit, kPrevio})
                      .toLongLong(),
                  1);
        EXPECT_EQ(base()
                      .scalar(s("SELECT count(*) FROM R2_Sujetos WHERE Periodo = ? AND "
                                "NIF = 'PREVIO'"),
                              {kPrevio})
                      .toLongLong(),
                  1);
    }

    void Olvido() { base().exec(s("DELETE FROM Cabecera WHERE Periodo <> ?"), {kPrevio}); }
};

TEST_P(PeriodosHostil, SoloUnMesYUnAnioEnDigitosHacenUnaCabecera)
{
    const bool enMes = QString::fromLatin1(GetParam()) == QStringLiteral("txtMes");
    int creadas = 0;
    for (const Via via : {Via::Directa, Via::Pegada, Via::Tecleada, Via::Compuesta}) {
        for (const Hostil& h : Valores()) {
            SCOPED_TRACE(std::string(Nombre(via)) + " " + h.nombre);
            agrego();
            // The other field holds a valid entry: 03/2014, the clock's month.
            (enMes ? anio() : mes())->setText(enMes ? s("2014") : s("03"));
            secuencia()->setCurrentIndex(0);
            QLineEdit* campo = enMes ? mes() : anio();
            campo->setFocus(Qt::TabFocusReason);
            ui.limpiar();
            Entrego(campo, h.texto, via);
            const QString tiene = campo->text();
            EsperoEnElCampo(campo);
            if (via == Via::Tecleada) {
                // Every key but a digit is refused, with the field's warning.
                EXPECT_TRUE(tiene.isEmpty() || DigitosAscii(tiene)) << Hex(tiene).toStdString();
                for (const QString& m : ui.textosMostrados())
                    EXPECT_EQ(m, periodos::kSoloNumeros);
            }

            const std::optional<qint64> periodo = PeriodoValido(mes()->text(), anio()->text());
            click("BtnSi");

            for (const QString& m : ui.textosMostrados())
                EXPECT_TRUE(MensajeDelPrograma(m)) << m.toStdString();
            const auto nuevas = Nuevas();
            if (periodo) {
                ++creadas;
                EXPECT_FALSE(frm->enAlta()) << ui.textosMostrados().join(u'\n').toStdString();
                ASSERT_EQ(nuevas.size(), 1u) << ui.textosMostrados().join(u'\n').toStdString();
                EXPECT_EQ(nuevas[0].first, *periodo);
                EXPECT_EQ(nuevas[0].second, s("00"));
            } else {
                EXPECT_TRUE(nuevas.empty()) << "cabecera " << nuevas[0].first;
                EXPECT_TRUE(frm->enAlta());
                EXPECT_FALSE(ui.mensajes.empty());
            }
            EsperoLoAnterior();
            Olvido();
            frm.reset();
        }
    }
    // Blanks before a month's digits are skipped, as the month's own rule reads it: " 12 "
    // set, pasted or composed into the month is " 1", January; and of the keys of the
    // injection only the "2" of "R2" goes in: February.
    EXPECT_EQ(creadas, enMes ? 4 : 0);
    EXPECT_EQ(base().scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
}

// The last free place of the field takes no half of a character: a key is refused with the
// field's warning; an input method's text loses the half the field's length cuts off.
TEST_P(PeriodosHostil, UnEmojiEnElUltimoLugarNoDejaMedioCaracter)
{
    agrego();
    QLineEdit* campo = w<QLineEdit>(GetParam());
    campo->setFocus(Qt::MouseFocusReason);
    for (const Via via : {Via::Tecleada, Via::Compuesta}) {
        for (const QString& tecla : TeclasAlFinal()) {
            SCOPED_TRACE(std::string(Nombre(via)) + " " + tecla.toStdString());
            ui.limpiar();
            EXPECT_TRUE(UltimoLugarSinMedioCaracter(campo, u'1', tecla, via));
            if (via == Via::Tecleada) {
                EXPECT_EQ(ui.textosMostrados(), QStringList{periodos::kSoloNumeros});
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Campos, PeriodosHostil, ::testing::Values("txtMes", "txtAnio"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param);
                         });

// The sequence list holds "Original" and "Rectificativa 1" to "99" and nothing else: typed
// keys only choose among them (or leave none chosen) and an index out of the list chooses
// none. A header is made only for the sequence chosen, and a rectifying one without its
// original is refused.
class SecuenciaHostil : public PeriodosHostil {};

TEST_F(SecuenciaHostil, SoloSeEligeUnaDeLasCienSecuencias)
{
    struct Caso {
        std::string nombre;
        std::function<void(QComboBox*)> elijo;
    };
    std::vector<Caso> casos;
    for (const Hostil& h : Valores())
        casos.push_back(
            {std::string("tecleada ") + h.nombre, [t = h.texto](QComboBox* c) { Tecleo(c, t); }});
    // A key that does choose a rectifying sequence, followed by hostile ones.
    casos.push_back({"tecleada R", [](QComboBox* c) { Tecleo(c, s("R'\"%_\\;漢😀")); }});
    for (const int i : {-2, 100, 1000, INT_MAX, INT_MIN})
        casos.push_back(
            {"indice " + std::to_string(i), [i](QComboBox* c) { c->setCurrentIndex(i); }});
    int originales = 0;
    int rectificativas = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        agrego();
        mes()->setText(s("03"));
        anio()->setText(s("2014"));
        QComboBox* combo = secuencia();
        combo->setFocus(Qt::TabFocusReason);
        ui.limpiar();
        caso.elijo(combo);
        const int elegida = combo->currentIndex();
        ASSERT_GE(elegida, -1);
        ASSERT_LT(elegida, 100);
        EXPECT_EQ(combo->count(), 100);
        if (elegida == 0)
            ++originales;
        else if (elegida > 0)
            ++rectificativas;
        click("BtnSi");

        for (const QString& m : ui.textosMostrados())
            EXPECT_TRUE(MensajeDelPrograma(m)) << m.toStdString();
        const auto nuevas = Nuevas();
        if (elegida == 0) {
            ASSERT_EQ(nuevas.size(), 1u) << ui.textosMostrados().join(u'\n').toStdString();
            EXPECT_EQ(nuevas[0].first, 201403);
            EXPECT_EQ(nuevas[0].second, s("00"));
        } else {
            EXPECT_TRUE(nuevas.empty()) << "secuencia " << nuevas[0].second.toStdString();
            EXPECT_FALSE(ui.mensajes.empty());
        }
        EsperoLoAnterior();
        Olvido();
        frm.reset();
    }
    // "O'Brien" chooses the original by its first key, "R…" the first rectifying one.
    EXPECT_EQ(originales, 1);
    EXPECT_EQ(rectificativas, 1);
    EXPECT_EQ(base().scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
