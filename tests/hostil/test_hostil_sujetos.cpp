// Hostile text through every text field of the subjects screen: quotes, SQL fragments, LIKE
// wildcards, backslashes, control characters, NUL, other scripts, an emoji, 1 000-character
// values and numbers in other scripts' digits, signed, with an exponent or between blanks.
// Each one is stored exactly as the field holds it (within its length, in capitals where the
// screen puts them) or refused with a Spanish message; never a database failure, and the
// other subjects stay.

#include "entry/ui/FechaEdit.h"
#include "entry/ui/FrmCgaSujetos.h"
#include "tests/hostil/ValoresHostiles.h"
#include "tests/support/EntornoPantalla.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <memory>

using namespace quelnor;
using namespace quelnor::test::hostil;

namespace {

// Each test builds a fresh subjects form with `abro`, adds an entry, fills it with `lleno` for the
// person type its field belongs to, and presses the save button. It then reads the outcome through
// the shared test fixture: the messages shown, the row count of `kTabla` and the last row's
// column. `SetUp` stores one subject with NIF "PREVIO" before each test. Every case checks that
// this subject is still there exactly once, so a hostile value that reached the SQL as code and
// changed other rows would be caught.
const double kCuit = 30712345671.0;
const double kPeriodo = 201402;
const char* const kTabla = "R2_Sujetos";

// How the stored column is expected to relate to the field's text: put in capitals, trimmed of
// surrounding blanks, or kept as it is.
enum class Forma { Mayusculas, SinBlancos, Tal };

// One field under test: its widget name, the `R2_Sujetos` column it is saved to, whether it lives
// on the legal-person form (`lleno` then picks person type "2"), and the expected `Forma`.
struct CampoPantalla {
    const char* campo;
    const char* columna;
    bool juridica;
    Forma forma;
};

// Lets gtest print a parameter by its widget name instead of as raw bytes.
void PrintTo(const CampoPantalla& c, std::ostream* os)
{
    *os << c.campo;
}

class SujetosHostil
    : public test::PantallaEnPrueba<FrmCgaSujetos, ::testing::TestWithParam<CampoPantalla>> {
protected:
    // Runs before every test of this fixture and of `NifsParecidos`, so each starts with the
    // "PREVIO" subject already stored.
    void SetUp() override
    {
        base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc) "
                      "VALUES (?, ?, 1, ?, ?)"),
                    {kCuit, kPeriodo, s("PREVIO"), s("PREVIO")});
    }

    // A new form is built for each value, because the previous one is destroyed with `frm.reset()`
    // at the end of every iteration.
    void abro()
    {
        frm = std::make_unique<FrmCgaSujetos>(sesion);
        frm->Cargo();
        muestro();
    }

    // A complete, valid entry of the person type the field belongs to.
    void lleno(const QString& nif)
    {
        // The juridica flag selects the legal-person widgets; fields shared by both types, from
        // `txtDireccion` on, are filled in either case.
        if (GetParam().juridica) {
            elijo("cmbTipoPersona", "2");
            txt("txtNIF")->setText(nif);
            txt("txtDeno")->setText(s("ACME HOLDINGS LLC"));
            elijo("cmbEntidad", "99");
            txt("txtDescripcion")->setText(s("FONDO FIDUCIARIO"));
            elijo("cmbPaisConstitucion", "840");
            w<FechaEdit>("FechaConstitucion")->setText(s("01/02/2001"));
        } else {
            elijo("cmbTipoPersona", "1");
            txt("txtNIF")->setText(nif);
            txt("txtApyn")->setText(s("PEREZ JUAN"));
            elijo("cmbTdoc", "01");
            txt("txtNroDoc")->setText(s("X1234567"));
            elijo("cmbPaisExpidio", "724");
            elijo("cmbNacionalidad", "724");
            elijo("cmbPaisNacimiento", "724");
            w<FechaEdit>("FechaNacimiento")->setText(s("15/05/1970"));
        }
        txt("txtDireccion")->setText(s("GRAN VIA 1"));
        txt("txtEstado")->setText(s("MADRID"));
        txt("txtCiudad")->setText(s("MADRID"));
        elijo("cmbPaisResidencia", "724");
        elijo("cmbResidenciaTributaria", "724");
    }
};

TEST_P(SujetosHostil, CadaValorSeGuardaTalComoLoTieneElCampoOSeRechazaEnCastellano)
{
    const CampoPantalla c = GetParam();
    // Gives each value its own NIF ("H-1", "H-2", …), so a saved entry is not refused as a
    // duplicate of the one saved before it.
    int n = 0;
    for (const Hostil& h : Valores()) {
        SCOPED_TRACE(h.nombre);
        ui.limpiar();
        abro();
        click("BtnAgregar");
        const QString nif = s("H-%1").arg(++n);
        lleno(nif);
        QLineEdit* campo = txt(c.campo);
        // The value is set as the program sets a field, not typed. `tiene` is then read back, so
        // the expectation follows whatever the field itself kept, such as a cut to its maximum
        // length.
        campo->setText(h.texto);
        const QString tiene = campo->text();
        EsperoEnElCampo(campo);
        // Counted just before saving, so a save adds exactly one row to this number.
        const qint64 antes = Filas(kTabla);
        click("BtnSi");

        // Any text the screen shows, even on success, must be one of the program's own messages.
        for (const QString& m : ui.textosMostrados())
            EXPECT_TRUE(MensajeDelPrograma(m)) << m.toStdString();
        // No message means the entry was accepted; a refused entry must leave the row count
        // unchanged.
        if (ui.mensajes.empty()) {
            ASSERT_EQ(Filas(kTabla), antes + 1);
            const QString guardado = Ultimo(kTabla, c.columna).toString();
            QString esperado;
            switch (c.forma) {
            case Forma::Mayusculas:
                esperado = Mayusculas(tiene);
                break;
            case Forma::SinBlancos:
                esperado = tiene.trimmed();
                break;
            case Forma::Tal:
                esperado = tiene;
                break;
            }
            // Every one of these fields is put in capitals when it is left; a field set
            // without being entered may keep its case.
            EXPECT_TRUE(guardado == esperado || guardado == Mayusculas(esperado))
                << "guardado " << guardado.toUtf8().toHex().constData() << " esperado "
                << esperado.toUtf8().toHex().constData();
        } else {
            EXPECT_EQ(Filas(kTabla), antes) << ui.textosMostrados().join(u'\n').toStdString();
        }
        // The subject stored in `SetUp` must survive every value, whether saved or refused.
        EXPECT_EQ(base()
                      .scalar(s("SELECT count(*) FROM R2_Sujetos WHERE NIF = ?"), {s("PREVIO")})
                      .toLongLong(),
                  1);
        frm.reset();
    }
    // Run once after all the values, to check that none of the saves left the database file
    // inconsistent.
    EXPECT_EQ(base().scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
}

TEST_P(SujetosHostil, UnEmojiTecleadoEnElUltimoLugarNoDejaMedioCaracter)
{
    const CampoPantalla c = GetParam();
    abro();
    click("BtnAgregar");
    lleno(s("H-1"));
    // Only the typed way is passed here, with 'A' as the filler character.
    EsperoUltimoLugarSinMedioCaracter(txt(c.campo), u'A', {Via::Tecleada});
}

// Nine fields; `txtApynRL` is filled on the natural-person form. Test names come from the widget
// names.
INSTANTIATE_TEST_SUITE_P(
    Campos, SujetosHostil,
    ::testing::Values(CampoPantalla{"txtNIF", "NIF", false, Forma::Tal},
                      CampoPantalla{"txtApyn", "ApynRsoc", false, Forma::Mayusculas},
                      CampoPantalla{"txtNroDoc", "NroDoc_Descripcion", false, Forma::SinBlancos},
                      CampoPantalla{"txtDeno", "ApynRsoc", true, Forma::Mayusculas},
                      CampoPantalla{"txtDescripcion", "NroDoc_Descripcion", true,
                                    Forma::SinBlancos},
                      CampoPantalla{"txtDireccion", "Direccion", false, Forma::Mayusculas},
                      CampoPantalla{"txtEstado", "EstadoProvincia", false, Forma::Mayusculas},
                      CampoPantalla{"txtCiudad", "CiudadLocalidad", false, Forma::Mayusculas},
                      CampoPantalla{"txtApynRL", "ApynRepresentante", false, Forma::Mayusculas}),
    [](const ::testing::TestParamInfo<CampoPantalla>& i) { return std::string(i.param.campo); });

// NIFs that only a pattern match would take for one another: the duplicate check compares
// whole texts (without regard to case and blanks), so they are different subjects; the same
// NIF in other capitals is still the same one.
class NifsParecidos : public SujetosHostil {};

TEST_P(NifsParecidos, ComodinesYEscapesNoHacenIgualesADosNifs)
{
    // `guardado` is stored directly in the database, `nuevo` is entered through the screen, and
    // `repetido` says whether the screen must treat them as the same subject.
    struct Caso {
        const char* guardado;
        const char* nuevo;
        bool repetido;
    };
    // The pairs differ only by LIKE wildcards (`%`, `_`), backslash escapes, a doubled quote, glob
    // characters or brackets, so each must count as different. Only the last two differ just by
    // case, and those must be duplicates.
    const std::vector<Caso> casos = {
        {"A_C", "ABC", false},     {"ABC", "A_C", false},   {"A%", "AXYZ", false},
        {"AXYZ", "A%", false},     {"%", "Q", false},       {"_", "Q", false},
        {"A\\B", "A\\\\B", false}, {"A\\%", "A\\X", false}, {"O'K", "O''K", false},
        {"A*", "AB", false},       {"A?", "AB", false},     {"[A]", "A", false},
        {"A_C", "a_c", true},      {"O'K%", "o'k%", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.guardado) + " / " + c.nuevo);
        // Clears the previous case's rows so that each case starts with exactly "PREVIO" plus
        // `guardado`. This is why a duplicate leaves 2 rows and a new subject leaves 3.
        base().exec(s("DELETE FROM R2_Sujetos WHERE NIF <> ?"), {s("PREVIO")});
        base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc) "
                      "VALUES (?, ?, 1, ?, ?)"),
                    {kCuit, kPeriodo, s(c.guardado), s("GUARDADO")});
        ui.limpiar();
        abro();
        click("BtnAgregar");
        lleno(s(c.nuevo));
        click("BtnSi");
        if (c.repetido) {
            // A refused duplicate must show this one message and nothing else.
            EXPECT_EQ(ui.textosMostrados(), QStringList{s("El Sujeto informado ya existe.")});
            EXPECT_EQ(Filas(kTabla), 2);
        } else {
            EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
            EXPECT_EQ(Filas(kTabla), 3);
            // The NIF is stored exactly as typed, so for example "A\\\\B" keeps both backslashes.
            EXPECT_EQ(Ultimo(kTabla, "NIF").toString(), s(c.nuevo));
        }
        // In every case, the subject stored directly stays exactly once.
        EXPECT_EQ(base()
                      .scalar(s("SELECT count(*) FROM R2_Sujetos WHERE NIF = ?"), {s(c.guardado)})
                      .toLongLong(),
                  1);
        frm.reset();
    }
}

// Only the natural-person NIF field is used, because `lleno` reads `juridica` from this parameter.
INSTANTIATE_TEST_SUITE_P(Fisica, NifsParecidos,
                         ::testing::Values(CampoPantalla{"txtNIF", "NIF", false, Forma::Tal}),
                         [](const ::testing::TestParamInfo<CampoPantalla>& i) {
                             return std::string(i.param.campo);
                         });

}  // namespace

int main(int argc, char** argv)
{
    // Widgets need a QApplication to exist before any test builds a form.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
