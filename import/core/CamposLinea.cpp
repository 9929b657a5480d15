/*
 * Cuts a line into views of its fixed-width fields and normalizes field text, copying only when it
 * must.
 */
#include "import/core/CamposLinea.h"

#include <algorithm>

namespace quelnor::importacion {

void CortoCampos(const Disenio& disenio, const QString& linea, Campos& campos)
{
    const qsizetype n = std::min<qsizetype>(kMaxCampos, qsizetype(disenio.campos.size()));
    const qsizetype largo = linea.size();
    for (qsizetype i = 0; i < n; ++i) {
        const CampoDisenio& c = disenio.campos[std::size_t(i)];
        // desde is 1-based. With both ends clamped, a 10-character line and a field from 8 of
        // length 5 give characters 8 to 10; a field from 12 gives an empty view.
        const qsizetype desde = std::min<qsizetype>(c.desde - 1, largo);
        const qsizetype cuantos = std::min<qsizetype>(c.longitud, largo - desde);
        campos[std::size_t(i)] = QString::fromRawData(linea.constData() + desde, cuantos);
    }
}

QStringView Recorto(QStringView texto)
{
    qsizetype i = 0;
    qsizetype fin = texto.size();
    while (i < fin && texto.at(i) == u' ')
        ++i;
    while (fin > i && texto.at(fin - 1) == u' ')
        --fin;
    return texto.mid(i, fin - i);
}

QStringView Mayusculas(QStringView texto, QString& copia)
{
    for (QChar c : texto) {
        // Any non-ASCII character forces the copy, since its capital form is not checked here.
        if ((c >= u'a' && c <= u'z') || c.unicode() > 0x7f) {
            copia = texto.toString().toUpper();
            return copia;
        }
    }
    return texto;
}

}  // namespace quelnor::importacion
