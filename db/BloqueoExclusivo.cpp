/*
 * Holds the descriptor whose flock is the exclusive use. A move hands it over by leaving -1 in the
 * source, so only one object ever unlocks and closes it.
 */
#include "db/BloqueoExclusivo.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace quelnor::db {

BloqueoExclusivo::BloqueoExclusivo(BloqueoExclusivo&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

BloqueoExclusivo& BloqueoExclusivo::operator=(BloqueoExclusivo&& other) noexcept
{
    if (this != &other) {
        liberar();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

BloqueoExclusivo::~BloqueoExclusivo() { liberar(); }

BloqueoExclusivo::Resultado BloqueoExclusivo::tomar(const QString& path, int* error)
{
    // A second tomar first drops any lock already held, so its descriptor is not leaked.
    liberar();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return Resultado::SinAcceso;
    }
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting. Any
    // other error counts as SinAcceso.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (error)
            *error = err;
        return err == EWOULDBLOCK ? Resultado::EnUso : Resultado::SinAcceso;
    }
    fd_ = fd;
    return Resultado::Tomado;
}

void BloqueoExclusivo::liberar()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace quelnor::db
