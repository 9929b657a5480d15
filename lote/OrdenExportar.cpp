/*
 * Runs the batch order exportar. Exporto opens the databases and validates the period, type and
 * file name. It then checks that the declaration's header exists and hands the active period to
 * importacion::ExportoPlanilla, which writes the spreadsheet. The absolute path of the written
 * file goes to `salida` and the record count to `errores`.
 */
#include "lote/OrdenExportar.h"

#include "import/core/ExportacionPlanilla.h"
#include "periods/core/Cabeceras.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

namespace {

int Exporto(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    if (!AbroBases(entorno, errores))
        return kFalla;
    const QString periodo = linea.valor("--periodo");
    const QString archivo = linea.valor("--archivo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    // The type comes back as an optional; no value means the text was rejected, and the run ends
    // with kFalla.
    const auto tipo = TipoValido(linea.valor("--tipo"), errores);
    if (!tipo)
        return kFalla;
    // A name made only of blanks counts as missing.
    if (archivo.trimmed().isEmpty()) {
        errores << QStringLiteral("Falta la ruta del archivo a producir.") << Qt::endl;
        return kFalla;
    }
    // Resolved against the current directory, so the path printed at the end is the full one.
    const QString ruta = QFileInfo(archivo).absoluteFilePath();
    db::Bases& bases = entorno.bases;
    ContextoEjecucion& ctx = entorno.contexto;
    try {
        const auto cabecera = periodos::LeoCabecera(bases.local, ctx.CuitContribuyente, periodo);
        // The header is read only to refuse a missing declaration, and this happens before the
        // context is changed.
        if (!cabecera) {
            errores << QStringLiteral("No existe la declaración del período %1/%2.")
                           .arg(periodo.right(2), periodo.left(4))
                    << Qt::endl;
            return kRechazado;
        }
    } catch (const db::DbError& e) {
        return FallaBase(e, errores);
    }
    // Set only after the header check, so a refused run leaves the context's period as it was.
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

}  // namespace

const OrdenLote& OrdenExportar()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("exportar"),
        .admite = {QStringLiteral("--periodo"), QStringLiteral("--tipo"),
                   QStringLiteral("--archivo")},
        .requiere = {QStringLiteral("--periodo"), QStringLiteral("--tipo"),
                     QStringLiteral("--archivo")},
        .descripcion = {QStringLiteral("Escribe en una planilla CSV (UTF-8, \";\", coma decimal) "
                                       "los sujetos, retribuciones o colocaciones de la "
                                       "declaración,"),
                        QStringLiteral("que importar --formato csv vuelve a leer.")},
        .iniciada = Exporto,
    };
    return orden;
}

}  // namespace quelnor::lote
