/*
 * Runs the batch order listar. Listo validates the period, the listing name and the PDF path, then
 * takes the local database exclusively. It opens the database read-only to check there is
 * something to list and chooses the PedidoListado. After the database is closed, it drives
 * MotorReportes to print into the PDF, and writes the file's full path to salida only on success.
 * OrdenListar returns the description built once.
 */
#include "lote/OrdenListar.h"

#include "lote/BloqueoLote.h"

#include "db/BloqueoExclusivo.h"
#include "periods/core/Cabeceras.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/Listados.h"
#include "reports/core/MotorReportes.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

namespace {

// The names --listado takes, in the order the usage lists them.
const QString kListados = QStringLiteral("sujetos|retribuciones|colocaciones|errores");

// The title the error report carries when the batch order writes it.
const QString kTituloErrores = QStringLiteral("Listado de errores");

int Listo(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    const QString listado = linea.valor("--listado");
    const QString pdf = linea.valor("--pdf");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    const QStringList nombres = kListados.split(u'|');
    // The match is exact and case-sensitive, so "Sujetos" is refused. The index, from 0 for
    // sujetos to 3 for errores, later becomes reportes::TipoListado, so the order in kListados
    // must follow that enumeration.
    const qsizetype cual = nombres.indexOf(listado);
    if (cual < 0) {
        errores << QStringLiteral("El listado \"%1\" no existe: debe ser %2.")
                       .arg(listado, nombres.join(QStringLiteral(", ")))
                << Qt::endl;
        return kFalla;
    }
    // A path of only spaces counts as missing.
    if (pdf.trimmed().isEmpty()) {
        errores << QStringLiteral("Falta la ruta del archivo PDF a producir.") << Qt::endl;
        return kFalla;
    }
    // A relative path is resolved against the working directory, so both the engine and the
    // printed line get the full path.
    const QString ruta = QFileInfo(pdf).absoluteFilePath();

    const QString base = db::RutaLocal(entorno.contexto.CarpetaPrograma);
    // bloqueo lives until Listo returns, so it spans the printing as well as the checks.
    db::BloqueoExclusivo bloqueo;
    if (!TomoBaseExclusiva(bloqueo, base, errores))
        return kFalla;

    ContextoEjecucion& ctx = entorno.contexto;
    ctx.PeriodoActivo = periodo;
    reportes::PedidoListado pedido;
    try {
        // Opened read-only and only inside the try, so the database object is destroyed before the
        // report engine runs.
        db::Database local =
            db::Database::open(base, ctx.ClaveBaseDatos, db::Database::Mode::ReadOnly);
        // The error list needs no declaration: a missing TblErrores or one with no rows is a
        // refusal.
        if (listado == QStringLiteral("errores")) {
            const bool hay =
                local.hasTable(QStringLiteral("TblErrores")) &&
                local.scalar(QStringLiteral("SELECT count(*) FROM TblErrores")).toLongLong() > 0;
            if (!hay) {
                errores << QStringLiteral("La lista de errores está vacía: no hay nada que listar.")
                        << Qt::endl;
                return kRechazado;
            }
            pedido = reportes::PedidoErrores(kTituloErrores);
        } else {
            // The other three listings need the period's declaration header; without it the order
            // is refused.
            const auto cabecera = periodos::LeoCabecera(local, ctx.CuitContribuyente, periodo);
            if (!cabecera) {
                errores << SinDeclaracion(periodo) << Qt::endl;
                return kRechazado;
            }
            const auto tipo = reportes::TipoListado(cual);
            if (tipo == reportes::TipoListado::Colocaciones && !ctx.FebreroPosterior2013()) {
                errores << QStringLiteral(
                               "Las colocaciones sólo se informan en las declaraciones de "
                               "febrero de 2014 en adelante; el período %1 no las lleva.")
                               .arg(FormatoPeriodo(periodo))
                        << Qt::endl;
                return kRechazado;
            }
            pedido = reportes::PedidoDe(tipo);
        }
    } catch (const db::DbError& e) {
        return FallaBase(e, errores);
    }

    reportes::MotorReportes motor;
    reportes::CargoListado(motor, ctx, pedido, reportes::kTituloSistema);
    motor.setDestino(2);
    motor.setArchivoSalida(ruta);
    const int status = motor.imprimir();
    // The message joins the status, the engine's text and its detail. trimmed drops the trailing
    // space when the detail is empty, so status 5 with text T reads "...: 5 - T".
    if (!reportes::EstadoCorrecto(status)) {
        errores << QStringLiteral("No se pudo producir el listado: %1 - %2 %3")
                       .arg(QString::number(status), motor.ultimoErrorTexto(), motor.detalleError())
                       .trimmed()
                << Qt::endl;
        return kFalla;
    }
    // Written only after the engine reports success, so a line on salida always means the PDF was
    // produced.
    salida << QDir::toNativeSeparators(ruta) << u'\n';
    salida.flush();
    return kHecho;
}

}  // namespace

// Built on the first call and shared by reference, with Listo as its handler.
const OrdenLote& OrdenListar()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("listar"),
        .admite = {QStringLiteral("--periodo"), QStringLiteral("--listado"),
                   QStringLiteral("--pdf")},
        .requiere = {QStringLiteral("--periodo"), QStringLiteral("--listado"),
                     QStringLiteral("--pdf")},
        .descripcion = {QStringLiteral("Escribe en un PDF el listado de la declaración del "
                                       "período (o la lista de errores)"),
                        QStringLiteral("y la ruta completa del archivo en la salida.")},
        .propias = {{QStringLiteral("--listado"), kListados,
                     QStringLiteral("el listado a producir: los sujetos, las retribuciones o las "
                                    "colocaciones de la declaración, o la lista de errores.")},
                    {QStringLiteral("--pdf"), QStringLiteral("ARCHIVO"),
                     QStringLiteral("el archivo PDF a producir (el mismo que «Guardar como PDF» "
                                    "de la pantalla del listado).")}},
        .iniciada = Listo,
    };
    return orden;
}

}  // namespace quelnor::lote
