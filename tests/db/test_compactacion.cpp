// Compaction: the compacted copy replaces Quelnor.MDB only when it is complete and sound;
// every failure leaves the original byte for byte as it was and says why. A copy left by an
// interrupted compaction of the program's own is removed; anyone else's file is kept.

#include "db/Compactacion.h"
#include "db/Esquema.h"
#include "tests/support/Permisos.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quelnor;
using namespace quelnor::db;

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class CompactacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GeneraMDB(base(), test::kClavePrueba);
        Database db = Database::open(base(), test::kClavePrueba);
        ArmoConsultas(db);
        Transaction tx(db);
        Statement insert = db.prepare(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF, ApynRsoc) "
                                        "VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < 3000; ++i) {
            insert.reset();
            insert.bindAll({30712345671.0, 201402.0, s("NIF%1").arg(i), s("Sujeto Ñandú %1").arg(i)})
                .exec();
        }
        tx.commit();
        db.exec(s("DELETE FROM R2_Sujetos WHERE NIF <> 'NIF7'"));
    }
    QString base() const { return dir.filePath(s("Quelnor.MDB")); }
    QString copia() const { return dir.filePath(s("pp.cmp")); }

    QTemporaryDir dir;
};

TEST_F(CompactacionTest, ReplacesTheDatabaseWithASmallerSoundCopy)
{
    const qint64 before = QFileInfo(base()).size();
    const ResultadoCompactacion r = CompactoBase(base(), test::kClavePrueba);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_FALSE(QFile::exists(copia()));
    EXPECT_LT(QFileInfo(base()).size(), before);

    Database db = Database::open(base(), test::kClavePrueba);
    EXPECT_EQ(db.scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
    EXPECT_EQ(db.scalar(s("SELECT ApynRsoc FROM R2_Sujetos")).toString(), s("Sujeto Ñandú 7"));
    EXPECT_TRUE(db.hasView(s("ConsultaSujetos")));
    // The key survives: still a primary key, still encrypted.
    EXPECT_THROW(db.exec(s("INSERT INTO Cabecera (CUIT, Periodo) VALUES (1, 1), (1, 1)")), DbError);
    db.close();
    EXPECT_THROW(Database::open(base(), s("otra clave")), DbError);
}

// What a compaction killed at some moment leaves as "pp.cmp" (the copy opens with the key, or
// holds nothing once its journal is played back) is the program's own: it is removed, with its
// journal, and the compaction goes on. A file that does not open with the key is someone
// else's: refused, and kept byte for byte with the original.
TEST_F(CompactacionTest, ALeftoverCopyOfOurOwnIsRemovedAndAForeignOneKept)
{
    const QString diario = copia() + s("-journal");
    // A copy being written, with the journal of its first write, as a kill leaves it: the files
    // are taken while the write is under way, then the write is undone.
    // With pagesBefore the copy already holds a committed table when the write under way
    // starts, as in the later steps of the copy: its journal then says the file had pages.
    const auto aMedioEscribir = [&](const QString& clave, bool paginasPrevias = false) {
        const QString escrita = dir.filePath(s("escrita.cmp"));
        QFile::remove(escrita);
        Database db = Database::create(escrita, clave);
        db.exec(s("PRAGMA cache_size = 2"));
        if (paginasPrevias)
            db.exec(s("CREATE TABLE previa (x); INSERT INTO previa VALUES (zeroblob(9000));"));
        db.exec(s("BEGIN"));
        db.exec(s("CREATE TABLE t (x)"));
        for (int i = 0; i < 200; ++i)
            db.exec(s("INSERT INTO t VALUES (?)"), {QString(500, QChar(u'a' + i % 26))});
        ASSERT_TRUE(QFileInfo::exists(escrita + s("-journal")));
        ASSERT_GT(QFileInfo(escrita).size(), 0);
        ASSERT_TRUE(QFile::copy(escrita, copia()));
        ASSERT_TRUE(QFile::copy(escrita + s("-journal"), diario));
        db.exec(s("ROLLBACK"));
    };
    struct Caso {
        const char* nombre;
        std::function<void()> dejo;
        bool propia;
    };
    const Caso casos[] = {
        {"copia recién creada, vacía",
         [&] { Database::create(copia(), test::kClavePrueba).close(); }, true},
        {"copia completa con la clave",
         [&] {
             Database db = Database::create(copia(), test::kClavePrueba);
             db.exec(s("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
         },
         true},
        {"copia a medio escribir, con su diario", [&] { aMedioEscribir(test::kClavePrueba); },
         true},
        {"copia a medio escribir en un paso posterior, con su diario",
         [&] { aMedioEscribir(test::kClavePrueba, true); }, true},
        {"base ajena a medio escribir, con su diario",
         [&] { aMedioEscribir(s("otra clave"), true); }, false},
        {"base con otra clave",
         [&] {
             Database db = Database::create(copia(), s("otra clave"));
             db.exec(s("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
         },
         false},
        {"archivo de texto", [&] { ASSERT_TRUE(test::EscriboAbierto(copia(), "resto")); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.dejo();
        const QByteArray original = digest(base());
        const QByteArray dejada = digest(copia());
        const QByteArray diarioDejado = digest(diario);

        const ResultadoCompactacion r = CompactoBase(base(), test::kClavePrueba);
        if (c.propia) {
            ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
            EXPECT_FALSE(QFile::exists(copia()));
            EXPECT_FALSE(QFile::exists(diario));
            Database db = Database::open(base(), test::kClavePrueba);
            EXPECT_EQ(db.scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
            EXPECT_EQ(db.scalar(s("SELECT ApynRsoc FROM R2_Sujetos")).toString(),
                      s("Sujeto Ñandú 7"));
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.mensaje.contains(s("pp.cmp"))) << r.mensaje.toStdString();
            EXPECT_EQ(digest(base()), original);
            EXPECT_EQ(digest(copia()), dejada);
            EXPECT_EQ(digest(diario), diarioDejado);
            QFile::remove(copia());
            QFile::remove(diario);
        }
        // The private folder a journal is played back in goes with the check.
        EXPECT_TRUE(QDir(QFileInfo(base()).path())
                        .entryList({s(".pp-*")}, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
    }
}

// The compacted copy takes the original's place owner-only, whatever the umask.
TEST_F(CompactacionTest, TheCompactedDatabaseIsOwnerOnly)
{
    const test::UmaskAbierta umask;
    ASSERT_EQ(::chmod(QFile::encodeName(base()).constData(), 0644), 0);
    const ResultadoCompactacion r = CompactoBase(base(), test::kClavePrueba);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(test::ModoArchivo(base()), 0600);
}

TEST_F(CompactacionTest, FailuresLeaveTheOriginalUntouched)
{
    const QByteArray original = digest(base());

    // A copy left by an earlier attempt.
    {
        QFile left(copia());
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("resto");
    }
    ResultadoCompactacion r = CompactoBase(base(), test::kClavePrueba);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains(s("pp.cmp"))) << r.mensaje.toStdString();
    EXPECT_EQ(digest(copia()), QCryptographicHash::hash("resto", QCryptographicHash::Sha256))
        << "a file the program did not write is not removed";
    EXPECT_EQ(digest(base()), original);
    QFile::remove(copia());

    // The wrong password.
    r = CompactoBase(base(), s("otra clave"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains(s("no fue modificada")));
    EXPECT_FALSE(QFile::exists(copia()));
    EXPECT_EQ(digest(base()), original);

    // No database at all.
    r = CompactoBase(dir.filePath(s("Otra.MDB")), test::kClavePrueba);
    EXPECT_FALSE(r.ok);
}

TEST_F(CompactacionTest, AFullDiskLeavesTheOriginalUntouched)
{
    const QByteArray original = digest(base());
    // A child process whose files may not grow past 4 KiB: writing the copy fails as on a
    // full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const ResultadoCompactacion r = CompactoBase(base(), test::kClavePrueba);
        _exit(r.ok ? 1 : (r.mensaje.isEmpty() ? 2 : 0));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: no message";
    EXPECT_EQ(digest(base()), original);
    EXPECT_FALSE(QFile::exists(copia()));
    Database db = Database::open(base(), test::kClavePrueba);
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM R2_Sujetos")).toInt(), 1);
}

}  // namespace
