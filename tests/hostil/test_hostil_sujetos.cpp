// Hostile text through every text field of the subjects screen: quotes, SQL fragments, LIKE
// wildcards, backslashes, control characters, NUL, other scripts, an emoji and 1 000-character
// values. Each one is stored exactly as the field holds it (within its length, in capitals where
// the screen puts them) or refused with a Spanish message; never a database failure, and the
// other subjects stay.

#include "app/core/Reloj.h"
#include "db/Apertura.h"
#include "entry/FechaEdit.h"
#include "entry/FrmCgaSujetos.h"
#include "tests/support/InteraccionGuionada.h"
#include "tests/support/TestSupport.h"
#include "tools/SuiteDemo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quelnor;
using quelnor::test::InteraccionGuionada;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const double kCuit = 30712345671.0;
const double kPeriodo = 201402;

bool MensajeDelPrograma(const QString& m)
{
    for (const char* marca : {"SQL", "sqlite", "syntax", "no such", "constraint", "near \""})
        if (m.contains(QString::fromLatin1(marca), Qt::CaseInsensitive))
            return false;
    return true;
}

struct Hostil {
    const char* nombre;
    QString texto;
};

std::vector<Hostil> Valores()
{
    return {
        {"apostrofo", s("O'Brien")},
        {"comillas", s("Dice \"hola\"")},
        {"inyeccion", s("'; DROP TABLE R2_Sujetos; --")},
        {"comodines", s("100% _x_ %%")},
        {"barras", s("C:\\dir\\x\\")},
        {"control", s("A\tB\x01"
                      "C\x1F"
                      "D\x7F")},
        {"nul", QString::fromUtf8("NUL\0MEDIO", 9)},
        {"kanji", s("漢字")},
        {"emoji", s("😀")},
        {"mil_letras", QString(1000, u'A')},
        {"mil_kanji", s("漢").repeated(1000)},
        {"emojis", s("😀").repeated(500)},
        {"emoji_partido", s("x") + s("😀").repeated(500)},  // the cut falls inside a pair
        {"mil_hostiles", s("'\"%_\\;").repeated(170)},
    };
}

enum class Forma { Mayusculas, SinBlancos, Tal };

struct CampoPantalla {
    const char* campo;
    const char* columna;
    bool juridica;
    Forma forma;
};

void PrintTo(const CampoPantalla& c, std::ostream* os)
{
    *os << c.campo;
}

// Capitals where the file's code page has them; the other characters as they are.
QString Mayusculas(const QString& t)
{
    QString r = t;
    for (QChar& c : r)
        if (c.unicode() < 0x80)
            c = c.toUpper();
    return r;
}

class SujetosHostil : public ::testing::TestWithParam<CampoPantalla> {
protected:
    void SetUp() override
    {
        const QString programa = carpeta.ArmoCarpetaPrograma();
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        bases = std::make_unique<db::Bases>(db::AbroBases(programa, test::kClavePrueba));
        ContextoEjecucion& ctx = sesion.contexto;
        ctx.CuitContribuyente = kCuit;
        ctx.CuitTexto = tools::kCuitDemoDigitos;
        ctx.NombreContribuyente = tools::kNombreDemo;
        ctx.PeriodoActivo = s("201402");
        ctx.SecuenciaActiva = s("00");
        ctx.SinMovimientosActivo = s("N");
        ctx.SeparadorDecimal = u',';
        ctx.SeparadorMiles = u'.';
        ctx.CarpetaSuite = carpeta.raiz() + u'/';
        ctx.ClaveBaseDatos = test::kClavePrueba;
        sesion.BaseLocal = &bases->local;
        sesion.BaseTablas = &bases->tablas;
        panel = std::make_unique<QLabel>();
        sesion.panelEstado = panel.get();
        Reloj::fijar(QDateTime(QDate(2014, 3, 15), QTime(10, 0)));
        base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc) "
                      "VALUES (?, ?, 1, ?, ?)"),
                    {kCuit, kPeriodo, s("PREVIO"), s("PREVIO")});
    }

    void TearDown() override
    {
        frm.reset();
        Reloj::fijar({});
    }

    db::Database& base() { return bases->local; }

    template <typename T = QWidget>
    T* w(const char* nombre)
    {
        T* x = frm->findChild<T*>(s(nombre));
        EXPECT_NE(x, nullptr) << nombre;
        return x;
    }
    QLineEdit* txt(const char* nombre) { return w<QLineEdit>(nombre); }
    void click(const char* nombre) { QTest::mouseClick(w<QPushButton>(nombre), Qt::LeftButton); }
    void elijo(const char* nombre, const char* codigo)
    {
        QComboBox* c = w<QComboBox>(nombre);
        const int i = c->findText(s(codigo) + u'-', Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << nombre << " " << codigo;
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }

    void abro()
    {
        frm = std::make_unique<FrmCgaSujetos>(sesion);
        frm->Cargo();
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }

    // A complete, valid entry of the person type the field belongs to.
    void lleno(const QString& nif)
    {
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

    qint64 Filas()
    {
        return base()
            .scalar(s("SELECT count(*) FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ?"),
                    {kCuit, kPeriodo})
            .toLongLong();
    }

    QVariant Ultimo(const char* columna)
    {
        return base().scalar(s("SELECT %1 FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ? "
                               "ORDER BY rowid DESC LIMIT 1")
                                 .arg(QString::fromLatin1(columna)),
                             {kCuit, kPeriodo});
    }

    test::CarpetaPrueba carpeta;
    std::unique_ptr<db::Bases> bases;
    std::unique_ptr<QLabel> panel;
    Sesion sesion;
    InteraccionGuionada ui;
    std::unique_ptr<FrmCgaSujetos> frm;
};

TEST_P(SujetosHostil, CadaValorSeGuardaTalComoLoTieneElCampoOSeRechazaEnCastellano)
{
    const CampoPantalla c = GetParam();
    int n = 0;
    for (const Hostil& h : Valores()) {
        SCOPED_TRACE(h.nombre);
        ui.limpiar();
        abro();
        click("BtnAgregar");
        const QString nif = s("H-%1").arg(++n);
        lleno(nif);
        QLineEdit* campo = txt(c.campo);
        campo->setText(h.texto);
        const QString tiene = campo->text();
        EXPECT_LE(tiene.size(), campo->maxLength());
        EXPECT_TRUE(QStringView(tiene).isValidUtf16()) << "half a character in the field";
        const qint64 antes = Filas();
        click("BtnSi");

        for (const QString& m : ui.textosMostrados())
            EXPECT_TRUE(MensajeDelPrograma(m)) << m.toStdString();
        if (ui.mensajes.empty()) {
            ASSERT_EQ(Filas(), antes + 1);
            const QString guardado = Ultimo(c.columna).toString();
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
            EXPECT_EQ(Filas(), antes) << ui.textosMostrados().join(u'\n').toStdString();
        }
        EXPECT_EQ(base()
                      .scalar(s("SELECT count(*) FROM R2_Sujetos WHERE NIF = ?"), {s("PREVIO")})
                      .toLongLong(),
                  1);
        frm.reset();
    }
    EXPECT_EQ(base().scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
}

TEST_P(SujetosHostil, UnEmojiTecleadoEnElUltimoLugarNoDejaMedioCaracter)
{
    const CampoPantalla c = GetParam();
    abro();
    click("BtnAgregar");
    lleno(s("H-1"));
    QLineEdit* campo = txt(c.campo);
    campo->setFocus(Qt::MouseFocusReason);
    const QString lleno = QString(campo->maxLength() - 1, u'A');
    for (const QString& tecla : {s("😀"), s("漢😀"), s("😀😀")}) {
        SCOPED_TRACE(tecla.toStdString());
        campo->setText(lleno);
        campo->end(false);
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, tecla, Qt::NoModifier);
        EXPECT_TRUE(QStringView(campo->text()).isValidUtf16());
        EXPECT_TRUE(campo->text() == lleno || campo->text() == lleno + s("漢"))
            << campo->text().toUtf8().toHex().constData();
    }
}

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
    struct Caso {
        const char* guardado;
        const char* nuevo;
        bool repetido;
    };
    const std::vector<Caso> casos = {
        {"A_C", "ABC", false},     {"ABC", "A_C", false},   {"A%", "AXYZ", false},
        {"AXYZ", "A%", false},     {"%", "Q", false},       {"_", "Q", false},
        {"A\\B", "A\\\\B", false}, {"A\\%", "A\\X", false}, {"O'K", "O''K", false},
        {"A*", "AB", false},       {"A?", "AB", false},     {"[A]", "A", false},
        {"A_C", "a_c", true},      {"O'K%", "o'k%", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.guardado) + " / " + c.nuevo);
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
            EXPECT_EQ(ui.textosMostrados(), QStringList{s("El Sujeto informado ya existe.")});
            EXPECT_EQ(Filas(), 2);
        } else {
            EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
            EXPECT_EQ(Filas(), 3);
            EXPECT_EQ(Ultimo("NIF").toString(), s(c.nuevo));
        }
        EXPECT_EQ(base()
                      .scalar(s("SELECT count(*) FROM R2_Sujetos WHERE NIF = ?"), {s(c.guardado)})
                      .toLongLong(),
                  1);
        frm.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Fisica, NifsParecidos,
                         ::testing::Values(CampoPantalla{"txtNIF", "NIF", false, Forma::Tal}),
                         [](const ::testing::TestParamInfo<CampoPantalla>& i) {
                             return std::string(i.param.campo);
                         });

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
