#pragma once

// The fields of one import line and the values they stand for. A line is cut by the layout
// into views of its own characters (no copies), and a field of digits or of an amount is read
// without building any text: the checks (on the calling thread) and the staging (on the
// writer's thread) both cut every line, each into its own Campos.
//
// Ownership: the cut fields are views of the line, valid while the line is and unchanged.
// Error contract: nothing here throws.

#include "import/core/DisenioImportacion.h"

#include <QString>
#include <QStringView>

#include <array>
#include <bitset>

namespace quelnor::importacion {

// The most fields a record type has (subjects).
inline constexpr qsizetype kMaxCampos = 17;
using Campos = std::array<QString, kMaxCampos>;
// A set of a line's fields, by their index in Campos.
using MarcaCampos = std::bitset<kMaxCampos>;

// Cuts the line's fields by the layout into `campos`; a field the line is too short for is
// cut short or empty.
void CortoCampos(const Disenio& disenio, const QString& linea, Campos& campos);

// The text without its leading and trailing blanks (only blanks remain after cleaning).
QStringView Recorto(QStringView texto);

// The text in capitals. Most fields already are: those are used as they are, and only the
// others are copied (into `copia`).
QStringView Mayusculas(QStringView texto, QString& copia);

// The value of a field of digits; a blank field is 0 (a numeric column never stores text).
inline double Numero(QStringView texto)
{
    double valor = 0;
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            valor = valor * 10 + (c.unicode() - u'0');
    }
    return valor;
}

// Amounts come in hundredths without separator: "000000000012345" is 123.45.
inline double Centavos(QStringView texto)
{
    return Numero(texto) / 100.0;
}

}  // namespace quelnor::importacion
