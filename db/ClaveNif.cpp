/*
 * Builds a NIF's comparison key by trimming blanks at both ends and putting each character in
 * capitals one for one. AgregoClaveNif does the work, ClaveNif wraps it, and ClaveNifUtf8 takes
 * the same rule over raw UTF-8 bytes. The Sql forms build the matching expressions.
 */
#include "db/ClaveNif.h"

namespace quelnor::db {

void AgregoClaveNif(QString& destino, QStringView nif)
{
    qsizetype inicio = 0;
    qsizetype fin = nif.size();
    while (inicio < fin && nif.at(inicio) == u' ')
        ++inicio;
    // The bound `fin > inicio` makes an all-blank NIF give an empty key: "   " appends nothing.
    while (fin > inicio && nif.at(fin - 1) == u' ')
        --fin;
    destino.reserve(destino.size() + fin - inicio);
    for (qsizetype i = inicio; i < fin; ++i)
        destino += nif.at(i).toUpper();
}

QString ClaveNif(QStringView nif)
{
    QString clave;
    AgregoClaveNif(clave, nif);
    return clave;
}

void ClaveNifUtf8(std::string_view nif, std::string& destino)
{
    // The blank is one byte in UTF-8 and no byte of another character: the ends are trimmed
    // on the bytes.
    while (!nif.empty() && nif.front() == ' ')
        nif.remove_prefix(1);
    while (!nif.empty() && nif.back() == ' ')
        nif.remove_suffix(1);
    bool ascii = true;
    for (const char c : nif)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // For pure ASCII, capitalising a-z byte by byte matches QChar::toUpper, so no conversion is
    // needed.
    if (ascii) {
        destino.assign(nif);
        for (char& c : destino) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        return;
    }
    // Non-ASCII text goes through ClaveNif so both forms agree.
    const QByteArray u = ClaveNif(QString::fromUtf8(nif.data(), qsizetype(nif.size()))).toUtf8();
    destino.assign(u.constData(), std::size_t(u.size()));
}

QString ClaveNifSql(QStringView expresion)
{
    // mayusculas() exists only on connections opened by this program.
    return QStringLiteral("mayusculas(trim(%1))").arg(expresion);
}

QString OrdenNifSql(QStringView expresion)
{
    return QStringLiteral("upper(trim(%1))").arg(expresion);
}

}  // namespace quelnor::db
