#include "lote/OrdenVerificar.h"

#include "db/Apertura.h"
#include "db/BloqueoExclusivo.h"
#include "db/CierreLimpio.h"
#include "db/Configuracion.h"
#include "lote/ComandoLote.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

int OrdenVerificar(const QString& carpetaPrograma, bool completa, QTextStream& salida,
                   QTextStream& errores)
{
    QString error;
    const std::optional<QString> clave = db::LeoClaveBaseDatos(carpetaPrograma, &error);
    if (!clave) {
        errores << error << Qt::endl;
        return kFalla;
    }
    const QString ruta = db::RutaLocal(carpetaPrograma);
    if (!QFileInfo(ruta).isFile()) {
        errores << QStringLiteral("No se encuentra la base de datos %1.")
                       .arg(QDir::toNativeSeparators(ruta))
                << Qt::endl;
        return kFalla;
    }
    db::BloqueoExclusivo bloqueo;
    if (bloqueo.tomar(ruta) == db::BloqueoExclusivo::Resultado::EnUso) {
        errores << db::kMensajeEnUso << Qt::endl;
        return kFalla;
    }

    const db::ResultadoVerificacion r = db::VerificoBaseLocal(
        ruta, *clave, {}, completa ? db::Verificacion::Completa : db::Verificacion::Rapida);
    using Estado = db::ResultadoVerificacion::Estado;
    switch (r.estado) {
    case Estado::Sana:
        if (bloqueo.tomado())
            db::MarcoCierreLimpio(ruta);
        salida << r.mensaje << Qt::endl;
        return kHecho;
    case Estado::Daniada:
        errores << r.mensaje << Qt::endl;
        return kRechazado;
    case Estado::Falla:
    case Estado::Cancelada:
        break;
    }
    errores << r.mensaje << Qt::endl;
    return kFalla;
}

}  // namespace quelnor::lote
