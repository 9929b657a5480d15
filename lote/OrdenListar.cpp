#include "lote/OrdenListar.h"

#include "lote/BloqueoLote.h"

#include "base/Rutinas.h"
#include "db/Apertura.h"
#include "db/BloqueoExclusivo.h"
#include "periods/core/Cabeceras.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/Listados.h"
#include "reports/core/MotorReportes.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

namespace {

constexpr int kHecho = 0;
constexpr int kRechazado = 1;
constexpr int kFalla = 2;

// The title the error report carries when the batch order writes it.
const QString kTituloErrores = QStringLiteral("Listado de errores");

}  // namespace

int OrdenListar(ContextoEjecucion ctx, const QString& periodo, const QString& listado,
                const QString& pdf, QTextStream& salida, QTextStream& errores)
{
    if (periodo.size() != 6 || !EsNumerico(periodo)) {
        errores << QStringLiteral("El período \"%1\" no tiene la forma AAAAMM.").arg(periodo)
                << Qt::endl;
        return kFalla;
    }
    const QStringList nombres = kListados.split(u'|');
    const qsizetype cual = nombres.indexOf(listado);
    if (cual < 0) {
        errores << QStringLiteral("El listado \"%1\" no existe: debe ser %2.")
                       .arg(listado, nombres.join(QStringLiteral(", ")))
                << Qt::endl;
        return kFalla;
    }
    if (pdf.trimmed().isEmpty()) {
        errores << QStringLiteral("Falta la ruta del archivo PDF a producir.") << Qt::endl;
        return kFalla;
    }
    const QString ruta = QFileInfo(pdf).absoluteFilePath();

    const QString base = db::RutaLocal(ctx.CarpetaPrograma);
    db::BloqueoExclusivo bloqueo;
    if (!TomoBaseExclusiva(bloqueo, base, errores))
        return kFalla;

    ctx.PeriodoActivo = periodo;
    reportes::PedidoListado pedido;
    try {
        db::Database local =
            db::Database::open(base, ctx.ClaveBaseDatos, db::Database::Mode::ReadOnly);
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
            const auto cabecera = periodos::LeoCabecera(local, ctx.CuitContribuyente, periodo);
            if (!cabecera) {
                errores << QStringLiteral(
                               "No existe la declaración del período %1. Agréguela con la "
                               "orden declarar.")
                               .arg(FormatoPeriodo(periodo))
                        << Qt::endl;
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
        errores << e.message() << Qt::endl;
        return kFalla;
    }

    reportes::MotorReportes motor;
    reportes::CargoListado(motor, ctx, pedido, reportes::kTituloSistema);
    motor.setDestino(2);
    motor.setArchivoSalida(ruta);
    const int status = motor.imprimir();
    if (!reportes::EstadoCorrecto(status)) {
        errores << QStringLiteral("No se pudo producir el listado: %1 - %2 %3")
                       .arg(QString::number(status), motor.ultimoErrorTexto(), motor.detalleError())
                       .trimmed()
                << Qt::endl;
        return kFalla;
    }
    salida << QDir::toNativeSeparators(ruta) << u'\n';
    salida.flush();
    return kHecho;
}

}  // namespace quelnor::lote
