// The batch order `verificar` as the real executable: a sound database, damaged pages, an
// emptied file, a wrong password and a database in use, each with its exit status and message,
// and the file never written to. Then the mark of a clean close that spares a start the full
// check: left by an order that ends well, gone once the file changes, and a damaged file
// still refused by every order after it.

#include "db/Apertura.h"
#include "db/BloqueoExclusivo.h"
#include "import/core/Importacion.h"
#include "tests/import/EntornoImportacion.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct Salida {
    int estado = -1;
    QString salida;
    QString errores;
};

class Verificar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Enough subjects that the middle of the file holds their pages.
        {
            db::Transaction tx(e.local());
            for (int i = 0; i < 1500; ++i)
                e.GuardoSujeto(s("NIF%1").arg(i));
            tx.commit();
        }
        e.CierroBases();
        base = db::RutaLocal(e.programa);
    }

    Salida Lote(const QStringList& orden, const QString& clave = {})
    {
        QProcess proceso;
        if (!clave.isEmpty()) {
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(s("QUELNOR_CLAVE_BD"), clave);
            proceso.setProcessEnvironment(entorno);
        }
        proceso.start(
            QString::fromUtf8(QUELNOR_LOTE_EXE),
            QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), e.programa} + orden);
        EXPECT_TRUE(proceso.waitForFinished(60000));
        Salida r;
        r.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        r.salida = QString::fromUtf8(proceso.readAllStandardOutput());
        r.errores = QString::fromUtf8(proceso.readAllStandardError());
        return r;
    }

    QByteArray Huella() const
    {
        QFile f(base);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    void RompoPaginas()
    {
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2));
        f.write(QByteArray(8192, '\xAA'));
    }

    test::EntornoImportacion e;
    QString base;
};

struct Caso {
    const char* nombre;
    const char* danio;  // "", "paginas", "vacio", "clave", "en_uso"
    int estado;
    const char* dice;
};

void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nombre;
}

class VerificarCasos : public Verificar, public ::testing::WithParamInterface<Caso> {};

TEST_P(VerificarCasos, DiceComoEstaLaBaseSinEscribirEnElla)
{
    const Caso c = GetParam();
    const QByteArray danio = c.danio;
    QString clave;
    db::BloqueoExclusivo otro;
    if (danio == "paginas") {
        RompoPaginas();
    } else if (danio == "vacio") {
        ASSERT_TRUE(QFile(base).resize(0));
    } else if (danio == "clave") {
        clave = s("Otra-Clave-1234");
    } else if (danio == "en_uso") {
        ASSERT_EQ(otro.tomar(base), db::BloqueoExclusivo::Resultado::Tomado);
    }
    const QByteArray antes = Huella();

    const Salida r = Lote({s("verificar")}, clave);
    EXPECT_EQ(r.estado, c.estado) << r.errores.toStdString();
    const QString dicho = c.estado == 0 ? r.salida : r.errores;
    EXPECT_TRUE(dicho.contains(s(c.dice))) << dicho.toStdString();
    EXPECT_TRUE(test::MensajeDelPrograma(dicho)) << dicho.toStdString();
    EXPECT_EQ(Huella(), antes) << "la verificación escribió en la base";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VerificarCasos,
    ::testing::Values(Caso{"sana", "", 0, "está en buen estado"},
                      Caso{"paginas_rotas", "paginas", 1,
                           "está dañada. El sistema no la modificó: restáurela desde su copia "
                           "de respaldo."},
                      Caso{"vacia", "vacio", 1, "le falta la tabla Cabecera"},
                      Caso{"clave_erronea", "clave", 2,
                           "la clave de la base de datos no es correcta"},
                      Caso{"en_uso", "en_uso", 2, "Verifique si el sistema ya está abierto"}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// Whatever page is damaged, the file is reported as damaged (1), never as a database that could
// not be checked (2): a page of the schema, read back unparsable, is plain engine error to the
// engine, and was once told as "No se pudo verificar".
TEST_F(Verificar, CadaPaginaDaniadaSeInformaComoDanioNoComoFalla)
{
    QFile original(base);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray sana = original.readAll();
    original.close();
    const int pagina = 1024;
    QStringList otras;
    for (int n = 2; n <= 24; ++n) {
        QByteArray rota = sana;
        rota.replace((n - 1) * pagina + 300, 64, QByteArray(64, '\xAA'));
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(rota);
        f.close();
        const Salida r = Lote({s("verificar")});
        if (r.estado != 1 || !r.errores.contains(s("está dañada")))
            otras << s("página %1: %2 %3").arg(n).arg(r.estado).arg(r.errores.trimmed());
    }
    EXPECT_TRUE(otras.isEmpty()) << otras.join(u'\n').toStdString();
}

// An order that ends well leaves the mark of its clean close; bytes written into the file
// afterwards make the mark stale, so every later order checks the file whole again and
// refuses it without writing to it.
TEST_F(Verificar, TrasUnCierreLimpioElDanioPosteriorSeSigueRechazando)
{
    ASSERT_EQ(Lote({s("declarar"), s("--periodo"), s("201403")}).estado, 0);
    EXPECT_TRUE(QFile::exists(base + s("-cierre")));
    RompoPaginas();
    const QByteArray antes = Huella();
    for (const QStringList& orden :
         {QStringList{s("declarar"), s("--periodo"), s("201404")}, QStringList{s("errores")}}) {
        const Salida r = Lote(orden);
        EXPECT_EQ(r.estado, 2) << orden.first().toStdString();
        EXPECT_TRUE(r.errores.contains(s("está dañada"))) << r.errores.toStdString();
    }
    EXPECT_EQ(Huella(), antes);
    EXPECT_EQ(Lote({s("verificar")}).estado, 1);
}

// A sound check under the exclusive use marks the file as cleanly closed (after a run that
// was killed, for instance), so the next start need not read it whole.
TEST_F(Verificar, UnaVerificacionSanaDejaLaMarcaDeCierreLimpio)
{
    QFile::remove(base + s("-cierre"));
    ASSERT_EQ(Lote({s("verificar")}).estado, 0);
    EXPECT_TRUE(QFile::exists(base + s("-cierre")));
}

}  // namespace
