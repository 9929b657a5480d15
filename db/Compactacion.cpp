#include "db/Compactacion.h"

#include "db/CierreLimpio.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace quelnor::db {

namespace {

bool syncPath(const QString& path, bool directory)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether the file left at the copy's name is a copy this program made, by what it holds
// once its journal is played back: it opens with the program's key (the engine checks every
// page it reads against the key). A file that does not is someone else's, and is never
// removed. The check never writes to the file left: playing its journal back would write to a
// file that may not be ours.
//
// A compaction killed while it wrote the copy leaves the copy with its journal. The journal's
// header (not encrypted) holds the size in pages the file had before that write and the page
// size. The copy is made empty, so a journal that gives 0 means the file holds nothing once
// played back. A journal that gives N pages belongs to a later step of the copy: the first N
// pages of the file and the journal are copied to a private folder beside it and opened
// there, where the engine plays the journal back on the copies.
bool AbreConLaClave(const QString& ruta, const QString& clave, Database::Mode modo)
{
    try {
        Database db = Database::open(ruta, clave, modo);
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        db.close();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool CopioPrincipio(const QString& desde, const QString& hacia, qint64 bytes)
{
    QFile origen(desde);
    QFile destino(hacia);
    if (!origen.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly))
        return false;
    QByteArray bloque;
    while (bytes > 0) {
        bloque = origen.read(qMin<qint64>(bytes, 1 << 20));
        if (bloque.isEmpty())
            break;
        if (destino.write(bloque) != bloque.size())
            return false;
        bytes -= bloque.size();
    }
    return origen.error() == QFileDevice::NoError && destino.flush();
}

bool EsCopiaPropia(const QString& copia, const QString& clave)
{
    if (!QFileInfo(copia).isFile())
        return false;
    const QString nombreDiario = copia + QStringLiteral("-journal");
    QFile diario(nombreDiario);
    if (diario.exists()) {
        if (!diario.open(QIODevice::ReadOnly))
            return false;
        static const char kMagia[8] = {char(0xd9), char(0xd5), char(0x05), char(0xf9),
                                       char(0x20), char(0xa1), char(0x63), char(0xd7)};
        const QByteArray cabecera = diario.read(28);
        diario.close();
        // A journal whose header does not start with the engine's mark is not played back
        // by the engine either: the file is read as it stands.
        if (cabecera.size() == 28 && cabecera.startsWith(QByteArray(kMagia, 8))) {
            const auto entero = [&](int desde) {
                const auto* p = reinterpret_cast<const uchar*>(cabecera.constData()) + desde;
                return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 |
                       quint32(p[3]);
            };
            const quint32 paginasAntes = entero(16);
            const quint32 tamanioPagina = entero(24);
            if (paginasAntes == 0)
                return true;
            if (tamanioPagina < 512 || tamanioPagina > 65536)
                return false;
            QTemporaryDir privada(QFileInfo(copia).dir().filePath(QStringLiteral(".pp-XXXXXX")));
            if (!privada.isValid())
                return false;
            const QString prueba = privada.filePath(QStringLiteral("copia.cmp"));
            if (!CopioPrincipio(copia, prueba, qint64(paginasAntes) * tamanioPagina) ||
                !QFile::copy(nombreDiario, prueba + QStringLiteral("-journal")))
                return false;
            return AbreConLaClave(prueba, clave, Database::Mode::ReadWrite);
        }
    }
    return AbreConLaClave(copia, clave, Database::Mode::ReadOnly);
}

QString failure(const QString& why)
{
    return QStringLiteral("No se pudo compactar la base de datos. %1 La base de datos no fue "
                          "modificada.")
        .arg(why);
}

}  // namespace

ResultadoCompactacion CompactoBase(const QString& rutaBase, const QString& clave)
{
    const QFileInfo info(rutaBase);
    const QString copia = info.dir().filePath(QString::fromLatin1(kArchivoCompactacion));

    if (!info.isFile())
        return {false, failure(QStringLiteral("No se encuentra el archivo %1.")
                                   .arg(QDir::toNativeSeparators(rutaBase)))};
    if (QFileInfo::exists(copia)) {
        if (!EsCopiaPropia(copia, clave)) {
            return {false,
                    failure(QStringLiteral("Existe el archivo %1 de una compactación anterior; "
                                           "elimínelo y vuelva a intentarlo.")
                                .arg(QDir::toNativeSeparators(copia)))};
        }
        // A copy of this program's own, left by a compaction that was interrupted before its
        // rename: the database it came from is still in place, so the copy holds nothing
        // that is not there.
        QFile::remove(copia + QStringLiteral("-journal"));
        if (!QFile::remove(copia)) {
            return {false, failure(QStringLiteral("No se pudo eliminar el archivo %1 de una "
                                                  "compactación anterior.")
                                       .arg(QDir::toNativeSeparators(copia)))};
        }
    }

    try {
        // The copy is made empty and keyed first: the source connection may open
        // existing files only.
        Database::create(copia, clave).close();
        Database source = Database::open(rutaBase, clave);
        source.exec(QStringLiteral("ATTACH DATABASE ? AS compactada KEY ?"), {copia, clave});
        // One transaction for the whole copy: the export runs a statement per table and per
        // index, and without it each would be a transaction of its own, so a copy killed after
        // the first would leave a journal that does not say "empty before" (EsCopiaPropia).
        // One commit is also one flush instead of one per statement.
        source.exec(QStringLiteral("BEGIN"));
        source.exec(QStringLiteral("SELECT sqlcipher_export('compactada')"));
        source.exec(QStringLiteral("COMMIT"));
        source.exec(QStringLiteral("DETACH DATABASE compactada"));
        source.close();

        // The copy must open with the password and be sound before it may replace the
        // original: every page is read back from the disk and checked against the key, and
        // every table and index checked whole. The check of each index against its table's
        // rows is left out: the engine built those indexes from the rows just now, and it
        // would read the file a second time (more than half the compaction's time again).
        Database check = Database::open(copia, clave, Database::Mode::ReadOnly);
        const QString verdict = check.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        check.close();
        if (verdict != QStringLiteral("ok"))
            throw DbError(0, QStringLiteral("La copia compactada no es íntegra (%1).").arg(verdict));
    } catch (const DbError& e) {
        QFile::remove(copia);
        return {false, failure(e.message())};
    }

    if (!syncPath(copia, false)) {
        QFile::remove(copia);
        return {false, failure(QStringLiteral("No se pudo escribir la copia compactada en el disco."))};
    }
    const QByteArray from = QFile::encodeName(copia);
    const QByteArray to = QFile::encodeName(rutaBase);
    if (std::rename(from.constData(), to.constData()) != 0) {
        QFile::remove(copia);
        return {false, failure(QStringLiteral("No se pudo reemplazar %1 por la copia compactada.")
                                   .arg(QDir::toNativeSeparators(rutaBase)))};
    }
    syncPath(info.absolutePath(), true);
    // The new file was checked whole just now: the next start need not read it again.
    MarcoCierreLimpio(rutaBase);
    return {true, {}};
}

}  // namespace quelnor::db
