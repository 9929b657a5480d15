#pragma once

// A program of the project run as a user runs it, for the tests that go through the real
// executables (quelnor-lote above all): its exit status and what it wrote on each stream, and,
// for the tests of memory, the peak of its resident memory.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

#include <gtest/gtest.h>

namespace quelnor::test {

struct Corrida {
    int estado = -1;
    QString salida;
    QString errores;
    long picoKiB = 0;  // CorroMidiendo: the process's peak resident memory
};

inline Corrida CorroProceso(const QString& programa, const QStringList& argumentos,
                            int esperaMs = 120000)
{
    QProcess p;
    p.start(programa, argumentos);
    EXPECT_TRUE(p.waitForFinished(esperaMs)) << programa.toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The program run to its end with its streams in temporary files, and the peak of its resident
// memory as the system accounted it when the process ended.
inline Corrida CorroMidiendo(const QString& programa, const QStringList& argumentos)
{
    Corrida r;
    QTemporaryFile salida, errores;
    if (!salida.open() || !errores.open()) {
        ADD_FAILURE() << "no se pudieron crear los archivos de salida";
        return r;
    }
    std::vector<QByteArray> textos = {QFile::encodeName(programa)};
    for (const QString& a : argumentos)
        textos.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, salida.handle(), 1);
    posix_spawn_file_actions_adddup2(&acciones, errores.handle(), 2);
    pid_t pid = 0;
    const int fallo = posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (fallo != 0) {
        ADD_FAILURE() << "no se pudo ejecutar " << argv[0];
        return r;
    }
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid) {
        ADD_FAILURE() << "wait4";
        return r;
    }
    r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    r.picoKiB = uso.ru_maxrss;
    salida.seek(0);
    errores.seek(0);
    r.salida = QString::fromUtf8(salida.readAll());
    r.errores = QString::fromUtf8(errores.readAll());
    return r;
}

}  // namespace quelnor::test
