#include "db/CierreLimpio.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <ctime>

namespace quelnor::db {

namespace {

std::atomic<bool> danio{false};

QString RutaMarca(const QString& ruta)
{
    return ruta + QStringLiteral("-cierre");
}

qint64 Nanos(const timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// "dispositivo nodo tamaño modificación cambio", the last two in nanoseconds.
QByteArray Huella(const struct stat& e)
{
    return QByteArray::number(qulonglong(e.st_dev)) + ' ' +
           QByteArray::number(qulonglong(e.st_ino)) + ' ' + QByteArray::number(qint64(e.st_size)) +
           ' ' + QByteArray::number(Nanos(e.st_mtim)) + ' ' + QByteArray::number(Nanos(e.st_ctim));
}

bool Estado(const QString& ruta, struct stat& e)
{
    return ::stat(QFile::encodeName(ruta).constData(), &e) == 0 && S_ISREG(e.st_mode);
}

// A journal with content means a write was cut short: the file is not as a run left it.
bool HayDiario(const QString& ruta)
{
    struct stat e {};
    const QByteArray nombre = QFile::encodeName(ruta + QStringLiteral("-journal"));
    return ::stat(nombre.constData(), &e) == 0 && e.st_size > 0;
}

}  // namespace

bool CierreLimpioVigente(const QString& ruta)
{
    struct stat e {};
    if (!Estado(ruta, e) || HayDiario(ruta))
        return false;
    QFile marca(RutaMarca(ruta));
    if (!marca.open(QIODevice::ReadOnly))
        return false;
    const QByteArray leida = marca.read(200).trimmed();
    return !leida.isEmpty() && leida == Huella(e);
}

void MarcoCierreLimpio(const QString& ruta)
{
    if (DanioDetectado() || HayDiario(ruta))
        return;
    struct stat e {};
    if (!Estado(ruta, e))
        return;
    // The file system stamps a write with a coarse clock: a write in the same tick as the last
    // one recorded here would leave the times unchanged. The mark is written only once that
    // tick is over, so any later write shows in the times (a few milliseconds at most).
    for (int i = 0; i < 50; ++i) {
        timespec ahora{};
        clock_gettime(CLOCK_REALTIME_COARSE, &ahora);
        if (Nanos(ahora) > Nanos(e.st_mtim) && Nanos(ahora) > Nanos(e.st_ctim))
            break;
        if (i == 49)
            return;
        ::usleep(1000);
    }
    const QString marca = RutaMarca(ruta);
    const QString nueva = marca + QStringLiteral(".nueva");
    const QByteArray nombre = QFile::encodeName(nueva);
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray texto = Huella(e) + '\n';
    const bool escrito = ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
    ::close(fd);
    if (!escrito || ::rename(nombre.constData(), QFile::encodeName(marca).constData()) != 0)
        ::unlink(nombre.constData());
}

void QuitoCierreLimpio(const QString& ruta)
{
    ::unlink(QFile::encodeName(RutaMarca(ruta)).constData());
}

void AvisoDanio()
{
    danio.store(true);
}

bool DanioDetectado()
{
    return danio.load();
}

}  // namespace quelnor::db
