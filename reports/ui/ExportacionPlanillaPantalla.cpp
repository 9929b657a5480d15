/*
 * Offers to save one record type of the active period as a CSV file, runs
 * importacion::ExportoPlanilla under a cancellable progress box, and reports the outcome.
 * TipoDeListado maps a report file name to the record type it covers. ExportoAPlanilla proposes a
 * file name in the program folder from that type and the period. Cancelling the file dialog or the
 * export returns an empty path with no message, and a failure returns an empty path after
 * MensajeError.
 */
#include "reports/ui/ExportacionPlanillaPantalla.h"

#include "comun/Interaccion.h"
#include "comun/RutinasComunes.h"
#include "import/core/ExportacionPlanilla.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace quelnor::reportes {

namespace {

// Colocaciones breaks out of the switch to the final return, so every path returns a name, e.g.
// "Sujetos_202403.csv".
QString NombrePropuesto(importacion::Tipo tipo, const QString& periodo)
{
    switch (tipo) {
    case importacion::Tipo::Sujetos:
        return QStringLiteral("Sujetos_") + periodo + QStringLiteral(".csv");
    case importacion::Tipo::Retribuciones:
        return QStringLiteral("Retribuciones_") + periodo + QStringLiteral(".csv");
    case importacion::Tipo::Colocaciones:
        break;
    }
    return QStringLiteral("Colocaciones_") + periodo + QStringLiteral(".csv");
}

}  // namespace

std::optional<importacion::Tipo> TipoDeListado(const QString& reporte)
{
    // Names are matched whole, ignoring letter case.
    if (reporte.compare(QStringLiteral("Sujetos.rpt"), Qt::CaseInsensitive) == 0)
        return importacion::Tipo::Sujetos;
    if (reporte.compare(QStringLiteral("Retribuciones.rpt"), Qt::CaseInsensitive) == 0)
        return importacion::Tipo::Retribuciones;
    if (reporte.compare(QStringLiteral("Colocaciones.rpt"), Qt::CaseInsensitive) == 0)
        return importacion::Tipo::Colocaciones;
    return std::nullopt;
}

QString ExportoAPlanilla(Sesion& sesion, importacion::Tipo tipo, QWidget* padre)
{
    const ContextoEjecucion& c = sesion.contexto;
    const QString propuesto =
        QDir(c.CarpetaPrograma).filePath(NombrePropuesto(tipo, c.PeriodoActivo));
    QString ruta =
        Interaccion::actual().archivoGuardar(padre, QStringLiteral("Exportar a planilla"),
                                             propuesto, QStringLiteral("Planilla (*.csv)"));
    if (ruta.isEmpty())
        return {};
    // "abril" becomes "abril.csv", while "abril.CSV" is kept as it is.
    if (!ruta.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".csv");

    auto avance = std::make_unique<QProgressDialog>(padre);
    avance->setObjectName(QStringLiteral("AvancePlanilla"));
    avance->setWindowTitle(QStringLiteral("Exportar a planilla"));
    avance->setAccessibleName(QStringLiteral("Avance de la exportación"));
    avance->setLabelText(QStringLiteral("Exportando los registros…"));
    avance->setCancelButtonText(QStringLiteral("Cancelar"));
    avance->setWindowModality(Qt::WindowModal);
    avance->setMinimumDuration(300);
    // With auto close and auto reset off, reaching the maximum neither hides nor resets the box
    // mid-export, and the cancel flag stays readable.
    avance->setAutoClose(false);
    avance->setAutoReset(false);
    QPointer<QProgressDialog> caja(avance.get());
    const importacion::ResultadoExportacion r = importacion::ExportoPlanilla(
        *sesion.BaseLocal, *sesion.BaseTablas, c, tipo, ruta, [caja](qint64 hechos, qint64 total) {
            if (!caja)
                return true;
            // Progress is counted in units of 1024 to stay within int. A total of 5,000,000 gives
            // range 0 to 4882, and a total under 1024 still gives range 0 to 1.
            caja->setRange(0, int(std::max<qint64>(1, total / 1024)));
            caja->setValue(int(hechos / 1024));
            caja->setLabelText(
                QStringLiteral("Exportando el registro %1 de %2").arg(hechos).arg(total));
            QCoreApplication::processEvents();
            return caja->wasCanceled();
        });
    // The box is closed before any message is shown.
    avance.reset();
    if (r.cancelada)
        return {};
    if (!r.exito) {
        MensajeError(r.error, padre);
        return {};
    }
    MensajeInformacion(
        QStringLiteral("Se exportaron %1 registros a la planilla ").arg(r.registros) +
            QDir::toNativeSeparators(ruta) + u'.',
        QStringLiteral("I"), padre);
    return ruta;
}

}  // namespace quelnor::reportes
