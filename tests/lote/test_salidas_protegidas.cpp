// No output replaces the program's own files: exportar --archivo, listar --pdf and
// generar --formulario pointed (directly, through "..", or through a link) at Quelnor.MDB,
// its journal, SI010000.MDB, Quelnor.ini or the suite's kavrel.mdb are refused with a message
// that names the file, which stays as it was, and every order still works afterwards. The
// export is owner-only whatever the umask.

#include "db/Apertura.h"
#include "tests/import/EntornoImportacion.h"
#include "tests/support/CorridaProceso.h"
#include "tests/support/Permisos.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProcess>

using namespace quelnor;
using namespace quelnor::test;

namespace {

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

QByteArray Huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class SalidasProtegidas : public ::testing::Test {
protected:
    SalidasProtegidas()
    {
        e.GuardoSujeto(s("A-1"));
        e.CierroBases();
        // The report templates, which the listing and the form need.
        const QDir plantillas(s(QUELNOR_PLANTILLAS_DIR));
        for (const QString& p : plantillas.entryList(QDir::Files))
            QFile::copy(plantillas.filePath(p), QDir(e.programa).filePath(p));
    }
    Corrida Corro(const QStringList& argumentos)
    {
        QProcess p;
        p.start(
            s(QUELNOR_LOTE_EXE),
            QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), e.programa} + argumentos);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    EntornoImportacion e;
};

}  // namespace

TEST_F(SalidasProtegidas, AnOutputPointedAtTheProgramsFilesIsRefusedAndWritesNothing)
{
    ASSERT_EQ(Corro({s("declarar"), s("--periodo"), s("201403"), s("--sin-movimientos")}).estado,
              0);
    const QDir programa(e.programa);
    // A link the user made, and a journal the program may be using.
    QFile::link(programa.filePath(s("Quelnor.ini")), programa.filePath(s("salida.pdf")));
    {
        QFile diario(programa.filePath(s("Quelnor.MDB-journal")));
        ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
    }

    const QStringList destinos = {
        programa.filePath(s("Quelnor.MDB")),
        programa.filePath(s("SI010000.MDB")),
        programa.filePath(s("Quelnor.ini")),
        programa.filePath(s("../kavrel.mdb")),
        programa.filePath(s("./../Quelnor/Quelnor.MDB-journal")),
        programa.filePath(s("salida.pdf")),
    };
    const std::vector<QStringList> ordenes = {
        {s("exportar"), s("--periodo"), s("201402"), s("--tipo"), s("1"), s("--archivo")},
        {s("listar"), s("--periodo"), s("201402"), s("--listado"), s("sujetos"), s("--pdf")},
        {s("generar"), s("--periodo"), s("201403"), s("--formulario")},
    };
    for (const QString& destino : destinos) {
        const QString real = QFileInfo(destino).canonicalFilePath();
        for (const QStringList& orden : ordenes) {
            SCOPED_TRACE((orden.first() + u' ' + destino).toStdString());
            const QByteArray antes = Huella(real);
            const qint64 tamanio = QFileInfo(real).size();
            const Corrida r = Corro(orden + QStringList{destino});
            EXPECT_NE(r.estado, 0);
            EXPECT_TRUE(r.errores.contains(s("No se escribió"))) << r.errores.toStdString();
            EXPECT_TRUE(r.errores.contains(s("que no puede reemplazarse")))
                << r.errores.toStdString();
            // The run itself writes to Quelnor.MDB (its error list); every other file is
            // untouched, and the database is still a database of the same size or more.
            if (!real.endsWith(s("Quelnor.MDB")))
                EXPECT_EQ(Huella(real), antes);
            else
                EXPECT_GE(QFileInfo(real).size(), tamanio);
        }
    }
    // Everything still works: the key is there and the database opens.
    EXPECT_EQ(Corro({s("errores")}).estado, 0);
    const QString csv = programa.filePath(s("sujetos.csv"));
    const Corrida r = Corro(
        {s("exportar"), s("--periodo"), s("201402"), s("--tipo"), s("1"), s("--archivo"), csv});
    EXPECT_EQ(r.estado, 0) << r.errores.toStdString();
}

// An output that cannot be written says why in Spanish, never with the system's English text.
TEST_F(SalidasProtegidas, AnOutputThatCannotBeWrittenSaysWhyInSpanish)
{
    const QDir programa(e.programa);
    programa.mkpath(s("una-carpeta"));
    struct Caso {
        QString destino;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {programa.filePath(s("una-carpeta")), "es una carpeta, no un archivo"},
        {programa.filePath(s("no-existe/salida.x")), "no existe"},
    };
    for (const Caso& c : casos) {
        for (const QStringList& orden : {QStringList{s("exportar"), s("--periodo"), s("201402"),
                                                     s("--tipo"), s("1"), s("--archivo")},
                                         QStringList{s("listar"), s("--periodo"), s("201402"),
                                                     s("--listado"), s("sujetos"), s("--pdf")}}) {
            SCOPED_TRACE((orden.first() + u' ' + c.destino).toStdString());
            const Corrida r = Corro(orden + QStringList{c.destino});
            EXPECT_NE(r.estado, 0);
            EXPECT_TRUE(r.errores.contains(s(c.motivo))) << r.errores.toStdString();
            for (const char* ingles : {"Filename", "directory", "No such file"})
                EXPECT_FALSE(r.errores.contains(s(ingles))) << r.errores.toStdString();
        }
    }
}

TEST_F(SalidasProtegidas, TheExportIsOwnerOnlyWhateverTheUmask)
{
    UmaskAbierta umask;
    const QString csv = QDir(e.programa).filePath(s("sujetos.csv"));
    const Corrida r = Corro(
        {s("exportar"), s("--periodo"), s("201402"), s("--tipo"), s("1"), s("--archivo"), csv});
    ASSERT_EQ(r.estado, 0) << r.errores.toStdString();
    EXPECT_EQ(ModoArchivo(csv), 0600);
}
