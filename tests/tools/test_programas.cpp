// The command-line tools as the build runs them: where they read the password, what they
// do when they cannot, and the suite the build lays out with them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "db/Configuracion.h"
#include "db/Database.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/DatosDePrueba.h"
#include "tools/SuiteDemo.h"

namespace quelnor::test {
namespace {

using db::Database;

// estado stays −1 when the tool times out or does not exit normally. error holds the tool's
// standard error.
struct Salida {
    int estado = -1;
    QString error;
};

// Runs a tool with the password taken only from its settings file.
Salida ejecuto(const char* programa, const QStringList& argumentos) {
    // The password variable is removed from the child's environment, so the tool can find the
    // password only in a settings file. The wait is 120 seconds. On a timeout the result is the
    // default Salida, with status −1 and no error text.
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QString::fromLatin1(db::kVariableClave));
    proceso.setProcessEnvironment(entorno);
    proceso.start(QString::fromLocal8Bit(programa), argumentos);
    if (!proceso.waitForFinished(120000))
        return {};
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAllStandardError())};
}

// Writes <carpetaIni>/Quelnor.ini: a comment line, then [BaseDatos] with Clave set to the test
// password.
void escriboIni(const CarpetaPrueba& carpeta, const QString& carpetaIni) {
    carpeta.EscriboArchivo(
        carpetaIni + QStringLiteral("/Quelnor.ini"),
        QByteArrayLiteral("; prueba\n[BaseDatos]\nClave=") + kClavePrueba.toUtf8() + '\n');
}

// True only when the file opens read-only with the test password. A DbError means false, and any
// other exception propagates.
bool abre(const QString& ruta) {
    try {
        Database::open(ruta, kClavePrueba, Database::Mode::ReadOnly);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

// The first run finds the settings file beside its destination. The second destination, "otra",
// has no settings file, so it succeeds only by reading the one in "config" named by
// --carpeta-programa.
TEST(Programas, TablasReadsThePasswordBesideTheDestinationOrFromTheGivenFolder) {
    CarpetaPrueba carpeta;
    const QString datos = EscriboDatosMinimos(carpeta, QStringLiteral("datos"));
    QDir().mkpath(carpeta.path(QStringLiteral("destino")));
    QDir().mkpath(carpeta.path(QStringLiteral("otra")));
    escriboIni(carpeta, QStringLiteral("destino"));
    escriboIni(carpeta, QStringLiteral("config"));

    const QString uno = carpeta.path(QStringLiteral("destino/SI010000.MDB"));
    Salida s = ejecuto(QUELNOR_TABLAS_EXE, {datos, uno});
    EXPECT_EQ(s.estado, 0) << s.error.toStdString();
    EXPECT_TRUE(abre(uno));

    const QString dos = carpeta.path(QStringLiteral("otra/SI010000.MDB"));
    s = ejecuto(QUELNOR_TABLAS_EXE, {datos, dos, QStringLiteral("--carpeta-programa"),
                                     carpeta.path(QStringLiteral("config"))});
    EXPECT_EQ(s.estado, 0) << s.error.toStdString();
    EXPECT_TRUE(abre(dos));
}

// The settings file sits only in the suite's Quelnor subfolder, while the tool is given the suite
// root. Both databases it lays out must open with that password.
TEST(Programas, SuiteDemoReadsThePasswordFromTheProgramFolderInsideTheSuite) {
    CarpetaPrueba carpeta;
    escriboIni(carpeta, QStringLiteral("Quelnor"));
    const Salida s = ejecuto(QUELNOR_SUITE_DEMO_EXE, {carpeta.raiz()});
    EXPECT_EQ(s.estado, 0) << s.error.toStdString();
    EXPECT_TRUE(abre(carpeta.path(QString::fromLatin1(tools::kArchivoKavrel))));
    EXPECT_TRUE(abre(carpeta.path(QString::fromLatin1(tools::kArchivoSistema))));
}

TEST(Programas, FailuresEndWithStatusOneAndASpanishMessage) {
    CarpetaPrueba carpeta;
    const QString datos = EscriboDatosMinimos(carpeta, QStringLiteral("datos"));
    carpeta.EscriboArchivo(QStringLiteral("mala/tablas/tblUno.tsv"),
                           QByteArrayLiteral("Codigo\tDescripcion\n01\tUno\tdos\n"));
    carpeta.EscriboArchivo(QStringLiteral("mala/DisenioImportacion.tsv"), kDisenio);
    escriboIni(carpeta, QStringLiteral("con-clave"));
    QDir().mkpath(carpeta.path(QStringLiteral("sin-clave")));
    const QString conClave = carpeta.path(QStringLiteral("con-clave/SI010000.MDB"));
    const QString sinClave = carpeta.path(QStringLiteral("sin-clave/SI010000.MDB"));

    struct Caso {
        const char* descripcion;
        const char* programa;
        QStringList argumentos;
        const char* mensaje;
        QString noCreado;
    };
    const Caso casos[] = {
        {"no password", QUELNOR_TABLAS_EXE, {datos, sinClave}, "clave", sinClave},
        {"too few arguments", QUELNOR_TABLAS_EXE, {datos}, "Uso:", {}},
        {"unknown option",
         QUELNOR_TABLAS_EXE,
         {datos, conClave, QStringLiteral("--rapido")},
         "Opción desconocida",
         conClave},
        {"option without its folder",
         QUELNOR_TABLAS_EXE,
         {datos, conClave, QStringLiteral("--carpeta-programa")},
         "Falta la carpeta",
         conClave},
        {"malformed data",
         QUELNOR_TABLAS_EXE,
         {carpeta.path(QStringLiteral("mala")), conClave},
         "línea 2",
         conClave},
        {"suite without password",
         QUELNOR_SUITE_DEMO_EXE,
         {carpeta.path(QStringLiteral("sin-clave"))},
         "clave",
         carpeta.path(QStringLiteral("sin-clave/kavrel.mdb"))},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descripcion);
        const Salida s = ejecuto(caso.programa, caso.argumentos);
        // The status must be exactly 1. A timeout or a crash gives −1 and fails.
        EXPECT_EQ(s.estado, 1);
        EXPECT_TRUE(s.error.contains(QString::fromUtf8(caso.mensaje))) << s.error.toStdString();
        if (!caso.noCreado.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(caso.noCreado));
        }
    }
}

// The build lays out a runnable suite: every database in it opens with the password of
// the settings file it put in the program folder.
TEST(Programas, BuiltSuiteOpensWithThePasswordOfItsSettings) {
    // Checks the suite the build laid out, found through QUELNOR_SUITE_DIR, and is skipped when
    // that variable is unset or the program database is missing. The password is read from the
    // program folder's settings, then all three databases must open read-only with it.
    const QString suite = QString::fromLocal8Bit(qgetenv("QUELNOR_SUITE_DIR"));
    const QString programa = QDir(suite).filePath(QStringLiteral("Quelnor"));
    if (suite.isEmpty() ||
        !QFileInfo::exists(QDir(programa).filePath(QStringLiteral("SI010000.MDB"))))
        GTEST_SKIP() << "the suite has not been built";

    QString error;
    const auto clave = db::LeoClaveBaseDatos(programa, &error);
    ASSERT_TRUE(clave.has_value()) << error.toStdString();
    for (const QString& ruta :
         {QDir(programa).filePath(QStringLiteral("SI010000.MDB")),
          QDir(suite).filePath(QString::fromLatin1(tools::kArchivoKavrel)),
          QDir(suite).filePath(QString::fromLatin1(tools::kArchivoSistema))}) {
        SCOPED_TRACE(ruta.toStdString());
        EXPECT_NO_THROW(Database::open(ruta, *clave, Database::Mode::ReadOnly));
    }
}

}  // namespace
}  // namespace quelnor::test
