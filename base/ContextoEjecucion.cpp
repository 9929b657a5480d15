#include "base/ContextoEjecucion.h"

namespace quelnor {

QString FormatoCuit(double cuit)
{
    // The number is truncated and zero-padded to 11 digits before slicing, so 20123456789 gives
    // "20-12345678-9".
    return FormatoCuit(QStringLiteral("%1").arg(qint64(cuit), 11, 10, QLatin1Char('0')));
}

QString FormatoCuit(const QString& digitos)
{
    return digitos.left(2) + u'-' + digitos.mid(2, 8) + u'-' + digitos.mid(10, 1);
}

QString FormatoPeriodo(const QString& periodo)
{
    return periodo.right(2) + u'/' + periodo.left(4);
}

}  // namespace quelnor
