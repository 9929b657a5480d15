/*
 * This is the `verificar` order, which runs on the program folder alone, before any start
 * sequence. Verifico reads the password, checks that the file exists and tries to take the
 * exclusive use. It then runs VerificoBaseLocal at the quick or the complete depth and maps the
 * verdict to the exit status. The static row registers Verifico through enCarpeta.
 */
#include "lote/OrdenVerificar.h"

#include "db/Apertura.h"
#include "db/BloqueoExclusivo.h"
#include "db/CierreLimpio.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

namespace {

int Verifico(const Linea& linea, const QString& carpetaPrograma, QTextStream& salida,
             QTextStream& errores)
{
    const bool completa = linea.tiene("--completo");
    // The password is read before the file is looked at, so a missing password gives kFalla even
    // when the file exists.
    const std::optional<QString> clave = LeoClave(carpetaPrograma, errores);
    if (!clave)
        return kFalla;
    const QString ruta = db::RutaLocal(carpetaPrograma);
    if (!QFileInfo(ruta).isFile()) {
        errores << QStringLiteral("No se encuentra la base de datos %1.")
                       .arg(QDir::toNativeSeparators(ruta))
                << Qt::endl;
        return kFalla;
    }
    db::BloqueoExclusivo bloqueo;
    // Only EnUso refuses. Any other result of tomar lets the check go on, so a file whose
    // exclusive use could not be taken is still read; tomado() tells later whether it is held.
    if (bloqueo.tomar(ruta) == db::BloqueoExclusivo::Resultado::EnUso) {
        errores << db::kMensajeEnUso << Qt::endl;
        return kFalla;
    }

    // --completo selects the thorough check (every index against its table); without it the quick
    // one runs.
    const db::ResultadoVerificacion r = db::VerificoBaseLocal(
        ruta, *clave, {}, completa ? db::Verificacion::Completa : db::Verificacion::Rapida);
    using Estado = db::ResultadoVerificacion::Estado;
    switch (r.estado) {
    case Estado::Sana:
        // The file is marked cleanly closed only when the exclusive use is held, so no other run
        // could have written while it was read; the mark spares the next start a whole read.
        if (bloqueo.tomado())
            db::MarcoCierreLimpio(ruta);
        salida << r.mensaje << Qt::endl;
        return kHecho;
    // A damaged file is a refusal (1), with its message on `errores` rather than `salida`.
    case Estado::Daniada:
        errores << r.mensaje << Qt::endl;
        return kRechazado;
    case Estado::Falla:
    // Falla and Cancelada, like any state not listed, end at the common kFalla after the switch.
    case Estado::Cancelada:
        break;
    }
    errores << r.mensaje << Qt::endl;
    return kFalla;
}

}  // namespace

const OrdenLote& OrdenVerificar()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("verificar"),
        .admite = {QStringLiteral("--completo")},
        .descripcion = {QStringLiteral("Verifica todas las páginas de la base de datos del "
                                       "programa (Quelnor.MDB), como el menú «Verificar base de "
                                       "datos», sin modificarla"),
                        QStringLiteral("(si la última tarea quedó interrumpida, antes deshace sus "
                                       "cambios a medio hacer, como al iniciar);"),
                        QStringLiteral("estado de salida 0 si está en buen estado, 1 si está "
                                       "dañada, 2 si no se pudo verificar.")},
        .notas = {QStringLiteral("--completo")},
        .propias = {{QStringLiteral("--completo"), QString(),
                     QStringLiteral("también verifica que cada índice tenga exactamente las filas "
                                    "de su tabla (más lento).")}},
        // The check runs before the start sequence, which refuses a damaged file.
        .enCarpeta = Verifico,
    };
    return orden;
}

}  // namespace quelnor::lote
