/*
 * Runs the batch order generar. Genero checks the option values, then opens and activates the
 * period's declaration in the shared Entorno. It hands generacion::GeneroDeclaracion a request
 * whose callbacks answer the placements question from a flag and, with --formulario, render the
 * F.4500 form through ImprimoFormulario. The paths of the files produced go to salida, and the
 * result's state becomes kHecho, kRechazado or kFalla. OrdenGenerar exposes Genero inside a
 * description built once.
 */
#include "lote/OrdenGenerar.h"

#include "generation/core/FlujoGeneracion.h"
#include "generation/core/TextosGeneracion.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/Formulario4500.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

namespace {

// A failure of the generation the program's rules decide (the system folder as destination,
// an amount the presentation file cannot carry), as opposed to one of the system.
bool EsRechazoGeneracion(const QString& error)
{
    // The system folder is matched by equality and the amount case by the substring " no cabe en
    // ". Genero treats any other text as a system failure, so rewording those messages where they
    // are produced changes the exit status.
    return error == generacion::kCarpetaSistema || error.contains(QStringLiteral(" no cabe en "));
}

// The records of one kind in the active declaration, for the summary form's counts.
qint64 CuentoRegistros(db::Database& local, const ContextoEjecucion& ctx, const char* tabla)
{
    // A table missing from the database counts as zero records instead of making the query fail.
    if (!local.hasTable(QString::fromLatin1(tabla)))
        return 0;
    // The table name is concatenated, while the CUIT and the period are bound to the declaration
    // filter. The period text goes as a number: "201402" is bound as 201402.0.
    const QVariant n =
        local.scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(tabla) +
                         QStringLiteral(" WHERE ") + ContextoEjecucion::FiltroDeclaracion(),
                     {ctx.CuitContribuyente, ctx.PeriodoActivo.toDouble()});
    return n.toLongLong();
}

// Renders the summary form F.4500 of the declaration just generated into the PDF file `pdf`,
// through the template in the program folder. false and *error on failure.
bool ImprimoFormulario(const ContextoEjecucion& ctx, db::Database& local, const QString& pdf,
                       const QString& archivoSoporte, QString* error)
{
    reportes::DatosFormulario4500 datos;
    try {
        // Only a declaration marked N, with movements, is counted. Any other value leaves the
        // counts as DatosFormulario4500 starts them.
        if (ctx.SinMovimientosActivo == QStringLiteral("N")) {
            datos.cantidades.sujetos = CuentoRegistros(local, ctx, "R2_Sujetos");
            datos.cantidades.retribuciones = CuentoRegistros(local, ctx, "R3_Retribuciones");
            // Outside a February after 2013 no placement is filed, whatever is stored.
            if (ctx.FebreroPosterior2013())
                datos.cantidades.colocaciones = CuentoRegistros(local, ctx, "R4_Colocaciones");
        }
    } catch (const db::DbError& e) {
        *error = e.message();
        // The database failure becomes the form's failure, reported through *error to the caller
        // of the callback.
        return false;
    }
    datos.archivoSoporte = archivoSoporte;
    return reportes::EstadoCorrecto(reportes::GuardoFormulario4500Pdf(ctx, datos, pdf, error));
}

int Genero(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    if (linea.tiene("--destino") && linea.valor("--destino").isEmpty()) {
        errores << QStringLiteral("Falta la carpeta de destino.") << Qt::endl;
        return kFalla;
    }
    if (linea.tiene("--formulario") && linea.valor("--formulario").isEmpty()) {
        errores << QStringLiteral("Falta la ruta del formulario a producir.") << Qt::endl;
        return kFalla;
    }
    // AbroDeclaracion may set estado to the status to exit with when it fails; otherwise kFalla
    // stands.
    int estado = kFalla;
    if (!AbroDeclaracion(entorno, periodo, errores, estado))
        return estado;

    ContextoEjecucion& ctx = entorno.contexto;
    db::Database& local = entorno.bases.local;
    // ImprimoFormulario reads the active period and movements flag from ctx, so the declaration is
    // activated before generating. On failure its message goes to errores and the order exits with
    // kFalla.
    if (const auto falla = generacion::ActivoDeclaracion(ctx, local, periodo)) {
        errores << *falla << Qt::endl;
        return kFalla;
    }

    const bool sinColocaciones = linea.tiene("--sin-colocaciones");
    generacion::PedidoGeneracion pedido;
    // errores and the flag are captured by reference. Respondo receives the question, flattened to
    // one line by EnUnaLinea, and answers it with the flag.
    pedido.continuoSinColocaciones = [&] {
        return Respondo(errores, EnUnaLinea(generacion::kPreguntaColocaciones), sinColocaciones);
    };
    pedido.destino = linea.valor("--destino");
    if (linea.tiene("--formulario")) {
        // A folder takes the form under the name that tells its declaration.
        QString pdf = linea.valor("--formulario");
        // A path that does not exist yet is not a folder, so it is used as the file name itself.
        // An existing folder out gives out/ plus NombreFormulario4500(ctx) plus ".pdf".
        if (QFileInfo(pdf).isDir())
            pdf = QDir(pdf).filePath(reportes::NombreFormulario4500(ctx) + QStringLiteral(".pdf"));
        // pdf is captured by value because that local ends with this block, while ctx and local
        // belong to entorno and outlive the generation. Without --formulario the callback stays
        // unset.
        pedido.formulario = [&ctx, &local, pdf](const QString& archivoSoporte, QString* error) {
            return ImprimoFormulario(ctx, local, pdf, archivoSoporte, error);
        };
    }
    const generacion::ResultadoGeneracion r = generacion::GeneroDeclaracion(ctx, local, pedido);

    // What was made stays made when a later step fails: its path is still told.
    if (!r.archivoPresentacion.isEmpty())
        salida << QDir::toNativeSeparators(r.archivoPresentacion) << u'\n';
    if (!r.archivoSoporte.isEmpty())
        salida << QDir::toNativeSeparators(r.archivoSoporte) << u'\n';
    // Flushed before the state is examined, so the paths are out before any message written to
    // errores.
    salida.flush();

    using Estado = generacion::ResultadoGeneracion::Estado;
    switch (r.estado) {
    case Estado::Generada:
        return kHecho;
    case Estado::Hallazgos:
        // Findings produce the generation's error title and a count line from ErroresListados; the
        // findings themselves are not written here.
        errores << generacion::kTituloErroresGeneracion << Qt::endl
                << ErroresListados(r.hallazgos.size()) << Qt::endl;
        return kRechazado;
    case Estado::Error:
        break;
    }
    // Estado::Error, and any state the switch does not list, ends here with its message kept on
    // one line.
    errores << EnUnaLinea(r.error) << Qt::endl;
    return EsRechazoGeneracion(r.error) ? kRechazado : kFalla;
}

}  // namespace

// Built on the first call and returned by reference, so every caller shares one description whose
// handler is Genero.
const OrdenLote& OrdenGenerar()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("generar"),
        .admite = {QStringLiteral("--periodo"), QStringLiteral("--destino"),
                   QStringLiteral("--formulario"), QStringLiteral("--sin-colocaciones")},
        .requiere = {QStringLiteral("--periodo")},
        .descripcion = {QStringLiteral("Controla la declaración del período (los hallazgos van a "
                                       "la lista de errores), genera el archivo de "
                                       "presentación,"),
                        QStringLiteral("la marca como generada y escribe la ruta completa del "
                                       "archivo en la salida.")},
        .notas = {QStringLiteral("--destino"), QStringLiteral("--formulario"),
                  QStringLiteral("--sin-colocaciones")},
        .propias = {{QStringLiteral("--formulario"), QStringLiteral("ARCHIVO.pdf|CARPETA"),
                     QStringLiteral("produce el formulario F.4500 de la presentación en ese "
                                    "archivo PDF; en una carpeta, con el nombre "
                                    "F4500-CUIT-AAAAMM-SS.pdf.")},
                    {QStringLiteral("--sin-colocaciones"), QString(),
                     QStringLiteral("responde Sí a la pregunta de continuar sin colocaciones en "
                                    "un febrero (sin ella, No).")}},
        .iniciada = Genero,
    };
    return orden;
}

}  // namespace quelnor::lote
