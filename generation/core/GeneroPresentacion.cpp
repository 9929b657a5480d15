#include "generation/core/GeneroPresentacion.h"

#include "base/ArchivoPrivado.h"
#include "base/FallaArchivo.h"
#include "base/Version.h"
#include "base/Reloj.h"
#include "generation/core/VersionesPresentadas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quelnor::generacion {

QString ArchivoProgramaPredeterminado(const QString& carpetaPrograma)
{
#ifdef Q_OS_WIN
    return QDir(carpetaPrograma).filePath(QStringLiteral("Quelnor.exe"));
#else
    return QDir(carpetaPrograma).filePath(QStringLiteral("Quelnor"));
#endif
}

QString EtiquetaVersionPrograma()
{
    // The window program's version line (a header-only constant).
    return kVersionTexto;
}

// Besides what GeneroPresentacion.h says: the header's mark lands in one transaction with the
// filed version of the file (its bytes, digest, counts and totals: VersionesPresentadas.h).
ResultadoPresentacion GeneroPresentacion(ContextoEjecucion& ctx, db::Database& local,
                                         const Cantidades& cantidades,
                                         const OpcionesPresentacion& opciones)
{
    ResultadoPresentacion r;
    const QDateTime momento = Reloj::ahora();
    const QString hora = momento.toString(QStringLiteral("HHmmss"));
    const QString hoy = momento.date().toString(QStringLiteral("yyyyMMdd"));

    // The counts the file carries: none without movements, no placements outside a
    // February after 2013 (as the writer writes them).
    Cantidades cant = ctx.SinMovimientosActivo == QStringLiteral("N") ? cantidades : Cantidades{};
    if (!ctx.FebreroPosterior2013())
        cant.colocaciones = 0;

    QString nro;
    {
        std::unique_ptr<ComponenteNombre> componente =
            opciones.fabricaNombre ? opciones.fabricaNombre() : CreoComponenteNombre();
        if (componente) {
            const qint64 total = cant.detalle();
            nro = componente->NroVerificador(FormatoCuit(ctx.CuitContribuyente),
                                             ctx.PeriodoActivo + ctx.SecuenciaActiva,
                                             total == 0 ? QString() : QString::number(total), hora);
        }
    }
    if (!EsNroVerificadorValido(nro)) {
        r.error = QStringLiteral(
                      "El componente de nombres no devolvió un número de verificador "
                      "válido (\"%1\"). No se generó la presentación.")
                      .arg(nro);
        return r;
    }

    const QString nombre = nro + QString::fromLatin1(kSufijoPresentacion);
    const QString ruta = QDir(ctx.CarpetaPrograma).filePath(nombre);
    const QString mostrado = QDir::toNativeSeparators(ruta);
    if (QFileInfo::exists(ruta) && !QFile::remove(ruta)) {
        r.error = QStringLiteral(
                      "No se puede reemplazar el archivo de la presentación %1. No se "
                      "generó la presentación.")
                      .arg(mostrado);
        return r;
    }

    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral(
                      "No se puede crear el archivo de la presentación %1 (%2). No se "
                      "generó la presentación.")
                      .arg(mostrado, MotivoFallaArchivo(archivo, ruta, true));
        return r;
    }
    HagoPrivado(archivo);

    DatosPresentacion d;
    d.cuit = ctx.CuitContribuyente;
    d.periodo = ctx.PeriodoActivo;
    d.secuencia = ctx.SecuenciaActiva;
    d.nombre = ctx.NombreContribuyente;
    d.domicilio = ctx.DomicilioContribuyente;
    d.conMovimientos = ctx.SinMovimientosActivo == QStringLiteral("N");
    d.hora = hora;
    d.nroVerificador = nro;
    d.codigoVersion = CodigoVersion(opciones.etiquetaVersion.isNull() ? EtiquetaVersionPrograma()
                                                                      : opciones.etiquetaVersion);
    const QFileInfo programa(opciones.archivoPrograma.isEmpty()
                                 ? ArchivoProgramaPredeterminado(ctx.CarpetaPrograma)
                                 : opciones.archivoPrograma);
    if (programa.exists())
        d.fechaPrograma = programa.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    d.fechaGeneracion = hoy;
    d.cantidades = cant;
    d.archivoDetalle = opciones.archivoDetalle;
    d.totalesDetalle = opciones.totalesDetalle;

    // The filed version, with the file's bytes, and the header's mark land in one transaction
    // that spans the writing: the bytes go into the version's pieces as they go to the file.
    // A kill or a failure before its end leaves neither (and the file that nothing records
    // is removed, or after a kill left unmarked, as any file the header does not name).
    const auto fallaRegistro = [&](const db::DbError& e) {
        if (archivo.isOpen()) {
            archivo.cancelWriting();
            archivo.commit();  // discards the temporary file
        }
        QFile::remove(ruta);
        r.error = QStringLiteral(
                      "No se pudo registrar la generación en la declaración: %1 No "
                      "se generó la presentación.")
                      .arg(e.message());
        return r;
    };
    VersionPresentada registrada;
    try {
        db::Transaction tx(local);
        VersionPresentada& version = registrada;
        version.cuit = ctx.CuitContribuyente;
        version.periodo = ctx.PeriodoActivo;
        version.secuencia = ctx.SecuenciaActiva;
        version.fechaHora = momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        version.nroVerificador = nro;
        version.archivo = nombre;
        version.cantidades = cant;
        version.conMovimientos = d.conMovimientos;
        RegistroEnCurso registro(local, version, archivo);
        const ResultadoEscritura e =
            EscriboPresentacion(registro.Dispositivo(), local, d, opciones.avance);
        if (!e.ok) {
            archivo.cancelWriting();
            archivo.commit();  // discards the temporary file
            r.error = e.error;
            return r;
        }
        // The totals of the amounts as the file carries them, summed while they were written.
        version.montoPesos = e.totales.montoPesos;
        version.impuestoRetenido = e.totales.impuestoRetenido;
        version.valorFinal = e.totales.valorFinal;
        version.valorRenta = e.totales.valorRenta;
        version.valorDividendos = e.totales.valorDividendos;
        version.valorOtrasRentas = e.totales.valorOtrasRentas;
        registro.Termino();
        if (!archivo.commit()) {
            r.error = QStringLiteral(
                          "No se pudo terminar de escribir el archivo de la presentación "
                          "%1 (%2). No se generó la presentación.")
                          .arg(mostrado, MotivoFallaArchivo(archivo, ruta, true));
            return r;
        }
        // The file is complete and on the disk (the save file flushes it before it takes its
        // name); from here a failure removes it.
        const auto params = ctx.ParametrosDeclaracion();
        local.exec(QStringLiteral("UPDATE Cabecera SET FechaGeneracion = ? WHERE ") +
                       ContextoEjecucion::FiltroDeclaracion(),
                   {hoy, params[0], params[1]});
        if (local.changes() == 0) {
            throw db::DbError(0, QStringLiteral("No se encontró la cabecera de la declaración "
                                                "del período %1.")
                                     .arg(ctx.PeriodoActivo));
        }
        tx.commit();
    } catch (const db::DbError& e) {
        return fallaRegistro(e);
    }

    ctx.NroVerificador = nro;
    ctx.ArchivoPresentacion = nombre;
    r.ok = true;
    r.ruta = ruta;
    r.idVersion = registrada.id;
    return r;
}

}  // namespace quelnor::generacion
