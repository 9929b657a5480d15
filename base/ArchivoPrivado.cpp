/*
 * Both overloads set owner-only read and write and pass on Qt's setPermissions result unchanged.
 */
#include "base/ArchivoPrivado.h"

#include <QFile>

namespace quelnor {

bool HagoPrivado(QFileDevice& archivo)
{
    return archivo.setPermissions(kSoloPropietario);
}

bool HagoPrivado(const QString& ruta)
{
    return QFile::setPermissions(ruta, kSoloPropietario);
}

}  // namespace quelnor
