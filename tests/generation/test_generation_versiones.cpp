// The filed versions: each generation records its file's bytes, size, digest, counts and
// totals in the same transaction that marks the header; a failure injected on either side of
// that transaction leaves neither; the file written again is byte for byte the filed one, and
// bytes that no longer match their digest are refused; deleting the period keeps its versions.

#include "db/EsquemaPresentaciones.h"
#include "generation/core/VersionesPresentadas.h"
#include "periods/core/Cabeceras.h"
#include "tests/generation/DeclaracionPrueba.h"

#include <QCryptographicHash>

using namespace quelnor;
using namespace quelnor::generacion;
using namespace quelnor::test;

namespace {

QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    return f.readAll();
}

class Versiones : public DeclaracionPrueba {
protected:
    // The table the first version makes, here already, for the triggers and the counts.
    void SetUp() override
    {
        DeclaracionPrueba::SetUp();
        db::ArmoPresentaciones(base());
    }

    ResultadoPresentacion Genero(const Cantidades& cant)
    {
        return GeneroPresentacion(ctx, base(), cant, opciones());
    }

    qint64 CuantasVersiones()
    {
        return base().scalar(QStringLiteral("SELECT count(*) FROM Presentaciones")).toLongLong();
    }

    // A February declaration with two subjects, their retributions and one placement.
    Cantidades Febrero()
    {
        declaracion(QStringLiteral("201502"));
        sujeto(QStringLiteral("NIF-A"));
        sujeto(QStringLiteral("NIF-B"));
        retribucion(QStringLiteral("NIF-A"), 1234.565);
        retribucion(QStringLiteral("NIF-B"), 0.5);
        colocacion(QStringLiteral("NIF-A"), 99.99);
        return {2, 2, 1};
    }
};

TEST_F(Versiones, AGenerationRecordsItsFileDigestCountsAndTotals)
{
    const Cantidades cant = Febrero();
    const ResultadoPresentacion r = Genero(cant);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const auto versiones = LeoVersiones(base(), kCuitPrueba);
    ASSERT_EQ(versiones.size(), 1u);
    const VersionPresentada& v = versiones[0];
    const QByteArray bytes = Bytes(r.ruta);
    EXPECT_EQ(v.periodo, QStringLiteral("201502"));
    EXPECT_EQ(v.secuencia, QStringLiteral("00"));
    EXPECT_EQ(v.fechaHora, QStringLiteral("2015-03-10 14:25:36"));
    EXPECT_EQ(v.nroVerificador, ctx.NroVerificador);
    EXPECT_EQ(v.archivo, QFileInfo(r.ruta).fileName());
    EXPECT_EQ(v.tamanio, bytes.size());
    EXPECT_EQ(v.sha256, QString::fromLatin1(
                            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(v.cantidades.sujetos, 2);
    EXPECT_EQ(v.cantidades.retribuciones, 2);
    EXPECT_EQ(v.cantidades.colocaciones, 1);
    // Hundredths rounded row by row, as the file carries them: 1234.57 + 0.50.
    EXPECT_EQ(v.montoPesos, 123507);
    EXPECT_EQ(v.valorFinal, 9999);
    EXPECT_TRUE(v.periodoExiste);

    QByteArray leido;
    EXPECT_EQ(LeoContenido(base(), v,
                           [&](const char* d, qint64 n) {
                               leido.append(d, n);
                               return true;
                           }),
              QString());
    EXPECT_EQ(leido, bytes);
}

// A failure on either side of the transaction that records the version and marks the header
// (an engine refusal injected by a trigger) leaves no version, no mark and no file.
TEST_F(Versiones, AFailureInTheRecordingTransactionLeavesNeitherVersionNorMarkNorFile)
{
    const char* const disparadores[] = {
        "CREATE TRIGGER falla BEFORE INSERT ON Presentaciones BEGIN "
        "SELECT RAISE(ABORT, 'falla inyectada'); END",
        "CREATE TRIGGER falla AFTER INSERT ON Presentaciones BEGIN "
        "SELECT RAISE(ABORT, 'falla inyectada'); END",
        "CREATE TRIGGER falla BEFORE UPDATE ON Cabecera BEGIN "
        "SELECT RAISE(ABORT, 'falla inyectada'); END",
    };
    const Cantidades cant = Febrero();
    for (const char* disparador : disparadores) {
        SCOPED_TRACE(disparador);
        base().exec(QString::fromLatin1(disparador));
        const ResultadoPresentacion r = Genero(cant);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("No se generó la presentación")))
            << r.error.toStdString();
        EXPECT_EQ(CuantasVersiones(), 0);
        EXPECT_EQ(fechaGeneracion(QStringLiteral("201502")), QStringLiteral("00000000"));
        EXPECT_TRUE(archivos(QStringLiteral("*F4500.TXT")).isEmpty());
        base().exec(QStringLiteral("DROP TRIGGER falla"));
    }
    ASSERT_TRUE(Genero(cant).ok);
    EXPECT_EQ(CuantasVersiones(), 1);
}

TEST_F(Versiones, TheFileWrittenAgainIsByteIdenticalAndDamagedBytesAreRefused)
{
    const ResultadoPresentacion r = Genero(Febrero());
    ASSERT_TRUE(r.ok);
    const QByteArray original = Bytes(r.ruta);
    // The program folder's copy may be replaced or lost: the filed one stays.
    QFile::remove(r.ruta);
    const VersionPresentada v =
        *VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("00"));

    const QString destino = carpeta.path(QStringLiteral("copia de 'marzo'"));
    QDir().mkpath(destino);
    const ResultadoExportacion e = ExportoVersion(base(), v, destino);
    ASSERT_TRUE(e.ok) << e.error.toStdString();
    EXPECT_EQ(e.ruta, QDir(destino).filePath(v.archivo));
    EXPECT_EQ(Bytes(e.ruta), original);
    EXPECT_EQ(QFile::permissions(e.ruta) & (QFile::ReadGroup | QFile::ReadOther), 0);

    const ResultadoExportacion sinCarpeta =
        ExportoVersion(base(), v, carpeta.path(QStringLiteral("no existe")));
    EXPECT_FALSE(sinCarpeta.ok);
    EXPECT_TRUE(sinCarpeta.error.contains(QStringLiteral("no existe")));

    // One byte of the stored file changed behind the program's back.
    base().exec(
        QStringLiteral("UPDATE Presentaciones SET Contenido = "
                       "CAST(substr(Contenido, 1, 100) || 'X' || substr(Contenido, 102) "
                       "AS BLOB)"));
    const QString otra = carpeta.path(QStringLiteral("otra"));
    QDir().mkpath(otra);
    const ResultadoExportacion danada = ExportoVersion(base(), v, otra);
    EXPECT_FALSE(danada.ok);
    EXPECT_TRUE(danada.error.contains(QStringLiteral("SHA-256"))) << danada.error.toStdString();
    EXPECT_TRUE(QDir(otra).entryList(QDir::Files).isEmpty());
}

TEST_F(Versiones, HistoryIsNewestFirstAndKeepsTheVersionsOfADeletedPeriod)
{
    const Cantidades cant = Febrero();
    ASSERT_TRUE(Genero(cant).ok);
    // The rectifying declaration of the same period, generated an hour later.
    base().exec(
        QStringLiteral("UPDATE Cabecera SET Secuencia = '01', FechaGeneracion = "
                       "'00000000'"));
    ctx.SecuenciaActiva = QStringLiteral("01");
    Reloj::fijar(kAhora.addSecs(3600));
    ASSERT_TRUE(Genero(cant).ok);
    // Another period.
    declaracion(QStringLiteral("201503"), QStringLiteral("00"), QStringLiteral("S"));
    Reloj::fijar(kAhora.addSecs(7200));
    ASSERT_TRUE(Genero({}).ok);

    periodos::BorroPeriodo(base(), kCuitPrueba, QStringLiteral("201502"));

    const auto versiones = LeoVersiones(base(), kCuitPrueba);
    ASSERT_EQ(versiones.size(), 3u);
    EXPECT_EQ(versiones[0].periodo + versiones[0].secuencia, QStringLiteral("20150300"));
    EXPECT_EQ(versiones[1].periodo + versiones[1].secuencia, QStringLiteral("20150201"));
    EXPECT_EQ(versiones[2].periodo + versiones[2].secuencia, QStringLiteral("20150200"));
    EXPECT_TRUE(versiones[0].periodoExiste);
    EXPECT_FALSE(versiones[1].periodoExiste);
    EXPECT_FALSE(versiones[2].periodoExiste);
    EXPECT_EQ(versiones[0].cantidades.sujetos, 0);  // without movements

    EXPECT_EQ(LeoVersiones(base(), kCuitPrueba, QStringLiteral("201502")).size(), 2u);
    EXPECT_EQ(VersionAnterior(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("01"))
                  ->secuencia,
              QStringLiteral("00"));
    EXPECT_FALSE(
        VersionAnterior(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("00")));
    EXPECT_EQ(UltimaVersion(base(), kCuitPrueba, QStringLiteral("201502"))->secuencia,
              QStringLiteral("01"));
    // Another informant sees none of them.
    EXPECT_TRUE(LeoVersiones(base(), 20111111112.0).empty());
}

}  // namespace
