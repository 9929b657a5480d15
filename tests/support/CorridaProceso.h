#pragma once

// A program of the project run as a user runs it, for the tests that go through the real
// executables (quelnor-lote above all): its exit status and what it wrote on each stream.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace quelnor::test {

struct Corrida {
    int estado = -1;
    QString salida;
    QString errores;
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

}  // namespace quelnor::test
