/*
 * Runs the batch order exportar-presentacion. ExportoPresentacion validates the period, opens the
 * databases and validates the sequence. It then finds the filed version with
 * generacion::VersionDe, and generacion::ExportoVersion writes it into the --destino folder. The
 * written file's absolute path, with native separators, is the only line on `salida`.
 */
#include "lote/OrdenExportarPresentacion.h"

#include "generation/core/VersionesPresentadas.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::lote {

namespace {

int ExportoPresentacion(const Linea& linea, Entorno& entorno, QTextStream& salida,
                        QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    if (!AbroBases(entorno, errores))
        return kFalla;
    const QString secuencia = linea.valor("--secuencia");
    // The order requires --secuencia, so it is checked as given, with no default of the latest
    // sequence.
    if (!SecuenciaNN(secuencia, errores))
        return kFalla;
    db::Bases& bases = entorno.bases;
    std::optional<generacion::VersionPresentada> v;
    try {
        v = generacion::VersionDe(bases.local, entorno.contexto.CuitContribuyente, periodo,
                                  secuencia);
    } catch (const db::DbError& e) {
        return FallaBase(e, errores);
    }
    // A version not found is a refusal (kRechazado), kept apart from database errors, which go
    // through FallaBase.
    if (!v) {
        errores << QStringLiteral(
                       "No hay una presentación registrada del período %1 con la "
                       "secuencia %2.")
                       .arg(periodo, secuencia)
                << Qt::endl;
        return kRechazado;
    }
    const generacion::ResultadoExportacion r =
        generacion::ExportoVersion(bases.local, *v, linea.valor("--destino"));
    if (!r.ok) {
        errores << r.error << Qt::endl;
        return kFalla;
    }
    // The returned path is made absolute before printing, so the line is a full path even if the
    // returned path is relative.
    salida << QDir::toNativeSeparators(QFileInfo(r.ruta).absoluteFilePath()) << Qt::endl;
    return kHecho;
}

}  // namespace

const OrdenLote& OrdenExportarPresentacion()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("exportar-presentacion"),
        .admite = {QStringLiteral("--periodo"), QStringLiteral("--secuencia"),
                   QStringLiteral("--destino")},
        .requiere = {QStringLiteral("--periodo"), QStringLiteral("--secuencia"),
                     QStringLiteral("--destino")},
        .descripcion = {QStringLiteral("Escribe de nuevo en la carpeta el archivo presentado de "
                                       "esa declaración, byte por byte (controlado con su "
                                       "SHA-256),"),
                        QStringLiteral("y su ruta completa en la salida.")},
        .iniciada = ExportoPresentacion,
    };
    return orden;
}

}  // namespace quelnor::lote
