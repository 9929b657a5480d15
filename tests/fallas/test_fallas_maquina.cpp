// Faults of the machine under the program: a full disk while importing and while generating,
// a read-only program folder, a missing, emptied or truncated SI010000.MDB, a wrong database
// password, a damaged, emptied, truncated or foreign Quelnor.MDB. Each one ends the work with
// a clear Spanish message, through the batch command and through the window program's start,
// and what the database held before is still there (byte for byte when the fault is in the
// database itself: nothing is written to a file that is refused).
//
// The full disk and the read-only folder are real ones: before anything else the test process
// takes a mount namespace of its own (as root, or as the root of a new user namespace) and
// mounts a small tmpfs as the program folder; the batch command it starts lives in the same
// namespace. Where the system allows neither, those cases are skipped and say why.

#include "app/ZEFAmnu.h"
#include "base/Arranque.h"
#include "db/Apertura.h"
#include "db/Configuracion.h"
#include "import/core/Importacion.h"
#include "tests/import/EntornoImportacion.h"
#include "tests/support/InteraccionGuionada.h"
#include "tools/SuiteDemo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

using namespace quelnor;
using quelnor::test::MensajeDelPrograma;
using importacion::Tipo;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// --- the mount namespace ---------------------------------------------------------------------

std::string g_sinMontajes;  // why mounts are not possible here; empty when they are

bool EscriboProc(const char* ruta, const std::string& texto)
{
    const int fd = ::open(ruta, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, texto.data(), texto.size()) == ssize_t(texto.size());
    ::close(fd);
    return ok;
}

// Must run before any thread exists (a user namespace is refused to a threaded process).
void PreparoMontajes()
{
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            g_sinMontajes = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
            return;
        }
    } else {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            g_sinMontajes = std::string("unshare(CLONE_NEWUSER): ") + std::strerror(errno);
            return;
        }
        if (!EscriboProc("/proc/self/setgroups", "deny") ||
            !EscriboProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !EscriboProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            g_sinMontajes = "no se pudo escribir el mapa de usuarios del espacio de nombres";
            return;
        }
    }
    // Nothing mounted here may reach the rest of the system.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        g_sinMontajes = std::string("mount --make-rprivate /: ") + std::strerror(errno);
}

constexpr unsigned long kOpciones = MS_NOSUID | MS_NODEV;

// A tmpfs of its own as a folder, holding the folder's files: its size can then be set to
// leave only a little free space, or it can be made read-only.
class DiscoPropio {
public:
    explicit DiscoPropio(const QString& carpeta) : carpeta_(carpeta) {}
    ~DiscoPropio()
    {
        if (montado_)
            ::umount2(QFile::encodeName(carpeta_).constData(), MNT_DETACH);
    }

    void Monto()
    {
        const QString original = carpeta_ + QStringLiteral(".original");
        ASSERT_TRUE(QDir().rename(carpeta_, original));
        ASSERT_TRUE(QDir().mkpath(carpeta_));
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(carpeta_).constData(), "tmpfs", kOpciones,
                          "size=256m,mode=0755"),
                  0)
            << std::strerror(errno);
        montado_ = true;
        QDirIterator it(original, QDir::Files);
        while (it.hasNext()) {
            it.next();
            ASSERT_TRUE(QFile::copy(it.filePath(), QDir(carpeta_).filePath(it.fileName())));
        }
    }

    qint64 Usado() const
    {
        struct statvfs v {};
        ::statvfs(QFile::encodeName(carpeta_).constData(), &v);
        return qint64(v.f_blocks - v.f_bfree) * qint64(v.f_frsize);
    }

    // Leaves `libre` bytes free (a size below what is used is refused by the system).
    void DejoLibre(qint64 libre) { Cambio(kOpciones, Usado() + libre); }
    void Agrando() { Cambio(kOpciones, qint64(256) << 20); }
    void SoloLectura() { Cambio(kOpciones | MS_RDONLY, qint64(256) << 20); }

private:
    void Cambio(unsigned long opciones, qint64 bytes)
    {
        const QByteArray datos = "size=" + QByteArray::number(bytes / 1024 + 1) + "k";
        ASSERT_EQ(::mount(nullptr, QFile::encodeName(carpeta_).constData(), nullptr,
                          MS_REMOUNT | opciones, datos.constData()),
                  0)
            << std::strerror(errno);
    }

    QString carpeta_;
    bool montado_ = false;
};

// --- what the user sees ----------------------------------------------------------------------

struct Salida {
    int estado = -1;
    QString errores;
};

QByteArray Huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return "falta";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

class FallasMaquina : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv(db::kVariableClave);  // the password of the folder's Quelnor.ini
        e.CierroBases();
    }

    Salida Lote(const QStringList& orden)
    {
        QProcess proceso;
        proceso.start(
            QString::fromUtf8(QUELNOR_LOTE_EXE),
            QStringList{s("--cuit"), tools::kCuitDemo, s("--carpeta"), e.programa} + orden);
        Salida r;
        EXPECT_TRUE(proceso.waitForFinished(120000)) << orden.join(u' ').toStdString();
        EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit) << orden.join(u' ').toStdString();
        r.estado = proceso.exitCode();
        r.errores = QString::fromUtf8(proceso.readAllStandardError());
        return r;
    }

    QStringList Importar(Tipo tipo, const QString& archivo)
    {
        return {s("importar"),
                s("--periodo"),
                test::kPeriodoPrueba,
                s("--tipo"),
                QString::number(int(tipo)),
                s("--archivo"),
                archivo,
                s("--reemplazar")};
    }

    // A file of n valid records of the type outside the program folder, under NIFs
    // "<prefijo>0" …; returns its path.
    QString Archivo(Tipo tipo, const QString& prefijo, int n)
    {
        QStringList lineas;
        lineas.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QString nif = prefijo + QString::number(i);
            lineas << e.Linea(tipo, tipo == Tipo::Sujetos ? test::SujetoValido(nif)
                                                          : test::RetribucionValida(nif));
        }
        return e.Archivo(QStringLiteral("archivos/%1-%2.txt").arg(prefijo).arg(int(tipo)), lineas);
    }

    QStringList Nifs()
    {
        e.AbroBases();
        const QStringList nifs = e.Nifs(QStringLiteral("R2_Sujetos"));
        EXPECT_EQ(e.local().scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
        e.CierroBases();
        return nifs;
    }

    QString FechaGeneracion()
    {
        e.AbroBases();
        const QString fecha =
            e.local()
                .scalar(s("SELECT FechaGeneracion FROM Cabecera WHERE CUIT = ? AND Periodo = ?"),
                        {test::kCuitPrueba, test::kPeriodoPrueba.toDouble()})
                .toString();
        e.CierroBases();
        return fecha;
    }

    QStringList Presentaciones() const
    {
        return QDir(e.programa).entryList({s("*F4500*")}, QDir::Files);
    }

    // The window program's start, which must be refused by the start sequence or when the
    // databases are opened, with one box: what it says.
    QString ArranqueVentana()
    {
        test::InteraccionGuionada guion;
        ParametrosArranque p;
        p.carpetaPrograma = e.programa;
        p.lineaComandos = tools::kCuitDemo;
        ResultadoArranque arranque = Arranco(p);
        if (!arranque.aceptado())
            return arranque.rechazo.texto;
        ZEFAmnu ventana(*arranque.contexto);
        EXPECT_FALSE(ventana.Cargo());
        EXPECT_EQ(guion.mensajes.size(), 1u);
        return guion.mensajes.empty() ? QString() : guion.mensajes[0].texto;
    }

    void RequieroMontajes()
    {
        if (!g_sinMontajes.empty())
            GTEST_SKIP() << "sin espacio de nombres de montaje: " << g_sinMontajes;
    }

    test::EntornoImportacion e;
};

TEST_F(FallasMaquina, UnDiscoLlenoAlImportarDejaLosSujetosAnterioresYLoDice)
{
    RequieroMontajes();
    const QString viejos = Archivo(Tipo::Sujetos, s("VIEJO"), 300);
    const QString nuevos = Archivo(Tipo::Sujetos, s("NUEVO"), 30000);
    DiscoPropio disco(e.programa);
    disco.Monto();
    ASSERT_EQ(Lote(Importar(Tipo::Sujetos, viejos)).estado, 0);
    const QStringList antes = Nifs();
    ASSERT_EQ(antes.size(), 300);

    disco.DejoLibre(128 * 1024);
    const Salida r = Lote(Importar(Tipo::Sujetos, nuevos));
    EXPECT_EQ(r.estado, 2);
    EXPECT_TRUE(r.errores.contains(s("No hay espacio suficiente en el disco")))
        << r.errores.toStdString();
    EXPECT_TRUE(MensajeDelPrograma(r.errores)) << r.errores.toStdString();

    // Space again: the old subjects, and the program works as before.
    disco.Agrando();
    EXPECT_EQ(Nifs(), antes);
    EXPECT_EQ(Lote({s("declarar"), s("--periodo"), s("201403")}).estado, 0);
    EXPECT_EQ(Lote(Importar(Tipo::Sujetos, nuevos)).estado, 0);
    EXPECT_EQ(Nifs().size(), 30000);
}

TEST_F(FallasMaquina, UnDiscoLlenoAlGenerarNoDejaArchivoNiMarcaLaCabecera)
{
    RequieroMontajes();
    DiscoPropio disco(e.programa);
    disco.Monto();
    ASSERT_EQ(Lote(Importar(Tipo::Sujetos, Archivo(Tipo::Sujetos, s("S"), 4000))).estado, 0);
    ASSERT_EQ(
        Lote(Importar(Tipo::Retribuciones, Archivo(Tipo::Retribuciones, s("S"), 4000))).estado, 0);
    const QStringList antes = Nifs();
    const QStringList generar{s("generar"), s("--periodo"), test::kPeriodoPrueba,
                              s("--sin-colocaciones")};

    // Less room than the file needs (about 1.8 MB), and then hardly any at all, where the
    // database's own writes are the first to fail.
    for (const qint64 libre : {qint64(512 * 1024), qint64(8 * 1024)}) {
        SCOPED_TRACE(libre);
        disco.DejoLibre(libre);
        const Salida r = Lote(generar);
        EXPECT_EQ(r.estado, 2);
        EXPECT_TRUE(r.errores.contains(s("espacio suficiente en el disco"), Qt::CaseInsensitive))
            << r.errores.toStdString();
        EXPECT_TRUE(MensajeDelPrograma(r.errores)) << r.errores.toStdString();
        EXPECT_EQ(Presentaciones(), QStringList()) << "queda un archivo a medias";
        disco.Agrando();
        EXPECT_EQ(FechaGeneracion(), s("00000000"));
        EXPECT_EQ(Nifs(), antes);
    }

    EXPECT_EQ(Lote(generar).estado, 0);
    EXPECT_EQ(Presentaciones().size(), 1);
    EXPECT_NE(FechaGeneracion(), s("00000000"));
}

TEST_F(FallasMaquina, UnaCarpetaDeSoloLecturaSeRehusaDiciendoloSinTocarLaBase)
{
    RequieroMontajes();
    const QString sujetos = Archivo(Tipo::Sujetos, s("S"), 50);
    DiscoPropio disco(e.programa);
    disco.Monto();
    ASSERT_EQ(Lote(Importar(Tipo::Sujetos, sujetos)).estado, 0);
    disco.SoloLectura();
    const QString base = db::RutaLocal(e.programa);
    const QByteArray huella = Huella(base);

    for (const QStringList& orden :
         {QStringList{s("declarar"), s("--periodo"), s("201403")}, Importar(Tipo::Sujetos, sujetos),
          QStringList{s("generar"), s("--periodo"), test::kPeriodoPrueba},
          QStringList{s("compactar")}}) {
        SCOPED_TRACE(orden.join(u' ').toStdString());
        const Salida r = Lote(orden);
        EXPECT_EQ(r.estado, 2);
        EXPECT_TRUE(r.errores.contains(s("sólo lectura"))) << r.errores.toStdString();
        EXPECT_FALSE(r.errores.contains(db::kMensajeEnUso)) << "no está en uso: es de sólo lectura";
        EXPECT_EQ(Huella(base), huella);
    }

    // The window program says the same and opens nothing.
    const QString dicho = ArranqueVentana();
    EXPECT_TRUE(dicho.contains(s("sólo lectura"))) << dicho.toStdString();
    EXPECT_EQ(Huella(base), huella);

    disco.Agrando();
    EXPECT_EQ(Nifs().size(), 50);
}

// --- damaged, missing and foreign files ------------------------------------------------------

enum class Cual { Tablas, Local, Ini };

struct Dano {
    const char* nombre;
    Cual archivo;
    // What is done to it: "borro", "vacio", "mitad", "paginas" (8 KiB of garbage in the
    // middle), "basura" (a file of random bytes), "clave" (another password).
    const char* como;
    const char* dice;  // a part of the message the user reads
};

void PrintTo(const Dano& d, std::ostream* os)
{
    *os << d.nombre;
}

class ArchivoDaniado : public FallasMaquina, public ::testing::WithParamInterface<Dano> {
protected:
    QString Ruta(Cual a) const
    {
        switch (a) {
        case Cual::Tablas:
            return db::RutaTablas(e.programa);
        case Cual::Local:
            return db::RutaLocal(e.programa);
        case Cual::Ini:
            break;
        }
        return QDir(e.programa).filePath(s("Quelnor.ini"));
    }

    void Danio(const Dano& d)
    {
        const QString ruta = Ruta(d.archivo);
        QFile f(ruta);
        const QByteArray como = d.como;
        if (como == "borro") {
            ASSERT_TRUE(f.remove());
        } else if (como == "vacio") {
            ASSERT_TRUE(f.resize(0));
        } else if (como == "mitad") {
            ASSERT_TRUE(f.resize(f.size() / 2));
        } else if (como == "paginas") {
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(f.size() / 2));
            f.write(QByteArray(8192, '\xAA'));
        } else if (como == "basura") {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray bytes(50000, '\0');
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919 + 13) & 0xff);
            f.write(bytes);
        } else if (como == "clave") {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[BaseDatos]\r\nClave=OtraClave-1234\r\n");
        }
    }
};

TEST_P(ArchivoDaniado, SeRehusaConUnMensajeClaroYNoPierdeNada)
{
    const Dano d = GetParam();
    ASSERT_EQ(Lote(Importar(Tipo::Sujetos, Archivo(Tipo::Sujetos, s("S"), 400))).estado, 0);
    const QStringList antes = Nifs();
    // A copy of everything, to put the files back and see that nothing was lost.
    const QString copia = e.carpeta.path(s("copia"));
    ASSERT_TRUE(QDir().mkpath(copia));
    for (const Cual a : {Cual::Tablas, Cual::Local, Cual::Ini})
        ASSERT_TRUE(QFile::copy(Ruta(a), QDir(copia).filePath(QFileInfo(Ruta(a)).fileName())));
    Danio(d);
    const QString base = db::RutaLocal(e.programa);
    const QByteArray huella = Huella(base);
    const bool tocaLaBase = d.archivo != Cual::Tablas;

    for (const QStringList& orden : {QStringList{s("declarar"), s("--periodo"), s("201403")},
                                     Importar(Tipo::Sujetos, Archivo(Tipo::Sujetos, s("N"), 10))}) {
        SCOPED_TRACE(orden.first().toStdString());
        const Salida r = Lote(orden);
        EXPECT_EQ(r.estado, 2);
        EXPECT_TRUE(r.errores.contains(s(d.dice))) << r.errores.toStdString();
        EXPECT_TRUE(MensajeDelPrograma(r.errores)) << r.errores.toStdString();
        if (tocaLaBase) {
            EXPECT_EQ(Huella(base), huella) << "se escribió en una base rechazada";
        }
    }

    const QString dicho = ArranqueVentana();
    EXPECT_TRUE(dicho.contains(s(d.dice))) << dicho.toStdString();
    EXPECT_TRUE(MensajeDelPrograma(dicho)) << dicho.toStdString();
    if (tocaLaBase) {
        EXPECT_EQ(Huella(base), huella) << "se escribió en una base rechazada";
    }

    // With the files put back, everything is there.
    for (const Cual a : {Cual::Tablas, Cual::Local, Cual::Ini}) {
        QFile::remove(Ruta(a));
        ASSERT_TRUE(QFile::copy(QDir(copia).filePath(QFileInfo(Ruta(a)).fileName()), Ruta(a)));
    }
    EXPECT_EQ(Nifs(), antes);
    EXPECT_EQ(Lote({s("declarar"), s("--periodo"), s("201403")}).estado, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Archivos, ArchivoDaniado,
    ::testing::Values(Dano{"tablas_borradas", Cual::Tablas, "borro",
                           "No se encuentra la base de datos"},
                      Dano{"tablas_vacias", Cual::Tablas, "vacio", "le falta la tabla"},
                      Dano{"tablas_truncadas", Cual::Tablas, "mitad", "está dañada"},
                      Dano{"tablas_ajenas", Cual::Tablas, "basura", "la clave no es correcta"},
                      Dano{"clave_erronea", Cual::Ini, "clave", "la clave no es correcta"},
                      Dano{"base_vacia", Cual::Local, "vacio", "le falta la tabla"},
                      Dano{"base_truncada", Cual::Local, "mitad", "está dañada"},
                      Dano{"base_con_paginas_rotas", Cual::Local, "paginas", "está dañada"},
                      Dano{"base_ajena", Cual::Local, "basura", "la clave no es correcta"}),
    [](const ::testing::TestParamInfo<Dano>& i) { return std::string(i.param.nombre); });

}  // namespace

int main(int argc, char** argv)
{
    PreparoMontajes();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
