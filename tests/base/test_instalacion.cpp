// Where the program's files are: a build tree keeps its one-folder layout; an installed tree
// (bin beside share/quelnor) puts each user's data under XDG_DATA_HOME (an unset, empty or
// relative value meaning ~/.local/share), and the first start lays the user's folder out:
// owner-only folders, the settings copied owner-only and never replaced, the shipped files and
// the window program linked (a stale link renewed, a file of the user's own kept).

#include "base/Instalacion.h"
#include "tests/support/Permisos.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace quelnor;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

struct Variable {
    Variable(const char* nombre, const QByteArray& valor, bool definida = true)
        : nombre_(nombre), antes_(qgetenv(nombre)), habia_(qEnvironmentVariableIsSet(nombre))
    {
        if (definida)
            qputenv(nombre, valor);
        else
            qunsetenv(nombre);
    }
    ~Variable()
    {
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }
    const char* nombre_;
    QByteArray antes_;
    bool habia_;
};

}  // namespace

TEST(Instalacion, TheDataFolderFollowsXdgDataHomeWhenItIsAnAbsolutePath)
{
    Variable home("HOME", "/home/ana");
    struct Caso {
        const char* valor;
        bool definida;
        const char* carpeta;
    };
    for (const Caso& c : {Caso{"/datos/ana", true, "/datos/ana/quelnor"},
                          Caso{"", true, "/home/ana/.local/share/quelnor"},
                          Caso{"relativa/datos", true, "/home/ana/.local/share/quelnor"},
                          Caso{nullptr, false, "/home/ana/.local/share/quelnor"}}) {
        Variable xdg("XDG_DATA_HOME", c.valor ? QByteArray(c.valor) : QByteArray(), c.definida);
        EXPECT_EQ(CarpetaDatosUsuario(), s(c.carpeta)) << (c.valor ? c.valor : "(sin definir)");
    }
}

TEST(Instalacion, ABuildTreeKeepsItsLayoutAndAnInstalledTreeUsesTheUsersFolder)
{
    test::CarpetaPrueba t;
    const Instalacion programa = DetectoInstalacion(t.path(s("suite/Quelnor")));
    EXPECT_FALSE(programa.instalado);
    EXPECT_EQ(programa.carpetaPrograma, t.path(s("suite/Quelnor")));
    EXPECT_EQ(programa.carpetaSuite, t.path(s("suite")));
    const Instalacion suite = DetectoInstalacion(t.path(s("suite")), true);
    EXPECT_EQ(suite.carpetaPrograma, t.path(s("suite/Quelnor")));
    EXPECT_EQ(suite.carpetaSuite, t.path(s("suite")));
    EXPECT_TRUE(PreparoCarpetaUsuario(suite, nullptr));  // nothing to do

    // bin/ without share/quelnor/SI010000.MDB beside it is no installation either.
    QDir(t.raiz()).mkpath(s("usr/bin"));
    EXPECT_FALSE(DetectoInstalacion(t.path(s("usr/bin"))).instalado);
    t.EscriboArchivo(s("usr/share/quelnor/SI010000.MDB"), "tablas");
    Variable xdg("XDG_DATA_HOME", t.path(s("datos")).toUtf8());
    const Instalacion i = DetectoInstalacion(t.path(s("usr/bin")));
    EXPECT_TRUE(i.instalado);
    EXPECT_EQ(i.carpetaCompartida, t.path(s("usr/share/quelnor")));
    EXPECT_EQ(i.carpetaSuite, t.path(s("datos/quelnor")));
    EXPECT_EQ(i.carpetaPrograma, t.path(s("datos/quelnor/Quelnor")));
}

TEST(Instalacion, TheFirstStartLaysOutTheUsersFolderAndLaterStartsRenewOnlyTheLinks)
{
    test::CarpetaPrueba t;
    test::UmaskAbierta umask;
    t.EscriboArchivo(s("usr/share/quelnor/SI010000.MDB"), "tablas");
    t.EscriboArchivo(s("usr/share/quelnor/f4500.Rpt"), "formulario");
    t.EscriboArchivo(s("usr/share/quelnor/Quelnor.ini"), "[BaseDatos]\nClave=x\n");
    t.EscriboArchivo(s("usr/bin/quelnor"), "programa");
    Variable xdg("XDG_DATA_HOME", t.path(s("datos")).toUtf8());
    const Instalacion i = DetectoInstalacion(t.path(s("usr/bin")));
    QString error;
    ASSERT_TRUE(PreparoCarpetaUsuario(i, &error)) << error.toStdString();

    const QDir p(i.carpetaPrograma);
    EXPECT_EQ(test::ModoArchivo(i.carpetaSuite), 0700);
    EXPECT_EQ(test::ModoArchivo(i.carpetaPrograma), 0700);
    EXPECT_EQ(test::ModoArchivo(p.filePath(s("Quelnor.ini"))), 0600);
    EXPECT_FALSE(QFileInfo(p.filePath(s("Quelnor.ini"))).isSymLink());
    for (const char* f : {"SI010000.MDB", "f4500.Rpt"})
        EXPECT_EQ(QFileInfo(p.filePath(s(f))).symLinkTarget(), t.path(s("usr/share/quelnor/") + s(f)));
    EXPECT_EQ(QFileInfo(p.filePath(s("Quelnor"))).symLinkTarget(), t.path(s("usr/bin/quelnor")));

    // The user's settings stay; a template of the user's own under a shipped name stays; a
    // link left pointing elsewhere (an older layout) is renewed; a file shipped later appears.
    t.EscriboArchivo(s("datos/quelnor/Quelnor/Quelnor.ini"), "[BaseDatos]\nClave=propia\n");
    QFile::remove(p.filePath(s("f4500.Rpt")));
    t.EscriboArchivo(s("datos/quelnor/Quelnor/f4500.Rpt"), "mío");
    QFile::remove(p.filePath(s("SI010000.MDB")));
    QFile::link(s("/otra/parte/SI010000.MDB"), p.filePath(s("SI010000.MDB")));
    t.EscriboArchivo(s("usr/share/quelnor/Sujetos.rpt"), "sujetos");
    ASSERT_TRUE(PreparoCarpetaUsuario(i, &error)) << error.toStdString();
    QFile ini(p.filePath(s("Quelnor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("propia"));
    EXPECT_FALSE(QFileInfo(p.filePath(s("f4500.Rpt"))).isSymLink());
    EXPECT_EQ(QFileInfo(p.filePath(s("SI010000.MDB"))).symLinkTarget(),
              t.path(s("usr/share/quelnor/SI010000.MDB")));
    EXPECT_TRUE(QFileInfo(p.filePath(s("Sujetos.rpt"))).isSymLink());
}
