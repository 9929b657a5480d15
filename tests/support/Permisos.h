#pragma once

// File modes for the tests of owner-only files: the mode bits of a file, a process umask that
// lets every bit through for the length of a test (so a file made with the default mode
// shows it), and writing a file that others may read and write, as an earlier version or a
// careless copy would leave it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace quelnor::test {

// The permission bits of the file at ruta; -1 when it does not exist.
inline int ModoArchivo(const QString& ruta)
{
    struct stat estado {};
    if (::stat(QFile::encodeName(ruta).constData(), &estado) != 0)
        return -1;
    return int(estado.st_mode & 07777);
}

// umask(0) while it lives; the previous umask afterwards.
class UmaskAbierta {
public:
    UmaskAbierta() : anterior_(::umask(0)) {}
    ~UmaskAbierta() { ::umask(anterior_); }
    UmaskAbierta(const UmaskAbierta&) = delete;
    UmaskAbierta& operator=(const UmaskAbierta&) = delete;

private:
    mode_t anterior_;
};

// Writes bytes to ruta and leaves it with mode 0666.
inline bool EscriboAbierto(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return ::chmod(QFile::encodeName(ruta).constData(), 0666) == 0;
}

}  // namespace quelnor::test
