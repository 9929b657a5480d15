#include "lote/OrdenExportarPresentacion.h"

#include "generation/core/VersionesPresentadas.h"
#include "lote/ComandoLote.h"
#include "lote/OrdenDiferencias.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

int OrdenExportarPresentacion(const ContextoEjecucion& contexto, db::Bases& bases,
                              const QString& periodo, const QString& secuencia,
                              const QString& destino, QTextStream& salida, QTextStream& errores)
{
    if (!EsSecuenciaLote(secuencia)) {
        errores << QStringLiteral("La secuencia \"%1\" no tiene la forma NN (de 00 a 99).")
                       .arg(secuencia)
                << Qt::endl;
        return kFalla;
    }
    std::optional<generacion::VersionPresentada> v;
    try {
        v = generacion::VersionDe(bases.local, contexto.CuitContribuyente, periodo, secuencia);
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return kFalla;
    }
    if (!v) {
        errores << QStringLiteral(
                       "No hay una presentación registrada del período %1 con la "
                       "secuencia %2.")
                       .arg(periodo, secuencia)
                << Qt::endl;
        return kRechazado;
    }
    const generacion::ResultadoExportacion r = generacion::ExportoVersion(bases.local, *v, destino);
    if (!r.ok) {
        errores << r.error << Qt::endl;
        return kFalla;
    }
    salida << QDir::toNativeSeparators(QFileInfo(r.ruta).absoluteFilePath()) << Qt::endl;
    return kHecho;
}

}  // namespace quelnor::lote
