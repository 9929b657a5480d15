#include "tools/LectorTsv.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace quelnor::tools {

namespace {

// Joins the expected names with comma and space for the header message, e.g. columns a and b give
// "a, b".
QString nombresColumnas(const std::vector<ColumnaTsv>& columnas) {
    QStringList nombres;
    for (const ColumnaTsv& c : columnas)
        nombres << c.nombre;
    return nombres.join(QStringLiteral(", "));
}

// True for any UTF-16 unit below 0x20 or equal to 0x7f. A CR inside a field is caught here, while
// a tab never arrives because fields are split on it.
bool tieneControl(const QString& texto) {
    for (const QChar ch : texto) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return true;
    }
    return false;
}

// The encoder alone is not enough: it maps some characters it cannot hold to look-alikes
// (İ to I) without reporting an error. A text fits when it comes back unchanged.
bool cabeEnWindows1252(const QString& texto) {
    QStringEncoder encoder("windows-1252");
    QStringDecoder decoder("windows-1252");
    const QByteArray bytes = encoder.encode(texto);
    const QString vuelta = decoder.decode(bytes);
    return !encoder.hasError() && !decoder.hasError() && vuelta == texto;
}

// Checks one field and converts it to the column's kind. Returns the reason for refusing
// it, or an empty text when it is good.
QString convierto(const ColumnaTsv& columna, const QString& campo, QVariant* valor) {
    // Whole-field patterns: an optional minus, then digits, with no plus sign, blanks or exponent.
    // Doble needs digits on both sides of the point, so "1." and ".5" are refused. They are
    // static, so each is compiled once.
    static const QRegularExpression entero(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    static const QRegularExpression doble(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")));

    // These text checks run first for every kind, so a number field holding an apostrophe reports
    // the apostrophe, not the number.
    if (tieneControl(campo))
        return QStringLiteral("la columna %1 contiene un carácter de control").arg(columna.nombre);
    if (campo.contains(QLatin1Char('\'')))
        return QStringLiteral("la columna %1 contiene un apóstrofo").arg(columna.nombre);
    if (!cabeEnWindows1252(campo)) {
        return QStringLiteral("la columna %1 contiene caracteres que no existen en Windows-1252")
            .arg(columna.nombre);
    }
    switch (columna.tipo) {
        case ColumnaTsv::Tipo::Texto:
            // Size counts UTF-16 units. After the Windows-1252 round trip every accepted character
            // is a single unit, so this is the character count.
            if (columna.largoMaximo > 0 && campo.size() > columna.largoMaximo) {
                return QStringLiteral("la columna %1 tiene %2 caracteres y admite %3")
                    .arg(columna.nombre)
                    .arg(campo.size())
                    .arg(columna.largoMaximo);
            }
            // The empty and blank checks apply only to a Texto key. A numeric key skips them here
            // but still goes through the uniqueness check in LeoTsv.
            if (columna.clave && campo.isEmpty())
                return QStringLiteral("la columna %1 está vacía").arg(columna.nombre);
            // A key " ab" trims to "ab", which differs, so it is refused.
            if (columna.clave && campo.trimmed() != campo) {
                return QStringLiteral("el código «%1» tiene blancos al principio o al final")
                    .arg(campo);
            }
            *valor = campo;
            return {};
        case ColumnaTsv::Tipo::Entero:
            if (!entero.match(campo).hasMatch()) {
                return QStringLiteral("la columna %1 debe ser un número entero y es «%2»")
                    .arg(columna.nombre, campo);
            }
            *valor = campo.toLongLong();
            return {};
        case ColumnaTsv::Tipo::Doble:
            if (!doble.match(campo).hasMatch()) {
                return QStringLiteral("la columna %1 debe ser un número y es «%2»")
                    .arg(columna.nombre, campo);
            }
            *valor = campo.toDouble();
            return {};
    }
    // Reached only for a kind outside the three cases; the slot is left untouched.
    return {};
}

}  // namespace

bool LeoTsv(const QString& ruta, const std::vector<ColumnaTsv>& columnas,
            std::vector<FilaTsv>* filas, QString* error) {
    const QString nombre = QDir::toNativeSeparators(ruta);
    // Every refusal passes through falla, so the message carries the native-form path and the
    // 1-based line. A null error still returns false.
    auto falla = [&](int linea, const QString& motivo) {
        if (error)
            *error = QStringLiteral("%1, línea %2: %3.").arg(nombre).arg(linea).arg(motivo);
        return false;
    };

    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer %1: %2.").arg(nombre, archivo.errorString());
        return false;
    }
    // The whole file is read at once and split on LF bytes, so a CR is left at the end of a CR LF
    // line for the check below.
    QList<QByteArray> lineas = archivo.readAll().split('\n');
    if (lineas.size() > 1 && lineas.last().isEmpty())
        lineas.removeLast();  // the LF that ends the last line

    // Index of the key column; if several columns are marked, the last one is used.
    int clave = -1;
    for (size_t i = 0; i < columnas.size(); ++i) {
        if (columnas[i].clave)
            clave = int(i);
    }
    QHash<QString, int> lineaDeClave;  // normalised key -> line where it first appeared

    filas->clear();
    for (int n = 0; n < lineas.size(); ++n) {
        const int linea = n + 1;
        const QByteArray& bytes = lineas[n];
        // Checked before emptiness, so a line holding only CR reports the CR LF ending.
        if (bytes.endsWith('\r'))
            return falla(linea,
                         QStringLiteral("termina en CR LF; las líneas deben terminar sólo en LF"));
        if (bytes.isEmpty()) {
            return falla(linea, linea == 1 ? QStringLiteral("el archivo está vacío")
                                           : QStringLiteral("la línea está vacía"));
        }
        // A fresh decoder per line keeps an error from one line out of the next.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString texto = decoder.decode(bytes);
        if (decoder.hasError())
            return falla(linea, QStringLiteral("no es texto UTF-8 válido"));
        const QStringList campos = texto.split(QLatin1Char('\t'));

        // The header must match in count, order and exact spelling, letter case included.
        if (linea == 1) {
            bool igual = campos.size() == qsizetype(columnas.size());
            for (qsizetype c = 0; igual && c < campos.size(); ++c)
                igual = campos[c] == columnas[size_t(c)].nombre;
            if (!igual) {
                return falla(linea, QStringLiteral("la primera línea debe nombrar las columnas %1, "
                                                   "separadas por tabuladores")
                                        .arg(nombresColumnas(columnas)));
            }
            continue;
        }
        // A trailing tab adds an empty field, so "a\tb\t" counts three columns.
        if (campos.size() != qsizetype(columnas.size())) {
            return falla(linea, QStringLiteral("tiene %1 columnas y se esperaban %2")
                                    .arg(campos.size())
                                    .arg(columnas.size()));
        }
        FilaTsv fila;
        fila.linea = linea;
        // Sized first, so convierto writes each value straight into its slot.
        fila.valores.resize(columnas.size());
        for (size_t c = 0; c < columnas.size(); ++c) {
            const QString motivo = convierto(columnas[c], campos[qsizetype(c)], &fila.valores[c]);
            if (!motivo.isEmpty())
                return falla(linea, motivo);
        }
        if (clave >= 0) {
            const QString codigo = fila.valores[size_t(clave)].toString();
            const QString normal = codigo.toUpper();
            const auto previa = lineaDeClave.constFind(normal);
            if (previa != lineaDeClave.constEnd()) {
                return falla(linea, QStringLiteral("el código «%1» ya figura en la línea %2")
                                        .arg(codigo)
                                        .arg(previa.value()));
            }
            lineaDeClave.insert(normal, linea);
        }
        filas->push_back(std::move(fila));
    }
    return true;
}

}  // namespace quelnor::tools
