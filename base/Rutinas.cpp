/*
 * Implements the shared text, date and CUIT routines, with no state beyond the constant month
 * lists. FechaValida checks digits with EsNumerico, reads the year with leadingNumber and hands
 * February to AnioBisiesto. LimpioTexto maps every non-alphanumeric character through
 * ReemplazoCaracter. CuitValida runs the check-digit rule and asks the exception list only when
 * that rule fails.
 */
#include "base/Rutinas.h"

#include <QStringList>

namespace quelnor {

namespace {

// Leading digits of a text as a number, as the old numeric conversion read them; 0 when
// the text does not start with a digit.
qint64 leadingNumber(QStringView text)
{
    text = text.trimmed();
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Stops accumulating past 10^12, so further digits cannot overflow qint64; a longer run
        // keeps the value read so far.
        if (value > 1'000'000'000'000LL)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}  // namespace

QString FormatoAlfa(const QString& texto, int ancho)
{
    if (ancho <= 0)
        return {};
    if (texto.isEmpty())
        return QString(ancho, u' ');
    if (ancho >= texto.size())
        return texto + QString(ancho - texto.size(), u' ');
    return texto.left(ancho);
}

QString FormatoNumerico(const QString& texto, int ancho, const QString& relleno,
                        const QString& alineaDerecha)
{
    if (ancho <= 0)
        return {};
    if (texto.isEmpty())
        return QString(ancho, u' ');
    if (ancho < texto.size())
        return texto.left(ancho);
    const QChar fill = relleno.isEmpty() ? u' ' : relleno.front();
    const QString run(ancho - texto.size(), fill);
    bool ok = false;
    const double flag = alineaDerecha.trimmed().toDouble(&ok);
    // "1" parses to 1, so the fill goes on the left: "42" in width 5 with relleno "0" gives
    // "00042". With "0", "" or "x" the fill goes on the right, giving "42000".
    const bool right = !alineaDerecha.isEmpty() && ok && flag != 0;
    return right ? run + texto : texto + run;
}

QChar ReemplazoCaracter(QChar c)
{
    switch (c.unicode()) {
    case 0xC1: case 0xC4: case 0xC0: return u'A';
    case 0xC9: case 0xCB: case 0xC8: return u'E';
    case 0xCD: case 0xCF: case 0xCC: return u'I';
    case 0xD3: case 0xD6: case 0xD2: return u'O';
    case 0xDA: case 0xDC: case 0xD9: return u'U';
    case 0xE1: case 0xE4: case 0xE0: return u'a';
    case 0xE9: case 0xEB: case 0xE8: return u'e';
    case 0xED: case 0xEF: case 0xEC: return u'i';
    case 0xF3: case 0xF6: case 0xF2: return u'o';
    case 0xFA: case 0xFC: case 0xF9: return u'u';
    case 0xD1: case 0xA5: return u'N';
    case 0xF1: case 0xA4: return u'n';
    default: return u' ';
    }
}

QString LimpioTexto(const QString& texto)
{
    if (texto.isNull())
        return QStringLiteral(" ");
    QString result = texto;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Only ASCII digits and letters pass unchanged, so "Ñandú-1" becomes "Nandu 1".
        const bool plain = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                           (u >= u'a' && u <= u'z');
        if (!plain)
            c = ReemplazoCaracter(c);
    }
    return result;
}

QString FechaAAAAMMDD(const QString& fecha, bool barras)
{
    if (EstaVacio(fecha))
        return QStringLiteral("00000000");
    // Works by position only: "15/02/2014" with barras gives "2014"+"02"+"15" = "20140215";
    // without barras, "15022014" takes the month from position 2.
    return fecha.right(4) + fecha.mid(barras ? 3 : 2, 2) + fecha.left(2);
}

QString FechaDDMMAAAA(const QString& fecha, bool barras)
{
    const QString sep = barras ? QStringLiteral("/") : QString();
    return fecha.mid(6, 2) + sep + fecha.mid(4, 2) + sep + fecha.left(4);
}

bool FechaValida(const QString& fecha)
{
    if (fecha.trimmed().size() < 8)
        return false;
    // Day, month and year are digits: the comparisons below are of texts, and "0a" or "1 "
    // would fall between "01" and "31".
    if (!EsNumerico(fecha.left(8)))
        return false;
    const QString dia = fecha.left(2);
    const QString mes = fecha.mid(2, 2);
    const QString anio = fecha.mid(4);
    // Comparing texts is sound here because both sides are two digits. "00" is rejected here; the
    // upper bound comes from the month's last day below.
    if (dia < QStringLiteral("01"))
        return false;
    if (anio.size() < 4)
        return false;
    const qint64 year = leadingNumber(anio);
    if (year < 1850 || year > 2500)
        return false;
    QString ultimo;
    static const QStringList largos = {QStringLiteral("01"), QStringLiteral("03"),
                                       QStringLiteral("05"), QStringLiteral("07"),
                                       QStringLiteral("08"), QStringLiteral("10"),
                                       QStringLiteral("12")};
    static const QStringList cortos = {QStringLiteral("04"), QStringLiteral("06"),
                                       QStringLiteral("09"), QStringLiteral("11")};
    // An unknown month such as "00" or "13" returns false. February allows 29 only in leap years,
    // so "29022000" passes and "29021900" fails.
    if (largos.contains(mes))
        ultimo = QStringLiteral("31");
    else if (cortos.contains(mes))
        ultimo = QStringLiteral("30");
    else if (mes == QStringLiteral("02"))
        ultimo = AnioBisiesto(qint16(year)) ? QStringLiteral("29") : QStringLiteral("28");
    else
        return false;
    return dia <= ultimo;
}

bool AnioBisiesto(qint16 anio)
{
    return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
}

bool EstaVacio(const QString& texto)
{
    // An empty or null text has no character to fail the test, so it counts as empty.
    for (QChar c : texto) {
        if (c != u' ')
            return false;
    }
    return true;
}

bool EsNumerico(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool CuitDigitoValido(const QString& texto)
{
    const QString cuit = texto.left(11);
    // Texts shorter than 11 characters, texts with a non-digit, and texts starting with 0 or 1 are
    // rejected before the sum.
    if (cuit.size() < 11 || !EsNumerico(cuit) || cuit.front() < u'2')
        return false;
    static constexpr int weights[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    int sum = 0;
    // Each digit is weighted by its position. For 20000000001, 2*5 plus 1*1 gives 11, a multiple
    // of 11, so it is valid.
    for (int i = 0; i < 11; ++i)
        sum += weights[i] * (cuit.at(i).unicode() - u'0');
    return sum % 11 == 0;
}

bool CuitValida(const QString& texto, ExcepcionesCuit* excepciones)
{
    const QString cuit = texto.left(11);
    if (cuit.size() < 11 || !EsNumerico(cuit) || cuit.front() < u'2')
        return false;
    if (CuitDigitoValido(cuit))
        return true;
    // Only a well-formed CUIT whose check digit fails is looked up, as a number; a null list means
    // rejection.
    return excepciones && excepciones->Listada(cuit.toLongLong());
}

}  // namespace quelnor
