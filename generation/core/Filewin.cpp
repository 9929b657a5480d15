/*
 * Packages the presentation file into a ZIP archive beside it through libzip, behind a C-style
 * entry point that reports through caller buffers and a numeric code. filewin checks its arguments
 * and the source file, derives the archive path, builds the archive under a .tmp name, makes it
 * owner-only and renames it into place; every failure after the temporary name is chosen removes
 * it. Empaqueto calls filewin with fixed buffers and turns them back into QStrings.
 */
#include "generation/core/Filewin.h"

#include "base/ArchivoPrivado.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <zip.h>

namespace quelnor::generacion {

namespace {

// Copies at most capacidad bytes and then a NUL, so the buffer must hold capacidad + 1 bytes; a
// null buffer or a negative capacity writes nothing.
void copio(char* destino, int capacidad, const QByteArray& texto)
{
    if (!destino || capacidad < 0)
        return;
    const int n = std::min<int>(capacidad, int(texto.size()));
    std::memcpy(destino, texto.constData(), size_t(n));
    destino[n] = '\0';
}

int16_t falla(char* mensaje, int capacidad, int16_t codigo, const QString& texto)
{
    copio(mensaje, capacidad, texto.toUtf8());
    return codigo;
}

}  // namespace

int16_t filewin(const char* archivo, char* resultado, int capacidadResultado, char* mensaje,
                int capacidadMensaje)
{
    // Both buffers are emptied first, so resultado reads as an empty string on every failure
    // return.
    if (resultado && capacidadResultado >= 0)
        resultado[0] = '\0';
    if (mensaje && capacidadMensaje >= 0)
        mensaje[0] = '\0';
    // A negative capacidadMensaje is refused but a null mensaje is allowed: falla then writes
    // nothing and only returns the code.
    if (!archivo || !resultado || capacidadResultado <= 0 || capacidadMensaje < 0)
        return falla(mensaje, capacidadMensaje, 4,
                     QStringLiteral("Parámetros inválidos en la llamada a filewin."));

    const QString presentacion = QFile::decodeName(archivo);
    const QFileInfo info(presentacion);
    const QString mostrado = QDir::toNativeSeparators(presentacion);
    if (!info.isFile() || !info.isReadable()) {
        return falla(
            mensaje, capacidadMensaje, 1,
            QStringLiteral("No se encuentra el archivo de la presentación %1.").arg(mostrado));
    }

    // For a presentation file X.txt the archive is X.ZIP in the same folder; completeBaseName
    // drops only the last suffix, so a.b.txt gives a.b.ZIP.
    const QString soporte =
        info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".ZIP"));
    const QByteArray soporteLocal = QFile::encodeName(soporte);
    // The path is measured in the file system's encoding, because that byte string is what is
    // copied into resultado on success.
    if (soporteLocal.size() > capacidadResultado) {
        return falla(mensaje, capacidadMensaje, 2,
                     QStringLiteral("La ruta del archivo de la presentación %1 es demasiado larga.")
                         .arg(QDir::toNativeSeparators(soporte)));
    }

    const QByteArray temporal = soporteLocal + ".tmp";
    auto error = [&](const QString& detalle) {
        QFile::remove(QFile::decodeName(temporal));
        return falla(mensaje, capacidadMensaje, 3,
                     QStringLiteral("No se pudo generar el archivo de la presentación %1: %2")
                         .arg(QDir::toNativeSeparators(soporte), detalle));
    };

    int ze = 0;
    zip_t* zip = zip_open(temporal.constData(), ZIP_CREATE | ZIP_TRUNCATE, &ze);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, ze);
        const QString detalle = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return error(detalle);
    }
    zip_source_t* fuente = zip_source_file(zip, archivo, 0, -1);
    if (!fuente) {
        const QString detalle = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return error(detalle);
    }
    const QByteArray nombre = info.fileName().toUtf8();
    const zip_int64_t indice = zip_file_add(zip, nombre.constData(), fuente, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
        const QString detalle = QString::fromUtf8(zip_strerror(zip));
        zip_source_free(fuente);
        zip_discard(zip);
        return error(detalle);
    }
    // Maximum deflate level; the entry keeps the presentation file's modification time rather than
    // the packaging time.
    zip_set_file_compression(zip, zip_uint64_t(indice), ZIP_CM_DEFLATE, 9);
    zip_file_set_mtime(zip, zip_uint64_t(indice), time_t(info.lastModified().toSecsSinceEpoch()),
                       0);
    if (zip_close(zip) != 0) {
        const QString detalle = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return error(detalle);
    }
    // The package holds the presentation file: owner-only, whatever mode the archive library
    // gave its file, before it takes its final name.
    HagoPrivado(QFile::decodeName(temporal));
    if (std::rename(temporal.constData(), soporteLocal.constData()) != 0)
        return error(QString::fromLocal8Bit(std::strerror(errno)));

    // resultado receives the final path only after the rename, and the message buffer is emptied
    // again.
    copio(resultado, capacidadResultado, soporteLocal);
    copio(mensaje, capacidadMensaje, QByteArray());
    return 0;
}

ResultadoEmpaquetado Empaqueto(const QString& archivoPresentacion)
{
    // One byte more than each stated capacity, for the NUL that copio writes after 1000 and 2000
    // characters.
    std::vector<char> resultado(1001, '\0');
    std::vector<char> mensaje(2001, '\0');
    ResultadoEmpaquetado r;
    r.codigo = filewin(QFile::encodeName(archivoPresentacion).constData(), resultado.data(), 1000,
                       mensaje.data(), 2000);
    r.archivoSoporte = QFile::decodeName(resultado.data());
    r.mensaje = QString::fromUtf8(mensaje.data());
    return r;
}

}  // namespace quelnor::generacion
