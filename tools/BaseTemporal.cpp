#include "tools/BaseTemporal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace quelnor::tools {

namespace {

std::filesystem::path rutaSistema(const QString& ruta) {
    return std::filesystem::path(ruta.toStdU16String());
}

QString nativa(const QString& ruta) {
    return QDir::toNativeSeparators(ruta);
}

}  // namespace

BaseTemporal::BaseTemporal(const QString& destino, const QString& clave)
    : destino_(QFileInfo(destino).absoluteFilePath()) {
    if (!QFileInfo(destino_).absoluteDir().exists()) {
        throw db::DbError(db::DbError::kMissingFile,
                          QStringLiteral("No existe la carpeta de destino %1.")
                              .arg(nativa(QFileInfo(destino_).absolutePath())));
    }
    // The process id keeps two builds of the same file from sharing a temporary name; a
    // file of that name can only be the leftover of an interrupted run of this process.
    temporal_ = QStringLiteral("%1.%2.nueva").arg(destino_).arg(QCoreApplication::applicationPid());
    QFile::remove(temporal_);
    try {
        base_ = db::Database::create(temporal_, clave);
    } catch (...) {
        QFile::remove(temporal_);
        throw;
    }
}

BaseTemporal::~BaseTemporal() {
    if (!confirmado_) {
        base_.close();
        QFile::remove(temporal_);
        QFile::remove(temporal_ + QStringLiteral("-journal"));
    }
}

void BaseTemporal::confirmar() {
    base_.close();
    // std::filesystem::rename replaces an existing destination atomically (rename(2) on
    // POSIX, MoveFileEx with replacement on Windows); QFile::rename refuses to.
    std::error_code ec;
    std::filesystem::rename(rutaSistema(temporal_), rutaSistema(destino_), ec);
    if (ec) {
        throw db::DbError(db::DbError::kAlreadyExists,
                          QStringLiteral("No se pudo reemplazar %1: %2.")
                              .arg(nativa(destino_), QString::fromLocal8Bit(ec.message())));
    }
    confirmado_ = true;
}

}  // namespace quelnor::tools
