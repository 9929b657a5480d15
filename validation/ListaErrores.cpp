#include "validation/ListaErrores.h"

namespace quelnor {

ListaErrores::ListaErrores(db::Database& local) : local_(local) {}

void ListaErrores::GraboError(double nroRegistro, const QString& mensaje)
{
    if (!inserto_.isValid()) {
        inserto_ = local_.prepare(
            QStringLiteral("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (?, ?)"));
    }
    inserto_.reset();
    inserto_.bind(1, nroRegistro);
    inserto_.bind(2, mensaje.size() > kLargoMensajeError ? mensaje.left(kLargoMensajeError)
                                                         : mensaje);
    inserto_.exec();
    // A finished statement left unreset would keep the table busy for a later DROP.
    inserto_.reset();
}

void ListaErrores::Limpio() { local_.exec(QStringLiteral("DELETE FROM TblErrores")); }

qint64 ListaErrores::Cantidad()
{
    return local_.scalar(QStringLiteral("SELECT count(*) FROM TblErrores")).toLongLong();
}

}  // namespace quelnor
