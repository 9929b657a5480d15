// The mark of a clean close of Quelnor.MDB: it describes the file as a run left it, and any
// change since (bytes written, the file replaced, a journal left by a write cut short, the mark
// taken away) makes it stale. A run takes it away when it opens the databases and writes it
// when it ends with no transaction pending.

#include "db/Apertura.h"
#include "db/CierreLimpio.h"
#include "db/Esquema.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace quelnor;
using namespace quelnor::db;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class CierreLimpio : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A code-table database with the import layout only: enough for an opening.
        Database tablas = Database::create(RutaTablas(dir.path()), test::kClavePrueba);
        tablas.exec(s("CREATE TABLE DisenioImportacion (Tipo TEXT(2), Orden DOUBLE)"));
        tablas.close();
        PreparoBaseLocal(dir.path(), test::kClavePrueba);
        base = RutaLocal(dir.path());
    }

    QTemporaryDir dir;
    QString base;
};

TEST_F(CierreLimpio, ElArranqueLaDejaYCualquierCambioLaVuelveVieja)
{
    // The start checked the file and left the mark.
    EXPECT_TRUE(CierreLimpioVigente(base));

    struct Cambio {
        const char* nombre;
        void (*hago)(const QString& base);
    };
    const Cambio cambios[] = {
        {"bytes escritos",
         [](const QString& b) {
             QFile f(b);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek(f.size() / 2));
             f.write(QByteArray(16, '\xAA'));
         }},
        {"archivo reemplazado",
         [](const QString& b) {
             ASSERT_TRUE(QFile::copy(b, b + s(".copia")));
             ASSERT_TRUE(QFile::remove(b));
             ASSERT_TRUE(QFile::rename(b + s(".copia"), b));
         }},
        {"diario abandonado",
         [](const QString& b) {
             QFile f(b + s("-journal"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(512, '\x01'));
         }},
        {"marca quitada", [](const QString& b) { QuitoCierreLimpio(b); }},
    };
    for (const Cambio& c : cambios) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(base + s("-journal"));
        MarcoCierreLimpio(base);
        ASSERT_TRUE(CierreLimpioVigente(base));
        c.hago(base);
        EXPECT_FALSE(CierreLimpioVigente(base));
    }
}

TEST_F(CierreLimpio, UnaCorridaLaQuitaAlAbrirYLaDejaAlTerminarSinTransaccionPendiente)
{
    {
        Bases bases = AbroBases(dir.path(), test::kClavePrueba);
        EXPECT_FALSE(QFile::exists(base + s("-cierre")));
        bases.local.exec(s("INSERT INTO Cabecera (CUIT, Periodo) VALUES (1, 201402)"));
    }
    EXPECT_TRUE(CierreLimpioVigente(base));

    {
        Bases bases = AbroBases(dir.path(), test::kClavePrueba);
        // Ends in the middle of a write: its close is not a clean one.
        bases.local.exec(s("BEGIN IMMEDIATE"));
        bases.local.exec(s("INSERT INTO Cabecera (CUIT, Periodo) VALUES (2, 201402)"));
    }
    EXPECT_FALSE(CierreLimpioVigente(base));
    EXPECT_FALSE(QFile::exists(base + s("-cierre")));
}

}  // namespace
