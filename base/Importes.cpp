/*
 * Formats and reads amounts by working on decimal digit strings: doubles, hundredths and whole
 * numbers are turned into DigitosImporte and all pass through EscriboImporte, which rounds, signs
 * and groups them; LeoImporte reads typed text into the same digits, and ValorImporte turns those
 * back into a double through EscriboImporte.
 */
#include "base/Importes.h"

#include <algorithm>
#include <cmath>

namespace quelnor {

namespace {

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

QString agrupo(QString digitos)
{
    // A dot goes every three digits from the right, and the loop stops before index 0, so no dot
    // leads: "1234567" becomes "1.234.567".
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, QChar(kSeparadorMiles));
    return digitos;
}

}  // namespace

QString EscriboImporte(DigitosImporte d, int decimales)
{
    decimales = std::max(0, decimales);
    bool subir = false;
    if (d.decimales.size() > decimales) {
        // Only the first dropped digit decides, on the magnitude alone, so the sign makes it half
        // away from zero.
        subir = d.decimales[decimales] >= u'5';
        d.decimales.truncate(decimales);
    }
    d.decimales = d.decimales.leftJustified(decimales, u'0');
    QString digitos = d.enteros + d.decimales;
    // The carry runs over integer and decimal digits together: "9" and "995" to 2 decimals gives
    // "999", which becomes "1000", so the result is "10,00".
    if (subir) {
        qsizetype i = digitos.size() - 1;
        for (; i >= 0; --i) {
            if (digitos[i] == u'9') {
                digitos[i] = u'0';
            } else {
                digitos[i] = QChar(digitos[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digitos.prepend(u'1');
    }
    QString entera = digitos.left(digitos.size() - decimales);
    const QString fraccion = digitos.right(decimales);
    // Leading zeros are stripped from the integer part only, keeping at least one digit, because
    // enteros may arrive with them.
    while (entera.size() > 1 && entera[0] == u'0')
        entera.remove(0, 1);
    if (entera.isEmpty())
        entera = QStringLiteral("0");
    // A value that rounds to all zeros loses its sign: -0,004 shows "0,00", not "-0,00".
    const bool cero = std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c == u'0'; });
    QString r = (d.negativo && !cero) ? QStringLiteral("-") : QString();
    r += agrupo(entera);
    if (decimales > 0)
        r += QChar(kSeparadorDecimal) + fraccion;
    return r;
}

QString FormatoImporte(double valor, int decimales)
{
    if (!std::isfinite(valor))
        valor = 0;
    // Nine decimals written by the library keep the value's decimal digits; the rounding to
    // `decimales` is then done on those digits.
    const QString escrito = QString::number(valor, 'f', 9);
    DigitosImporte d;
    qsizetype i = 0;
    if (escrito.startsWith(u'-')) {
        d.negativo = true;
        i = 1;
    }
    const qsizetype punto = escrito.indexOf(u'.');
    d.enteros = escrito.mid(i, punto < 0 ? -1 : punto - i);
    if (punto >= 0)
        d.decimales = escrito.mid(punto + 1);
    return EscriboImporte(d, decimales);
}

QString FormatoCentavos(qint64 centavos)
{
    DigitosImporte d;
    d.negativo = centavos < 0;
    // Negated in unsigned arithmetic, so the smallest qint64 also yields its magnitude without
    // overflow.
    const quint64 absoluto = d.negativo ? 0 - quint64(centavos) : quint64(centavos);
    d.enteros = QString::number(absoluto / 100);
    d.decimales = QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
    return EscriboImporte(d, 2);
}

QString FormatoEntero(qint64 numero)
{
    DigitosImporte d;
    d.negativo = numero < 0;
    d.enteros = QString::number(d.negativo ? 0 - quint64(numero) : quint64(numero));
    return EscriboImporte(d, 0);
}

std::optional<DigitosImporte> LeoImporte(const QString& texto)
{
    const QString t = texto.trimmed();
    DigitosImporte d;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        d.negativo = t[i] == u'-';
        ++i;
    }
    // The decimal mark: the comma; without one, a last dot followed by at most two digits.
    qsizetype marca = t.indexOf(QChar(kSeparadorDecimal), i);
    if (marca < 0) {
        const qsizetype punto = t.lastIndexOf(QChar(kSeparadorMiles));
        if (punto >= i && t.size() - punto - 1 <= 2)
            marca = punto;
    }
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (esDigito(c))
            (marca >= 0 && i > marca ? d.decimales : d.enteros).append(c);
        else if (i == marca)
            continue;
        else if (c == QChar(kSeparadorMiles) && (marca < 0 || i < marca))
            continue;
        else
            return std::nullopt;
    }
    if (d.enteros.isEmpty() && d.decimales.isEmpty())
        return std::nullopt;
    return d;
}

double ValorImporte(const DigitosImporte& d)
{
    QString t = EscriboImporte(d, 2);
    t.remove(QChar(kSeparadorMiles)).replace(QChar(kSeparadorDecimal), u'.');
    return t.toDouble();
}

}  // namespace quelnor
