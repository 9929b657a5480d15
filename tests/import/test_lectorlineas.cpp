// The import's line reader (line ends, a CR LF split between two blocks, the code page, the
// bytes no text file holds, a failing device) and its in-memory keys.

#include "db/ClaveNif.h"
#include "import/core/ClavesEnMemoria.h"
#include "import/core/LectorLineas.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace quelnor::importacion;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct Lectura {
    QStringList lineas;
    LectorLineas::Estado fin;
    qint64 leidos;
};

Lectura Leo(const QByteArray& bytes, bool limpio = false)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LectorLineas lector(buffer, limpio);
    Lectura l;
    QString linea;
    for (;;) {
        l.fin = lector.Siguiente(linea);
        if (l.fin != LectorLineas::Estado::Linea)
            break;
        l.lineas << linea;
    }
    l.leidos = lector.Leidos();
    return l;
}

TEST(LectorLineas, CadaFinDeLineaTerminaUnaLineaYElUltimoNoAgregaOtra)
{
    const struct {
        QByteArray bytes;
        QStringList lineas;
    } casos[] = {
        {"", {}},
        {"A", {s("A")}},
        {"A\nB", {s("A"), s("B")}},
        {"A\nB\n", {s("A"), s("B")}},
        {"A\rB\r", {s("A"), s("B")}},
        {"A\r\nB\r\n", {s("A"), s("B")}},
        {"A\r\nB\r\n\r\n", {s("A"), s("B"), QString()}},
        {"A\n\rB", {s("A"), QString(), s("B")}},  // LF then CR: two ends
        {"\r\n", {QString()}},
        {"A\r\nB\nC\rD", {s("A"), s("B"), s("C"), s("D")}},
    };
    for (const auto& c : casos) {
        const Lectura l = Leo(c.bytes);
        EXPECT_EQ(l.lineas, c.lineas) << c.bytes.toHex().constData();
        EXPECT_EQ(l.fin, LectorLineas::Estado::Fin);
        EXPECT_EQ(l.leidos, c.bytes.size());
    }
}

TEST(LectorLineas, UnCrLfPartidoEntreDosBloquesEsUnSoloFin)
{
    // The reader takes 64 KiB at a time: a CR as the block's last byte, its LF the next one's
    // first; and a line that spans the boundary.
    const QByteArray larga(65535, 'x');
    Lectura l = Leo(larga + "\r\nB\r\n");
    ASSERT_EQ(l.lineas.size(), 2);
    EXPECT_EQ(l.lineas[0].size(), 65535);
    EXPECT_EQ(l.lineas[1], s("B"));

    l = Leo(QByteArray(70000, 'y') + "\rZ");
    ASSERT_EQ(l.lineas.size(), 2);
    EXPECT_EQ(l.lineas[0].size(), 70000);
    EXPECT_EQ(l.lineas[1], s("Z"));
}

TEST(LectorLineas, DecodificaWindows1252YLimpiaSiSeLoPide)
{
    const QByteArray bytes = "Peque\xf1o \x80 O'Brien-\xc1vila";
    EXPECT_EQ(Leo(bytes).lineas, QStringList{s("Pequeño € O'Brien-Ávila")});
    EXPECT_EQ(Leo(bytes, true).lineas, QStringList{s("Pequeno   O Brien Avila")});
}

// A line whose bytes above 0x7F all form UTF-8 sequences is told apart from Windows-1252 text
// (where an accented letter is one byte); a sequence across a block's end counts whole.
TEST(LectorLineas, UnaLineaEscritaEnUtf8SeReconoce)
{
    const struct {
        const char* nombre;
        QByteArray linea;
        bool utf8;
    } casos[] = {
        {"ASCII", "MUNOZ 1-2", false},
        {"Windows-1252", "MU\xD1OZ JOS\xC9", false},
        {"dos bytes", "MU\xC3\x91OZ", true},
        {"tres bytes", "\xE6\xBC\xA2\xE5\xAD\x97", true},
        {"cuatro bytes", "\xF0\x9F\x98\x80 x", true},
        {"marca de orden", "\xEF\xBB\xBF" "ABC", true},
        {"UTF-8 y Windows-1252", "MU\xC3\x91OZ JOS\xC9", false},
        {"secuencia cortada por el fin", "MU\xC3", false},
        {"sobrelarga", "\xC0\x80", false},
        {"sustituto", "\xED\xA0\x80", false},
        {"más allá de U+10FFFF", "\xF5\x80\x80\x80", false},
        // A capital with an accent followed by a sign is UTF-8 in form: the rare text the
        // heuristic takes for UTF-8 ("Ñº").
        {"Ñº en Windows-1252", "\xD1\xBA", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QBuffer buffer;
        buffer.setData(c.linea + "\r\nA\r\n");
        buffer.open(QIODevice::ReadOnly);
        LectorLineas lector(buffer);
        QString linea;
        ASSERT_EQ(lector.Siguiente(linea), LectorLineas::Estado::Linea);
        EXPECT_EQ(lector.EnUtf8(), c.utf8);
        ASSERT_EQ(lector.Siguiente(linea), LectorLineas::Estado::Linea);
        EXPECT_FALSE(lector.EnUtf8());  // each line on its own
    }
    // A sequence split by the end of a 64 KiB block.
    QByteArray larga(64 * 1024 - 1, 'A');
    larga += "\xC3\x91\r\n";
    QBuffer buffer;
    buffer.setData(larga);
    buffer.open(QIODevice::ReadOnly);
    LectorLineas lector(buffer);
    QString linea;
    ASSERT_EQ(lector.Siguiente(linea), LectorLineas::Estado::Linea);
    EXPECT_TRUE(lector.EnUtf8());
}

TEST(LectorLineas, UnByteQueNingunTextoTieneDetieneLaLectura)
{
    for (const QByteArray& malo : {QByteArray("\0", 1), QByteArray("\x81"), QByteArray("\x8d"),
                                   QByteArray("\x8f"), QByteArray("\x90"), QByteArray("\x9d")}) {
        const Lectura l = Leo("bien\r\nma" + malo + "l\r\nbien\r\n");
        EXPECT_EQ(l.lineas, QStringList{s("bien")}) << malo.toHex().constData();
        EXPECT_EQ(l.fin, LectorLineas::Estado::ByteInvalido) << malo.toHex().constData();
    }
}

// A line with no end in sight is read with the memory of one line: its first characters kept,
// the rest read, counted and still checked for bytes no text holds.
TEST(LectorLineas, UnaLineaSinFinSeGuardaHastaSuLimiteYSeLeeEntera)
{
    const QByteArray larga = QByteArray(3 * kLargoMaximoLinea + 7, 'A');
    Lectura l = Leo(larga + "\r\ncorta\r\n");
    ASSERT_EQ(l.lineas.size(), 2);
    EXPECT_EQ(l.lineas[0].size(), kLargoMaximoLinea);
    EXPECT_EQ(l.lineas[1], s("corta"));
    EXPECT_EQ(l.leidos, larga.size() + 9);

    QBuffer buffer;
    buffer.setData(larga + QByteArray("\0", 1) + "resto");
    buffer.open(QIODevice::ReadOnly);
    LectorLineas lector(buffer);
    QString linea;
    EXPECT_EQ(lector.Siguiente(linea), LectorLineas::Estado::ByteInvalido);
    EXPECT_EQ(lector.LargoLinea(), larga.size());  // the NUL's column is this plus one
    EXPECT_EQ(linea.size(), kLargoMaximoLinea);
}

TEST(LectorLineas, UnDispositivoQueFallaTerminaConErrorDeLectura)
{
    class Roto final : public QIODevice {
    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char*, qint64) override { return -1; }
    } roto;
    roto.open(QIODevice::ReadOnly);
    LectorLineas lector(roto);
    QString linea;
    EXPECT_EQ(lector.Siguiente(linea), LectorLineas::Estado::ErrorLectura);
}

TEST(ClavesEnMemoria, ElConjuntoGuardaCadaClaveUnaVezMientrasCrece)
{
    ConjuntoClaves conjunto;
    for (int i = 0; i < 50000; ++i) {  // several times the first size: it grows
        if (i == 10)
            conjunto.Reservo(30000, 8);  // room made with keys already in
        conjunto.Agrego(quelnor::db::ClaveNif(QStringLiteral(" nif%1  ").arg(i)));
    }
    conjunto.Agrego(u"NIF7");  // already there
    EXPECT_EQ(conjunto.Cantidad(), 50000);
    EXPECT_TRUE(conjunto.Contiene(u"NIF0"));
    EXPECT_TRUE(conjunto.Contiene(u"NIF49999"));
    EXPECT_FALSE(conjunto.Contiene(u"NIF50000"));
    EXPECT_FALSE(conjunto.Contiene(u"NIF"));
    EXPECT_FALSE(ConjuntoClaves().Contiene(u"X"));
}

TEST(ClavesEnMemoria, ElFiltroNuncaOlvidaUnaClaveYCasiNuncaSeEquivoca)
{
    FiltroRepetidos filtro;
    int falsos = 0;
    for (int i = 0; i < 200000; ++i)
        falsos += filtro.Agrego(QStringLiteral("NIF%1").arg(i)) ? 1 : 0;
    EXPECT_EQ(falsos, 0);
    for (int i = 0; i < 200000; i += 997)
        EXPECT_TRUE(filtro.Agrego(QStringLiteral("NIF%1").arg(i)));
}

}  // namespace
