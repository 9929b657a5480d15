// The presentation file of a declaration whose texts hold characters the file's code page
// cannot carry (other scripts, an emoji, a character outside the basic plane), control
// characters, NUL, quotes and very long values: every line keeps the width it has with plain
// texts, ends with CR LF and holds no byte a text file does not hold.

#include "DeclaracionPrueba.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace quelnor;
using namespace quelnor::generacion;
using namespace quelnor::test;

namespace {

struct TextoHostil {
    const char* nombre;
    const char* tabla;  // "" for the informant's name and address in the run context
    const char* columna;
    QString valor;
};

void PrintTo(const TextoHostil& t, std::ostream* os)
{
    *os << t.nombre;
}

class PresentacionHostil : public DeclaracionPrueba,
                           public ::testing::WithParamInterface<TextoHostil> {
protected:
    // The file's lines without their CR LF; checks the ends and the bytes on the way.
    QList<QByteArray> Genero()
    {
        base().exec(QStringLiteral("UPDATE Cabecera SET FechaGeneracion = ?"),
                    {QStringLiteral("00000000")});
        const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), {1, 1, 1}, opciones());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        QFile f(r.ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << r.ruta.toStdString();
        const QByteArray todo = f.readAll();
        EXPECT_TRUE(todo.endsWith("\r\n"));
        for (const char no : {'\0', '\x81', '\x8D', '\x8F', '\x90', '\x9D'})
            EXPECT_FALSE(todo.contains(no)) << int(uchar(no));
        QList<QByteArray> lineas = todo.split('\n');
        lineas.removeLast();
        for (QByteArray& l : lineas) {
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
            for (const char c : l)
                EXPECT_GE(uchar(c), 0x20) << "control character in a line";
        }
        return lineas;
    }

    void Pongo(const TextoHostil& t, const QString& valor)
    {
        if (QByteArray(t.tabla).isEmpty()) {
            (QByteArray(t.columna) == "Nombre" ? ctx.NombreContribuyente
                                               : ctx.DomicilioContribuyente) = valor;
            return;
        }
        base().exec(QStringLiteral("UPDATE %1 SET %2 = ?")
                        .arg(QString::fromLatin1(t.tabla), QString::fromLatin1(t.columna)),
                    {valor});
    }
};

TEST_P(PresentacionHostil, CadaLineaConservaSuAnchoYSusBytesDeTexto)
{
    const TextoHostil t = GetParam();
    declaracion(QStringLiteral("201402"));
    sujeto(QStringLiteral("A-1"));
    retribucion(QStringLiteral("A-1"));
    colocacion(QStringLiteral("A-1"));

    // The same texts made of plain letters, as many characters as the hostile one.
    Pongo(t, QString(t.valor.toUcs4().size(), u'A'));
    const QList<QByteArray> llano = Genero();
    ASSERT_GE(llano.size(), 4);  // the header, one of each record

    Pongo(t, t.valor);
    const QList<QByteArray> hostil = Genero();
    ASSERT_EQ(hostil.size(), llano.size());
    for (qsizetype i = 0; i < llano.size(); ++i)
        EXPECT_EQ(hostil[i].size(), llano[i].size()) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Textos, PresentacionHostil,
    ::testing::Values(
        TextoHostil{"nombre_kanji_emoji", "R2_Sujetos", "ApynRsoc", s("漢字😀")},
        TextoHostil{"nombre_kanji_emoji_lleno", "R2_Sujetos", "ApynRsoc", s("漢字😀").repeated(10)},
        TextoHostil{"nif_kanji_emoji", "R2_Sujetos", "NIF", s("漢字😀")},
        TextoHostil{"direccion_emojis", "R2_Sujetos", "Direccion", s("😀").repeated(50)},
        TextoHostil{"ciudad_control_y_nul", "R2_Sujetos", "CiudadLocalidad",
                    QString::fromUtf8("A\tB\0C\x01\r\nD", 10)},
        TextoHostil{"representante_comillas", "R2_Sujetos", "ApynRepresentante",
                    s("O'Brien \"x\" '; DROP TABLE --")},
        TextoHostil{"entidad_kanji", "R3_Retribuciones", "DenominacionEntidad", s("漢字😀 Bank")},
        TextoHostil{"cuenta_kanji_llena", "R3_Retribuciones", "NumeroCuenta", s("漢").repeated(30)},
        TextoHostil{"clave_emoji", "R4_Colocaciones", "ClaveIdentificacionInversion", s("😀x😀")},
        TextoHostil{"informante_kanji_emoji", "", "Nombre", s("漢字😀 S.A.")},
        TextoHostil{"domicilio_emojis", "", "Domicilio", s("😀").repeated(200)}),
    [](const ::testing::TestParamInfo<TextoHostil>& i) { return std::string(i.param.nombre); });

}  // namespace
