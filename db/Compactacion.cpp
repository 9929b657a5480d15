#include "db/Compactacion.h"

#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        return {false, failure(QStringLiteral("Existe el archivo %1 de una compactación anterior; "
                                              "elimínelo y vuelva a intentarlo.")
                                   .arg(QDir::toNativeSeparators(copia)))};
    }

    try {
        // The copy is made empty and keyed first: the source connection may open
        // existing files only.
        Database::create(copia, clave).close();
        Database source = Database::open(rutaBase, clave);
        source.exec(QStringLiteral("ATTACH DATABASE ? AS compactada KEY ?"), {copia, clave});
        source.exec(QStringLiteral("SELECT sqlcipher_export('compactada')"));
        source.exec(QStringLiteral("DETACH DATABASE compactada"));
        source.close();

        // The copy must open with the password and be sound before it may replace the
        // original.
        Database check = Database::open(copia, clave, Database::Mode::ReadOnly);
        const QString verdict = check.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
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
    return {true, {}};
}

}  // namespace quelnor::db
