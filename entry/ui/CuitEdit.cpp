/*
 * Builds the CUIT control on CampoDigitos and decides whether a complete entry passes: CuitValida
 * with the exception lists, else their reading error or mensajeerr.
 */
#include "entry/ui/CuitEdit.h"

#include "base/Rutinas.h"
#include "db/Database.h"

namespace quelnor {

CuitEdit::CuitEdit(QWidget* parent)
    : CampoDigitos(11, {2, 10}, QChar(), QStringLiteral("CUIT Inválida"), parent)
{
}

void CuitEdit::setConseparador(bool mostrar)
{
    setSeparadorMostrado(mostrar ? QChar(u'-') : QChar());
}

std::optional<QString> CuitEdit::fallaCompleta(const QString& digitos)
{
    try {
        if (CuitValida(digitos, excepciones_))
            return std::nullopt;
    } catch (const db::DbError& e) {
        // A reading error of the exception lists becomes the message, as "text (code)".
        return e.message() + QStringLiteral(" (") + QString::number(e.code()) + u')';
    }
    return mensajeerr();
}

}  // namespace quelnor
