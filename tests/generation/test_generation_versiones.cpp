// The filed versions: each generation records its file's bytes, size, digest, counts and
// totals in the same transaction that marks the header; a failure injected on either side of
// that transaction leaves neither; the file written again is byte for byte the filed one, and
// bytes that no longer match their digest are refused; deleting the period keeps its versions.

#include "db/EsquemaPresentaciones.h"
#include "generation/core/ContenidoVersion.h"
#include "generation/core/FlujoGeneracion.h"
#include "generation/core/VersionesPresentadas.h"
#include "periods/core/Cabeceras.h"
#include "tests/generation/AlteroVersion.h"
#include "tests/generation/DeclaracionPrueba.h"

#include <QCryptographicHash>
#include <QProcess>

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
        db::ArmoPartesPresentaciones(base());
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

// The whole flow, whose checks write the detail records as they read the tables, records the
// same totals as the writer reading the tables itself: each amount rounded as written.
TEST_F(Versiones, TheChecksThatWriteTheRecordsGiveTheVersionTheSameTotals)
{
    Febrero();
    PedidoGeneracion pedido;
    pedido.presentacion = opciones();
    pedido.continuoSinColocaciones = [] { return true; };
    const ResultadoGeneracion r = GeneroDeclaracion(ctx, base(), pedido);
    ASSERT_EQ(r.estado, ResultadoGeneracion::Estado::Generada) << r.error.toStdString();
    const auto versiones = LeoVersiones(base(), kCuitPrueba);
    ASSERT_EQ(versiones.size(), 1u);
    EXPECT_EQ(versiones[0].montoPesos, 123507);
    EXPECT_EQ(versiones[0].valorFinal, 9999);
    EXPECT_EQ(versiones[0].sha256, QString::fromLatin1(QCryptographicHash::hash(
                                                           Bytes(r.archivoPresentacion),
                                                           QCryptographicHash::Sha256)
                                                           .toHex()));
}

// A failure anywhere in the transaction that records the version, stores its bytes and marks
// the header (an engine refusal injected by a trigger) leaves no version, no mark and no file.
TEST_F(Versiones, AFailureInTheRecordingTransactionLeavesNeitherVersionNorMarkNorFile)
{
    const char* const disparadores[] = {
        "CREATE TRIGGER falla BEFORE INSERT ON Presentaciones BEGIN "
        "SELECT RAISE(ABORT, 'falla inyectada'); END",
        "CREATE TRIGGER falla AFTER INSERT ON Presentaciones BEGIN "
        "SELECT RAISE(ABORT, 'falla inyectada'); END",
        // A piece of the file's bytes that cannot be stored.
        "CREATE TRIGGER falla BEFORE INSERT ON PresentacionesPartes BEGIN "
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
    {
        // The 101st byte, whatever it is, becomes an X.
        QByteArray trozo;
        LeoContenido(base(), v, [&](const char* datos, qint64 largo) {
            trozo += QByteArray(datos, qsizetype(largo));
            return trozo.size() < 200;
        });
        test::AlteroVersion(base(), v.id, trozo.left(101), trozo.left(100) + 'X');
    }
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

// A filed file is kept in compressed pieces of 1 MiB, so no version is bounded by the largest
// value the engine takes and the database grows by a fraction of each file; the pieces read
// back whole and at any place across their borders; a damaged piece is refused; a version kept
// whole in its row by an earlier program still reads.
TEST_F(Versiones, AFileIsKeptInCompressedPiecesThatReadBackAtAnyPlace)
{
    // Records of fixed width with varying numbers, as a presentation file has them.
    QByteArray contenido;
    for (int i = 0; contenido.size() < 3 * kPiezaVersion + 12345; ++i)
        contenido += QByteArray("02") + QByteArray::number(i).rightJustified(20, '0') +
                     QByteArray(200, ' ') + "\r\n";
    const QString ruta = carpeta.EscriboArchivo(QStringLiteral("grande.TXT"), contenido);
    VersionPresentada v;
    v.cuit = kCuitPrueba;
    v.periodo = QStringLiteral("201502");
    v.secuencia = QStringLiteral("00");
    v.fechaHora = QStringLiteral("2015-03-01 10:00:00");
    {
        db::Transaction tx(base());
        RegistroVersion(base(), v, ruta);
        tx.commit();
    }
    EXPECT_EQ(v.tamanio, contenido.size());
    EXPECT_EQ(v.sha256,
              QString::fromLatin1(
                  QCryptographicHash::hash(contenido, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(base().scalar(QStringLiteral("SELECT count(*) FROM PresentacionesPartes WHERE "
                                           "IdPresentacion = ?"),
                            {v.id}),
              4);
    const qint64 guardado =
        base()
            .scalar(QStringLiteral("SELECT sum(length(Datos)) FROM PresentacionesPartes"))
            .toLongLong();
    EXPECT_LT(guardado, contenido.size() / 5) << guardado;

    QByteArray leido;
    EXPECT_EQ(LeoContenido(base(), v,
                           [&](const char* d, qint64 n) {
                               leido += QByteArray(d, qsizetype(n));
                               return true;
                           }),
              QString());
    EXPECT_EQ(leido, contenido);
    ContenidoVersion lector(base(), v.id, v.tamanio);
    for (const qint64 lugar :
         {qint64(0), kPiezaVersion - 3, 2 * kPiezaVersion - 1, qint64(contenido.size()) - 5}) {
        EXPECT_EQ(lector.Leo(lugar, 10), contenido.mid(lugar, 10)) << lugar;
    }

    // A piece cut short: refused as damage, and nothing is handed on as if whole.
    base().exec(QStringLiteral("UPDATE PresentacionesPartes SET Datos = substr(Datos, 1, 50) "
                               "WHERE IdPresentacion = ? AND Orden = 2"),
                {v.id});
    const QString error = LeoContenido(base(), v, [](const char*, qint64) { return true; });
    EXPECT_TRUE(error.contains(QStringLiteral("dañado"))) << error.toStdString();

    // A version an earlier program kept whole in its row.
    base().exec(QStringLiteral("INSERT INTO Presentaciones (CUIT, Periodo, Secuencia, FechaHora, "
                               "NroVerificador, Archivo, Tamanio, Sha256, Sujetos, Retribuciones, "
                               "Colocaciones, ConMovimientos, MontoPesos, ImpuestoRetenido, "
                               "ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas, "
                               "Contenido) VALUES (?, 201501, '00', '2015-02-01 10:00:00', '1', "
                               "'viejo.TXT', 5, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ?)"),
                {kCuitPrueba,
                 QString::fromLatin1(
                     QCryptographicHash::hash("hola\n", QCryptographicHash::Sha256).toHex()),
                 QByteArray("hola\n")});
    const auto viejo =
        VersionDe(base(), kCuitPrueba, QStringLiteral("201501"), QStringLiteral("00"));
    ASSERT_TRUE(viejo);
    QByteArray bytesViejo;
    EXPECT_EQ(LeoContenido(base(), *viejo,
                           [&](const char* d, qint64 n) {
                               bytesViejo += QByteArray(d, qsizetype(n));
                               return true;
                           }),
              QString());
    EXPECT_EQ(bytesViejo, QByteArray("hola\n"));
    EXPECT_EQ(ContenidoVersion(base(), viejo->id, viejo->tamanio).Leo(1, 3), QByteArray("ola"));
}

namespace {

// The stock sqlcipher shell on Quelnor.MDB: its output, trimmed; exit status 0 expected.
QString Shell(const QString& base, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {base});
    EXPECT_TRUE(p.waitForStarted());
    p.write("PRAGMA key = '" + kClavePrueba.toUtf8() + "';\n" + sql.toUtf8() + "\n");
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class VersionesAnteriores : public DeclaracionPrueba {};

}  // namespace

// A Quelnor.MDB whose filed versions come from before deliveries were recorded: opening it
// adds the column, its versions read as "not known" (the history says "Sin dato") until one
// is delivered, and the stock sqlcipher shell still reads and writes the table.
TEST_F(VersionesAnteriores, OpeningAddsTheDeliveryColumnAndTheShellStillUsesTheTable)
{
    base().exec(QStringLiteral(
        "CREATE TABLE Presentaciones (Id INTEGER PRIMARY KEY, CUIT DOUBLE NOT NULL, "
        "Periodo DOUBLE NOT NULL, Secuencia TEXT(2) NOT NULL, FechaHora TEXT(19) NOT NULL, "
        "NroVerificador TEXT(60) NOT NULL, Archivo TEXT(255) NOT NULL, "
        "Tamanio INTEGER NOT NULL, Sha256 TEXT(64) NOT NULL, Sujetos INTEGER NOT NULL, "
        "Retribuciones INTEGER NOT NULL, Colocaciones INTEGER NOT NULL, "
        "ConMovimientos INTEGER NOT NULL, MontoPesos INTEGER NOT NULL, "
        "ImpuestoRetenido INTEGER NOT NULL, ValorFinal INTEGER NOT NULL, "
        "ValorRenta INTEGER NOT NULL, ValorDividendos INTEGER NOT NULL, "
        "ValorOtrasRentas INTEGER NOT NULL, Contenido BLOB NOT NULL)"));
    base().exec(QStringLiteral(
        "INSERT INTO Presentaciones VALUES (7, ?, 201502, '00', '2015-03-01 10:00:00', '99', "
        "'99F4500.TXT', 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x'')"),
        {kCuitPrueba});
    // Read before the opening brings it up to date: not known, not an error.
    EXPECT_EQ(VersionPorId(base(), 7)->entregada, std::nullopt);

    bases.reset();
    db::PreparoBaseLocal(programa, kClavePrueba);
    bases = std::make_unique<db::Bases>(db::AbroBases(programa, kClavePrueba));
    EXPECT_TRUE(base().columnNames(QStringLiteral("Presentaciones")).contains(s("Entregada")));
    EXPECT_EQ(VersionPorId(base(), 7)->entregada, std::nullopt);
    {
        db::Statement historial = base().prepare(ConsultaHistorial());
        historial.bindAll({kCuitPrueba});
        ASSERT_TRUE(historial.next());
        EXPECT_EQ(historial.text(4), s("Sin dato"));
    }

    MarcoEntregada(base(), 7);
    EXPECT_EQ(VersionPorId(base(), 7)->entregada, std::optional<bool>(true));
    EXPECT_EQ(UltimaEntregada(base(), kCuitPrueba, s("201502"), s("00"))->id, 7);

    const QString ruta = QDir(programa).filePath(QStringLiteral("Quelnor.MDB"));
    bases.reset();
    EXPECT_EQ(Shell(ruta, s("SELECT Secuencia, Entregada FROM Presentaciones;")), s("00|1"));
    Shell(ruta, s("INSERT INTO Presentaciones (CUIT, Periodo, Secuencia, FechaHora, "
                  "NroVerificador, Archivo, Tamanio, Sha256, Sujetos, Retribuciones, "
                  "Colocaciones, ConMovimientos, MontoPesos, ImpuestoRetenido, ValorFinal, "
                  "ValorRenta, ValorDividendos, ValorOtrasRentas, Contenido) VALUES (30712345671, "
                  "201502, '01', '2015-03-02 10:00:00', '98', '98F4500.TXT', 0, '', 0, 0, 0, 0, "
                  "0, 0, 0, 0, 0, 0, x'');"));
    EXPECT_EQ(Shell(ruta, s("PRAGMA integrity_check;")), s("ok"));
    bases = std::make_unique<db::Bases>(db::AbroBases(programa, kClavePrueba));
    // A row the shell wrote without the column is "not known", like the old ones.
    EXPECT_EQ(VersionDe(base(), kCuitPrueba, s("201502"), s("01"))->entregada, std::nullopt);
}
