// The batch executable given hostile arguments: CUITs that are quotes, SQL fragments,
// wildcards, other scripts, huge numbers or empty, and paths with blanks and quotes. Each run
// ends by itself with a Spanish message on its error output and the status 1 or 2 (or does
// its work when the path is good), never by a signal or a hang, and the database stays sound.

#include "base/Windows1252.h"
#include "import/core/Importacion.h"
#include "lote/ComandoLote.h"
#include "tests/import/EntornoImportacion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace quelnor;
using quelnor::test::MensajeDelPrograma;
using importacion::Tipo;

namespace {

// Runs the batch executable as a child process with hostile CUITs, hostile import paths, hostile
// destination folders and a program folder whose path needs quoting, then checks how each run
// ended and what the database holds. Ejecutable launches one run, waits for it and gathers its
// status and both outputs into a Salida. Sujetos opens the program folder's database read-only,
// checks its integrity and counts subjects. Comparing that count before and after shows whether a
// rejected run wrote anything.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Result of one run: termino is false when the 60-second wait ran out, and porSenal is true for
// any exit that is not normal.
struct Salida {
    bool termino = false;
    bool porSenal = false;
    int estado = -1;
    QString salida;
    QString errores;
};

class LoteHostil : public ::testing::Test {
protected:
    // Every test starts with the environment's databases closed; the destination test reopens them
    // only to store its rows and closes them again before running the program.
    void SetUp() override { e.CierroBases(); }

    Salida Ejecutable(const QStringList& argumentos)
    {
        QProcess proceso;
        proceso.start(QString::fromUtf8(QUELNOR_LOTE_EXE), argumentos);
        Salida r;
        // A false return means the run hung. Killing it and waiting again makes sure the process
        // is gone before its status and outputs are read. The test then stops at its ASSERT on
        // termino instead of leaving a process behind.
        r.termino = proceso.waitForFinished(60000);
        if (!r.termino) {
            proceso.kill();
            proceso.waitForFinished();
        }
        // After a kill, Qt reports a crash exit, so a hung run also shows as porSenal. exitCode is
        // meaningful only for a normal exit.
        r.porSenal = proceso.exitStatus() != QProcess::NormalExit;
        r.estado = proceso.exitCode();
        r.salida = QString::fromUtf8(proceso.readAllStandardOutput());
        r.errores = QString::fromUtf8(proceso.readAllStandardError());
        return r;
    }

    qint64 Sujetos()
    {
        db::Database base = db::Database::open(db::RutaLocal(e.programa), test::kClavePrueba,
                                               db::Database::Mode::ReadOnly);
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value. A damaged database still fails the test, and the count is still
        // returned.
        EXPECT_EQ(base.scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
        return base.scalar(s("SELECT count(*) FROM R2_Sujetos")).toLongLong();
    }

    test::EntornoImportacion e;
};

TEST_F(LoteHostil, UnCuitHostilSeRechazaConUnMensajeYNuncaConUnaSenal)
{
    // Each value must be refused before the database is touched. The check-digit case differs from
    // the accepted 30712345671 only in its last digit. Twenty nines, about 1e20, exceed even an
    // unsigned 64-bit integer, whose maximum is about 1.8e19.
    const std::vector<std::pair<const char*, QString>> cuits = {
        {"vacio", QString()},
        {"apostrofo", s("30712345671'")},
        {"comillas", s("\"30712345671\"")},
        {"inyeccion", s("'; DROP TABLE R2_Sujetos; --")},
        {"inyeccion_tras_digitos", s("30712345671; DROP TABLE R2_Sujetos; --")},
        {"comodin_porcentaje", s("%")},
        {"comodin_subrayado", s("3071234567_")},
        {"barras", s("30\\71234567\\1")},
        {"control", s("30712345671\t\x01")},
        {"kanji", s("漢字")},
        {"emoji", s("😀")},
        {"digitos_de_otra_escritura", s("٣٠٧١٢٣٤٥٦٧١")},
        {"mil_digitos", QString(1000, u'9')},
        {"veinte_nueves", s("99999999999999999999")},
        {"negativo", s("-30712345671")},
        {"exponente", s("3.0712345671e10")},
        {"digito_verificador_malo", s("30712345670")},
        {"blancos", s("   ")},
    };
    // One valid subject, so an import that wrongly accepted the CUIT would add a row and change
    // the final count.
    const QString limpio =
        e.Archivo(s("limpio.txt"), {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1")))});
    // Read-only and writing commands alike: 18 CUITs times 4 orders give 72 runs.
    const std::vector<QStringList> ordenes = {
        {s("errores")},
        {s("declarar"), s("--periodo"), s("201403")},
        {s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("1"), s("--archivo"), limpio,
         s("--reemplazar")},
        {s("generar"), s("--periodo"), s("201402"), s("--sin-colocaciones")},
    };
    const qint64 antes = Sujetos();
    for (const auto& [nombre, cuit] : cuits) {
        for (const QStringList& orden : ordenes) {
            SCOPED_TRACE(std::string(nombre) + " " + orden.first().toStdString());
            const Salida r =
                Ejecutable(QStringList{s("--cuit"), cuit, s("--carpeta"), e.programa} + orden);
            // Stops the whole test at the first hang, since each later run could wait another
            // minute.
            ASSERT_TRUE(r.termino) << "sin terminar";
            EXPECT_FALSE(r.porSenal) << "terminado por una señal";
            EXPECT_TRUE(r.estado == lote::kRechazado || r.estado == lote::kFalla) << r.estado;
            EXPECT_FALSE(r.errores.trimmed().isEmpty());
            EXPECT_TRUE(MensajeDelPrograma(r.errores)) << r.errores.toStdString();
        }
    }
    // No run, rejected or failed, may have added or removed a subject.
    EXPECT_EQ(Sujetos(), antes);
}

TEST_F(LoteHostil, RutasConBlancosYComillas)
{
    // Two subjects, and every accepted run passes --reemplazar, so each success leaves exactly 2
    // subjects instead of adding to earlier runs.
    const QString limpio =
        e.Archivo(s("limpio.txt"), {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))),
                                    e.Linea(Tipo::Sujetos, test::SujetoJuridico(s("N2")))});
    QFile original(limpio);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Read once and written under each hostile name, so every case imports the same content.
    const QByteArray bytes = original.readAll();

    struct Caso {
        const char* nombre;
        QString archivo;  // inside the test folder; created unless `existe` is false
        bool existe;
        int estado;
    };
    const std::vector<Caso> casos = {
        {"blancos", s("con blancos/mi archivo.txt"), true, lote::kHecho},
        {"apostrofos", s("d'Artagnan/l'archivo.txt"), true, lote::kHecho},
        {"comillas", s("\"citado\"/un \"archivo\".txt"), true, lote::kHecho},
        {"comodines_y_barra_invertida", s("100% _x_/a\\b.txt"), true, lote::kHecho},
        {"inyeccion", s("'; DROP TABLE R2_Sujetos; --.txt"), true, lote::kHecho},
        {"kanji", s("漢字/😀.txt"), true, lote::kHecho},
        {"inexistente_con_blancos", s("no esta/ni \"este\".txt"), false, -1},
        {"extension_invalida", s("con blancos/archivo.doc"), true, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cases that must not exist only get their path computed; nothing is written there.
        const QString ruta =
            c.existe ? e.carpeta.EscriboArchivo(c.archivo, bytes) : e.carpeta.path(c.archivo);
        const Salida r = Ejecutable({s("--cuit"), s("30712345671"), s("--carpeta"), e.programa,
                                     s("importar"), s("--periodo"), s("201402"), s("--tipo"),
                                     s("1"), s("--archivo"), ruta, s("--reemplazar")});
        ASSERT_TRUE(r.termino) << "sin terminar";
        EXPECT_FALSE(r.porSenal) << "terminado por una señal";
        // An estado of -1 marks a case that must be refused, with a message the program itself
        // wrote.
        if (c.estado >= 0) {
            EXPECT_EQ(r.estado, c.estado) << r.errores.toStdString();
            EXPECT_EQ(Sujetos(), 2);
        } else {
            EXPECT_TRUE(r.estado == lote::kRechazado || r.estado == lote::kFalla) << r.estado;
            EXPECT_FALSE(r.errores.trimmed().isEmpty());
            EXPECT_TRUE(MensajeDelPrograma(r.errores)) << r.errores.toStdString();
        }
    }
}

TEST_F(LoteHostil, UnDestinoConBlancosYComillasRecibeElArchivoAPresentar)
{
    // Stores a subject, a retribution and a placement for N1, so generar has a full declaration
    // for 201402. The databases are closed again before the runs.
    e.AbroBases();
    e.GuardoSujeto(s("N1"));
    e.GuardoRetribucion(s("N1"));
    e.GuardoColocacion(s("N1"));
    e.CierroBases();
    const QStringList destinos = {
        e.carpeta.path(s("destino con blancos")),
        e.carpeta.path(s("d'estino \"citado\"")),
        e.carpeta.path(s("'; DROP TABLE R2_Sujetos; -- 100%_")),
        e.carpeta.path(s("漢字 😀")),
    };
    for (const QString& destino : destinos) {
        SCOPED_TRACE(destino.toStdString());
        ASSERT_TRUE(QDir().mkpath(destino));
        const Salida r =
            Ejecutable({s("--cuit"), s("30712345671"), s("--carpeta"), e.programa, s("generar"),
                        s("--periodo"), s("201402"), s("--destino"), destino});
        ASSERT_TRUE(r.termino) << "sin terminar";
        EXPECT_FALSE(r.porSenal) << "terminado por una señal";
        EXPECT_TRUE(MensajeDelPrograma(r.errores)) << r.errores.toStdString();
        ASSERT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
        // The run must print exactly two non-empty lines; the second is taken as the path of the
        // file written.
        const QStringList lineas = r.salida.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 2) << r.salida.toStdString();
        EXPECT_TRUE(QFileInfo(lineas[1]).isFile()) << lineas[1].toStdString();
        // The file's folder must be the hostile destination itself, not a parent or a path cut at
        // a blank or a quote.
        EXPECT_EQ(QFileInfo(lineas[1]).absolutePath(), QFileInfo(destino).absoluteFilePath());
    }
}

TEST_F(LoteHostil, UnaCarpetaDeProgramaConBlancosYComillas)
{
    // The suite and its program folder copied to paths that need quoting in any shell.
    const QString suite = e.carpeta.path(s("mi \"suite\" d'uso; 100%_"));
    // The program folder sits inside the suite folder, so both the folder and its parent need
    // quoting.
    const QString destino = QDir(suite).filePath(s("Quelnor 'x' \"y\""));
    ASSERT_TRUE(QDir().mkpath(destino));
    // Only plain files are copied, from the test folder's root into the suite and from the program
    // folder into destino.
    for (const QString& nombre : QDir(e.carpeta.raiz()).entryList(QDir::Files))
        ASSERT_TRUE(
            QFile::copy(QDir(e.carpeta.raiz()).filePath(nombre), QDir(suite).filePath(nombre)))
            << nombre.toStdString();
    for (const QString& nombre : QDir(e.programa).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(e.programa).filePath(nombre), QDir(destino).filePath(nombre)))
            << nombre.toStdString();
    // The line is converted to Windows-1252 bytes and ended with CR LF.
    const QString archivo = e.carpeta.EscriboArchivo(
        s("otra carpeta/\"uno\" 'dos'.txt"),
        AWindows1252(e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1")))) + "\r\n");
    const Salida r = Ejecutable({s("--cuit"), s("30712345671"), s("--carpeta"), destino,
                                 s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("1"),
                                 s("--archivo"), archivo, s("--reemplazar")});
    ASSERT_TRUE(r.termino);
    EXPECT_FALSE(r.porSenal);
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    // The count is read from the copied folder's database, where the import must have written its
    // one subject.
    db::Database base = db::Database::open(db::RutaLocal(destino), test::kClavePrueba,
                                           db::Database::Mode::ReadOnly);
    EXPECT_EQ(base.scalar(s("SELECT count(*) FROM R2_Sujetos")).toLongLong(), 1);
}

}  // namespace
