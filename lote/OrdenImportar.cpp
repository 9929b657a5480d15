/*
 * Runs the batch order importar. Importo validates the period, type, path, format and orphan flag
 * before touching any database. It then opens the declaration, copies its header into ctx and
 * refuses declarations without movements or out-of-season placements. Next it loads the record
 * design and calls importacion::Importo with callbacks that answer the questions from flags.
 * Finally it maps the import's Estado to kHecho, kRechazado or kFalla. OrdenImportar returns the
 * description built once.
 */
#include "lote/OrdenImportar.h"

#include "import/core/Importacion.h"
#include "periods/core/Cabeceras.h"

namespace quelnor::lote {

namespace {

int Importo(const Linea& linea, Entorno& entorno, QTextStream&, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    // TipoValido writes its own message and returns an empty optional for a wrong --tipo.
    const auto tipo = TipoValido(linea.valor("--tipo"), errores);
    if (!tipo)
        return kFalla;
    const QString ruta = linea.valor("--archivo");
    // Only an empty path is caught here. A file that cannot be found comes back from the import as
    // SinArchivo and ends in kFalla.
    if (ruta.isEmpty()) {
        errores << QStringLiteral("Falta la ruta del archivo a importar.") << Qt::endl;
        return kFalla;
    }
    // The value is lowered before comparing, so --formato CSV reads a spreadsheet. --formato xls
    // is refused with kFalla before any database is opened.
    importacion::Formato formato = importacion::Formato::AnchoFijo;
    if (linea.tiene("--formato")) {
        const QString f = linea.valor("--formato").toLower();
        if (f == QStringLiteral("csv")) {
            formato = importacion::Formato::Planilla;
        } else if (f != QStringLiteral("fijo")) {
            errores << QStringLiteral("El formato \"%1\" debe ser fijo o csv.")
                           .arg(linea.valor("--formato"))
                    << Qt::endl;
            return kFalla;
        }
    }
    const bool eliminarHuerfanos = linea.tiene("--eliminar-huerfanos");
    // Checked before opening the declaration, so the misuse costs no database work.
    if (eliminarHuerfanos && *tipo != importacion::Tipo::Sujetos) {
        errores << QStringLiteral(
                       "La opción --eliminar-huerfanos sólo vale con --tipo 1 "
                       "(sujetos).")
                << Qt::endl;
        return kFalla;
    }
    int estado = kFalla;
    // Here AbroDeclaracion returns the header itself; when it returns nothing, estado holds the
    // status to exit with.
    const std::optional<periodos::Cabecera> cabecera =
        AbroDeclaracion(entorno, periodo, errores, estado);
    if (!cabecera)
        return estado;

    ContextoEjecucion& ctx = entorno.contexto;
    db::Database& local = entorno.bases.local;
    // The header's period, sequence and movements flag go into ctx before the checks below and the
    // import, both of which work from ctx.
    ctx.PeriodoActivo = periodo;
    ctx.SecuenciaActiva = cabecera->secuencia;
    ctx.SinMovimientosActivo = cabecera->sinMovimientos;
    // The window program offers the import only for a declaration with movements, and the
    // placements only in a February after 2013.
    if (cabecera->sinMovimientos.trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0) {
        errores << QStringLiteral(
                       "La declaración del período %1 es SIN movimientos: no lleva registros "
                       "que importar.")
                       .arg(FormatoPeriodo(periodo))
                << Qt::endl;
        return kRechazado;
    }
    if (*tipo == importacion::Tipo::Colocaciones && !ctx.FebreroPosterior2013()) {
        errores << periodos::kAvisoAnexo << Qt::endl;
        return kRechazado;
    }

    // An empty string means the design loaded; any other text is the failure message and exits
    // with kFalla.
    const QString fallaDisenio = importacion::CargoDisenio(local, entorno.bases.tablas, *tipo);
    if (!fallaDisenio.isEmpty()) {
        errores << fallaDisenio << Qt::endl;
        return kFalla;
    }

    const bool reemplazar = linea.tiene("--reemplazar");
    importacion::Pedido pedido;
    pedido.tipo = *tipo;
    pedido.ruta = ruta;
    pedido.formato = formato;
    // Both callbacks capture errores and the flags by reference, and Respondo writes each question
    // with its answer. The import decides whether to call them.
    pedido.confirmo = [&](const QString& pregunta) {
        return Respondo(errores, pregunta, reemplazar);
    };
    // The question text is built from the orphans the import hands over.
    pedido.eliminoHuerfanos = [&](const importacion::Huerfanos& huerfanos) {
        return Respondo(errores, importacion::PreguntaHuerfanos(huerfanos), eliminarHuerfanos);
    };
    const importacion::Resultado r = importacion::Importo(local, entorno.bases.tablas, ctx, pedido);
    // The rules notice is written whatever state the import ends in.
    if (!r.avisoReglas.isEmpty())
        errores << r.avisoReglas << Qt::endl;

    switch (r.estado) {
    case importacion::Estado::Exito:
        // Every success message goes to errores; this order writes nothing to salida.
        errores << importacion::kMensajeExito << Qt::endl;
        if (r.notas > 0)
            errores << importacion::TextoNotas(r.notas) << Qt::endl;
        // Orphan counts are written after any subjects import, whether or not they were deleted.
        if (*tipo == importacion::Tipo::Sujetos)
            errores << importacion::TextoHuerfanos(r.huerfanos) << Qt::endl;
        return kHecho;
    case importacion::Estado::ConErrores:
        // The title runs into the file path on one line, followed by the count of errors and
        // notes.
        errores << importacion::kTituloErrores << ruta << Qt::endl
                << ErroresListados(r.errores, r.notas) << Qt::endl;
        return kRechazado;
    case importacion::Estado::NoConfirmada:
        errores << QStringLiteral("No se importó ningún dato.") << Qt::endl;
        return kRechazado;
    // Problems with the file itself are refusals, reported with the import's own message.
    case importacion::Estado::ExtensionInvalida:
    case importacion::Estado::FormatoInvalido:
    case importacion::Estado::SinRegistros:
        errores << r.mensaje << Qt::endl;
        return kRechazado;
    // These states are system failures; an empty message is replaced by the generic one below.
    case importacion::Estado::SinArchivo:
    case importacion::Estado::Cancelada:
    case importacion::Estado::Falla:
        break;
    }
    errores << (r.mensaje.isEmpty() ? QStringLiteral("No se importó ningún dato.") : r.mensaje)
            << Qt::endl;
    return kFalla;
}

}  // namespace

// Built on the first call and shared by reference, with Importo as its handler.
const OrdenLote& OrdenImportar()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("importar"),
        .admite = {QStringLiteral("--periodo"), QStringLiteral("--tipo"),
                   QStringLiteral("--archivo"), QStringLiteral("--reemplazar"),
                   QStringLiteral("--eliminar-huerfanos"), QStringLiteral("--formato")},
        .requiere = {QStringLiteral("--periodo"), QStringLiteral("--tipo"),
                     QStringLiteral("--archivo")},
        .descripcion = {QStringLiteral("Importa sujetos (1), retribuciones (2) o colocaciones (3) "
                                       "en la declaración del período."),
                        QStringLiteral("Tras importar sujetos, dice en la salida de errores "
                                       "cuántas retribuciones y colocaciones quedaron sin su "
                                       "sujeto.")},
        .notas = {QStringLiteral("--reemplazar"), QStringLiteral("--eliminar-huerfanos")},
        .propias = {{QStringLiteral("--formato"), QStringLiteral("fijo|csv"),
                     QStringLiteral("el formato del archivo a importar: texto de ancho fijo (por "
                                    "omisión) o planilla CSV con una fila de títulos.")},
                    {QStringLiteral("--reemplazar"), QString(),
                     QStringLiteral("responde Sí a la pregunta de reemplazar los datos cargados "
                                    "(sin ella, No).")},
                    {QStringLiteral("--eliminar-huerfanos"), QString(),
                     QStringLiteral("con --tipo 1, responde Sí a la pregunta de eliminar las "
                                    "retribuciones y colocaciones que quedan sin su sujeto (sin "
                                    "ella, No).")}},
        .iniciada = Importo,
    };
    return orden;
}

}  // namespace quelnor::lote
