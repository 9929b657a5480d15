#include "lote/OrdenExportar.h"

#include "base/Rutinas.h"
#include "import/core/ExportacionPlanilla.h"
#include "periods/core/Cabeceras.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

namespace {

constexpr int kHecho = 0;
constexpr int kRechazado = 1;
constexpr int kFalla = 2;

}  // namespace

int OrdenExportar(ContextoEjecucion ctx, db::Bases& bases, const QString& periodo,
                  const QString& textoTipo, const QString& archivo, QTextStream& salida,
                  QTextStream& errores)
{
    if (periodo.size() != 6 || !EsNumerico(periodo)) {
        errores << QStringLiteral("El período \"%1\" no tiene la forma AAAAMM.").arg(periodo)
                << Qt::endl;
        return kFalla;
    }
    const auto tipo = importacion::TipoDeTexto(textoTipo);
    if (!tipo) {
        errores << QStringLiteral(
                       "El tipo \"%1\" debe ser 1 (sujetos), 2 (retribuciones) o 3 "
                       "(colocaciones).")
                       .arg(textoTipo)
                << Qt::endl;
        return kFalla;
    }
    if (archivo.trimmed().isEmpty()) {
        errores << QStringLiteral("Falta la ruta del archivo a producir.") << Qt::endl;
        return kFalla;
    }
    const QString ruta = QFileInfo(archivo).absoluteFilePath();
    try {
        const auto cabecera = periodos::LeoCabecera(bases.local, ctx.CuitContribuyente, periodo);
        if (!cabecera) {
            errores << QStringLiteral("No existe la declaración del período %1/%2.")
                           .arg(periodo.right(2), periodo.left(4))
                    << Qt::endl;
            return kRechazado;
        }
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return kFalla;
    }
    ctx.PeriodoActivo = periodo;
    const importacion::ResultadoExportacion r =
        importacion::ExportoPlanilla(bases.local, bases.tablas, ctx, *tipo, ruta);
    if (!r.exito) {
        errores << r.error << Qt::endl;
        return kFalla;
    }
    salida << QDir::toNativeSeparators(ruta) << Qt::endl;
    errores << QStringLiteral("Se exportaron %1 registros.").arg(r.registros) << Qt::endl;
    return kHecho;
}

}  // namespace quelnor::lote
