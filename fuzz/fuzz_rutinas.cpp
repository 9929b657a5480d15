// The text, number, date and Windows-1252 routines of app/core on arbitrary input, checked
// against the properties their headers promise (not only "no crash"):
//
//   FormatoAlfa, FormatoNumerico  exactly the width asked, the text kept or cut, the fill
//   LimpioTexto, ReemplazoCaracter same length, only ASCII letters, digits and blanks, letters
//                                 and digits kept
//   EstaVacio, EsNumerico         their definitions
//   Fecha*                        FechaValida agrees with the calendar (QDate) on every
//                                 ddmmyyyy text; the two notations convert back and forth
//   CuitDigitoValido, CuitValida  at most one check digit passes; the lists are asked only
//                                 when it fails
//   Windows-1252                  one byte per character; every byte decodes to one character
//                                 and encodes back to itself; what the code page carries
//                                 round-trips, anything else becomes the replacement byte
//
// Input: byte 0 the width (signed), byte 1 the options, byte 2 the fill and replacement
// byte, the rest the text, read three ways: as Windows-1252, as UTF-8 and as raw UTF-16
// (lone surrogates included).

#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "fuzz/Propiedad.h"

#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace quelnor;

namespace {

bool Plano(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool Digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool SoloBlancos(const QString& t)
{
    for (QChar c : t) {
        if (c != u' ')
            return false;
    }
    return true;
}

void Reviso(const QString& t, int ancho, std::uint8_t opciones, char byte)
{
    // FormatoAlfa: the width asked; the text kept (and blank-filled) or cut.
    {
        const QString r = FormatoAlfa(t, ancho);
        EXIJO(r.size() == std::max(ancho, 0));
        if (ancho > 0) {
            if (ancho >= t.size()) {
                EXIJO(r.left(t.size()) == t);
                EXIJO(SoloBlancos(r.mid(t.size())));
            } else {
                EXIJO(r == t.left(ancho));
            }
        }
    }

    // FormatoNumerico: the width asked; a text that fits is kept on the side asked.
    {
        const QString relleno =
            (opciones & 1) ? QString(QChar(char16_t(std::uint8_t(byte)))) : QString();
        QString alinea;
        switch ((opciones >> 1) & 3) {
        case 0:
            alinea = QStringLiteral("1");
            break;
        case 1:
            alinea = QStringLiteral("0");
            break;
        case 2:
            alinea = QString();
            break;
        default:
            alinea = t;
            break;  // any text: only a non-zero number aligns right
        }
        const QString r = FormatoNumerico(t, ancho, relleno, alinea);
        EXIJO(r.size() == std::max(ancho, 0));
        if (ancho > 0 && !t.isEmpty()) {
            if (ancho < t.size()) {
                EXIJO(r == t.left(ancho));
            } else {
                const QChar fill = relleno.isEmpty() ? QChar(u' ') : relleno.front();
                const QString run(ancho - t.size(), fill);
                EXIJO(r == t + run || r == run + t);
                if (alinea.isEmpty() || alinea == QStringLiteral("0"))
                    EXIJO(r == t + run);
                if (alinea == QStringLiteral("1"))
                    EXIJO(r == run + t);
            }
        }
    }

    // LimpioTexto and ReemplazoCaracter.
    {
        const QString r = LimpioTexto(t);
        if (t.isNull()) {
            EXIJO(r == QStringLiteral(" "));
        } else {
            EXIJO(r.size() == t.size());
            for (qsizetype i = 0; i < r.size(); ++i) {
                EXIJO(Plano(r.at(i)) || r.at(i) == u' ');
                if (Plano(t.at(i)))
                    EXIJO(r.at(i) == t.at(i));
                else
                    EXIJO(r.at(i) == ReemplazoCaracter(t.at(i)));
            }
            EXIJO(LimpioTexto(r) == r);
        }
        for (QChar c : t) {
            const QChar e = ReemplazoCaracter(c);
            EXIJO(Plano(e) || e == u' ');
        }
    }

    // EstaVacio and EsNumerico.
    {
        EXIJO(EstaVacio(t) == SoloBlancos(t));
        bool digitos = !t.isEmpty();
        for (QChar c : t)
            digitos = digitos && Digito(c);
        EXIJO(EsNumerico(t) == digitos);
        if (EsNumerico(t))
            EXIJO(!EstaVacio(t) && LimpioTexto(t) == t);
    }

    // Dates. FechaValida on a text of 8 characters is the calendar's answer.
    if (t.size() >= 8) {
        const QString d = t.left(8);
        bool digitos = true;
        for (QChar c : d)
            digitos = digitos && Digito(c);
        const int dia = digitos ? d.left(2).toInt() : 0;
        const int mes = digitos ? d.mid(2, 2).toInt() : 0;
        const int anio = digitos ? d.mid(4, 4).toInt() : 0;
        const bool calendario =
            digitos && anio >= 1850 && anio <= 2500 && QDate(anio, mes, dia).isValid();
        EXIJO(FechaValida(d) == calendario);

        // ddmmyyyy -> yyyymmdd -> ddmmyyyy gives the text back.
        const QString aaaammdd = FechaAAAAMMDD(d, false);
        if (EstaVacio(d)) {
            EXIJO(aaaammdd == QStringLiteral("00000000"));
        } else {
            EXIJO(aaaammdd.size() == 8);
            EXIJO(FechaDDMMAAAA(aaaammdd, false) == d);
            // The stored form read as yyyymmdd is the same day.
            if (calendario)
                EXIJO(FechaValida(FechaDDMMAAAA(aaaammdd, false)));
        }
        // yyyymmdd -> dd/mm/yyyy -> yyyymmdd gives the text back.
        const QString barras = FechaDDMMAAAA(d, true);
        EXIJO(barras.size() == 10 && barras.at(2) == u'/' && barras.at(5) == u'/');
        if (!EstaVacio(barras))
            EXIJO(FechaAAAAMMDD(barras, true) == d);
    }
    if (t.size() >= 4) {
        bool digitos = true;
        for (QChar c : t.left(4))
            digitos = digitos && Digito(c);
        if (digitos) {
            const int anio = t.left(4).toInt();
            if (anio > 0)
                EXIJO(AnioBisiesto(qint16(anio)) == QDate::isLeapYear(anio));
        }
    }

    // CUIT: at most one check digit passes for a given first ten digits; the lists are
    // consulted only when it fails, and then decide.
    {
        struct Lista : ExcepcionesCuit {
            bool respuesta = false;
            int preguntas = 0;
            bool Listada(qint64) override
            {
                ++preguntas;
                return respuesta;
            }
        };
        const bool valido = CuitDigitoValido(t);
        Lista no;
        EXIJO(CuitValida(t, nullptr) == valido);
        EXIJO(CuitValida(t, &no) == valido);
        EXIJO(valido || no.preguntas <= 1);
        if (valido)
            EXIJO(no.preguntas == 0);
        Lista si;
        si.respuesta = true;
        const bool forma = t.size() >= 11 && EsNumerico(t.left(11)) && t.at(0) >= u'2';
        EXIJO(CuitValida(t, &si) == forma);
        if (valido)
            EXIJO(forma);
        if (forma) {
            int pasan = 0;
            for (char16_t c = u'0'; c <= u'9'; ++c) {
                QString otro = t.left(11);
                otro[10] = QChar(c);
                pasan += CuitDigitoValido(otro) ? 1 : 0;
            }
            EXIJO(pasan <= 1);
        }
    }

    // Windows-1252 from text: one byte per character (a pair of surrogates is one
    // character); what the code page carries comes back, anything else is the replacement.
    {
        const QByteArray bytes = AWindows1252(t, byte);
        qsizetype j = 0;
        bool representable = true;
        for (qsizetype i = 0; i < t.size(); ++i, ++j) {
            EXIJO(j < bytes.size());
            const QChar c = t.at(i);
            if (c.isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate()) {
                ++i;
                EXIJO(bytes.at(j) == byte);
                representable = false;
                continue;
            }
            const QString uno(c);
            if (RepresentableEnWindows1252(uno)) {
                EXIJO(DesdeWindows1252(bytes.mid(j, 1)) == uno);
            } else {
                EXIJO(bytes.at(j) == byte);
                representable = false;
            }
        }
        EXIJO(j == bytes.size());
        EXIJO(RepresentableEnWindows1252(t) == representable);
        if (representable)
            EXIJO(DesdeWindows1252(bytes) == t);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int ancho = int(std::int8_t(data[0]));
    const std::uint8_t opciones = data[1];
    const char byte = char(data[2]);
    const QByteArray resto(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));

    // Windows-1252 from bytes: one character per byte, all of them carried, and back.
    const QString desde = DesdeWindows1252(resto);
    EXIJO(desde.size() == resto.size());
    EXIJO(RepresentableEnWindows1252(desde));
    EXIJO(AWindows1252(desde, byte) == resto);

    Reviso(desde, ancho, opciones, byte);
    Reviso(QString::fromUtf8(resto), ancho, opciones, byte);
    Reviso(QString(reinterpret_cast<const QChar*>(resto.constData()), resto.size() / 2), ancho,
           opciones, byte);
    if (opciones & 0x80)
        Reviso(QString(), ancho, opciones, byte);  // the absent text
    return 0;
}
