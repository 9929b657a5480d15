/*
 * Builds the date control on CampoDigitos, keeping the placeholder in step with the separator.
 */
#include "entry/ui/FechaEdit.h"

#include "base/Rutinas.h"

namespace quelnor {

FechaEdit::FechaEdit(QWidget* parent)
    : CampoDigitos(8, {2, 4}, QChar(u'/'), QStringLiteral("Fecha Inválida"), parent)
{
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
}

void FechaEdit::setSeparador(const QString& separador)
{
    // An empty text keeps "/"; a longer one uses only its first character.
    const QChar c = separador.isEmpty() ? QChar(u'/') : separador.at(0);
    setSeparadorMostrado(c);
    setPlaceholderText(QStringLiteral("dd%1mm%1aaaa").arg(c));
}

std::optional<QString> FechaEdit::fallaCompleta(const QString& digitos)
{
    // Accepts a complete entry only when FechaValida takes its eight digits.
    if (FechaValida(digitos))  // ddmmyyyy
        return std::nullopt;
    return mensajeerr();
}

}  // namespace quelnor
