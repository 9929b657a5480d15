/*
 * Derives the verification number from a SHA-256 digest of the four generation texts, hands out a
 * fresh NombreDigesto through the factory, and checks whether a returned number can begin a file
 * name.
 */
#include "generation/core/ComponenteNombre.h"

#include <QCryptographicHash>

namespace quelnor::generacion {

QString NombreDigesto::NroVerificador(const QString& cuit, const QString& periodoSecuencia,
                                      const QString& cantidad, const QString& hora)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString* texto : {&cuit, &periodoSecuencia, &cantidad, &hora}) {
        hash.addData(texto->toUtf8());
        // The separator after each text keeps boundaries apart, so "1" then "23" and "12" then "3"
        // hash differently.
        hash.addData(QByteArrayView("\x1f", 1));
    }
    const QByteArray digest = hash.result();
    quint64 valor = 0;
    for (int i = 0; i < 8; ++i)
        valor = (valor << 8) | quint8(digest.at(i));
    quint64 modulo = 1;
    for (int i = 0; i < kDigitos; ++i)
        modulo *= 10;
    // valor % 10^10 is padded with zeros to ten digits; a remainder of 42 gives "0000000042".
    return QStringLiteral("%1").arg(valor % modulo, kDigitos, 10, QLatin1Char('0'));
}

std::unique_ptr<ComponenteNombre> CreoComponenteNombre()
{
    return std::make_unique<NombreDigesto>();
}

bool EsNroVerificadorValido(const QString& nro)
{
    // "." and ".." are refused because they name directories rather than files.
    if (nro.isEmpty() || nro.size() > 200 || nro == u'.' || nro == QStringLiteral(".."))
        return false;
    for (QChar c : nro) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
        switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u'<':
        case u'>':
        case u':':
        case u'"':
        case u'|':
        case u'?':
        case u'*':
            return false;
        default:
            break;
        }
    }
    return true;
}

}  // namespace quelnor::generacion
