// The start sequence: every refusal, in its order (a refused start still leaves Quelnor.MDB
// made with its stored queries), a database in use refused as in use (never as damaged), the
// CUIT taken from the command line, the informant and address read from the host suite's
// database, the separators and folders of the run context, and Quelnor.MDB owner-only.

#include "base/Arranque.h"
#include "db/Apertura.h"
#include "db/Configuracion.h"
#include "db/Database.h"
#include "db/BloqueoExclusivo.h"
#include "tests/support/Permisos.h"
#include "tests/support/TestSupport.h"
#include "tools/SuiteDemo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

namespace quelnor::test {
namespace {

using db::Database;

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

class ArranqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv(db::kVariableClave);
        programa = carpeta.ArmoCarpetaPrograma();
    }

    ResultadoArranque arranco(const QString& linea) const
    {
        ParametrosArranque p;
        p.carpetaPrograma = programa;
        p.lineaComandos = linea;
        return Arranco(p);
    }

    Database kavrel() const
    {
        return Database::open(carpeta.path(QString::fromLatin1(kArchivoKavrel)), kClavePrueba);
    }

    // Quelnor.MDB exists, opens with the password and has the three stored queries.
    void esperoBaseLocalArmada() const
    {
        const QString ruta = db::RutaLocal(programa);
        ASSERT_TRUE(QFile::exists(ruta));
        Database local = Database::open(ruta, kClavePrueba);
        for (const char* vista : {"ConsultaSujetos", "ConsultaRetribuciones", "ConsultaColocaciones"})
            EXPECT_TRUE(local.hasView(QString::fromLatin1(vista))) << vista;
    }

    CarpetaPrueba carpeta;
    QString programa;
};

TEST_F(ArranqueTest, DemoInformantFillsTheRunContext)
{
    const ResultadoArranque r = arranco(tools::kCuitDemo);
    ASSERT_TRUE(r.aceptado()) << r.rechazo.texto.toStdString();
    const ContextoEjecucion& ctx = *r.contexto;

    EXPECT_EQ(ctx.CuitContribuyente, 30712345671.0);
    EXPECT_EQ(ctx.CuitTexto, tools::kCuitDemoDigitos);
    EXPECT_EQ(ctx.NombreContribuyente, tools::kNombreDemo);
    EXPECT_EQ(ctx.NroContribuyente, tools::kNroContribDemo);
    // sector, torre, manzana and tipobarrio are NULL: each leaves its blank.
    EXPECT_EQ(ctx.DomicilioContribuyente,
              s("Av. Córdoba 1234   5 B  San Nicolás  Ciudad Autónoma de Buenos Aires Comuna 1 "
                "C1054AAB"));
    EXPECT_EQ(ctx.CarpetaPrograma, QDir(programa).absolutePath() + u'/');
    EXPECT_EQ(ctx.CarpetaSuite, ctx.CarpetaPrograma + QStringLiteral("../"));
    EXPECT_EQ(QDir(ctx.CarpetaSuite).canonicalPath(), QDir(carpeta.raiz()).canonicalPath());
    EXPECT_EQ(ctx.CarpetaWindows, QStringLiteral("/usr/"));
    EXPECT_EQ(ctx.ClaveBaseDatos, kClavePrueba);
    EXPECT_EQ(ctx.SecuenciaActiva, QStringLiteral("00"));
    EXPECT_TRUE(ctx.PeriodoActivo.isEmpty());
    EXPECT_TRUE(ctx.SinMovimientosActivo.isEmpty());
    esperoBaseLocalArmada();
}

TEST_F(ArranqueTest, InformantWithOnlyStreetNumberAndPostalCode)
{
    const ResultadoArranque r = arranco(tools::kCuitSoloCalle);
    ASSERT_TRUE(r.aceptado()) << r.rechazo.texto.toStdString();
    // The street, a blank, the number, ten blanks, the postal code; nothing trimmed.
    EXPECT_EQ(r.contexto->DomicilioContribuyente,
              s("Güemes 2870") + QString(10, u' ') + QStringLiteral("B7600GDN"));
    EXPECT_EQ(r.contexto->NombreContribuyente, tools::kNombreSoloCalle);
}

TEST_F(ArranqueTest, AddressColumnsEachKeepTheirBlank)
{
    std::vector<QVariant> columnas(12);  // all NULL
    EXPECT_EQ(ArmoDomicilio(columnas), QString(11, u' '));
    columnas[0] = s("Calle ");
    columnas[1] = 12;  // a number column reads as its digits
    columnas[11] = s("1000");
    EXPECT_EQ(ArmoDomicilio(columnas), s("Calle  12") + QString(10, u' ') + s("1000"));
}

// The informant is looked up by the command line exactly as received, while the CUIT is
// its 11 digits.
TEST_F(ArranqueTest, LookUpUsesTheCommandLineAsReceived)
{
    {
        Database base = kavrel();
        base.exec(s("INSERT INTO contribs (cuit, descrip, ncontrib) VALUES (?, ?, ?)"),
                  {s("20-12345678-9"), s("Sólo con guiones"), 2001});
        base.exec(s("INSERT INTO domicilio (ncontrib, calle, codPostal) VALUES (?, ?, ?)"),
                  {2001, s("Florida"), s("1005")});
    }
    const ResultadoArranque conGuiones = arranco(s("20-12345678-9"));
    ASSERT_TRUE(conGuiones.aceptado()) << conGuiones.rechazo.texto.toStdString();
    EXPECT_EQ(conGuiones.contexto->CuitContribuyente, 20123456789.0);
    EXPECT_EQ(conGuiones.contexto->CuitTexto, s("20123456789"));
    EXPECT_EQ(conGuiones.contexto->NombreContribuyente, s("Sólo con guiones"));

    // The same CUIT without dashes is another text, which the host suite does not hold.
    const ResultadoArranque sinGuiones = arranco(s("20123456789"));
    ASSERT_FALSE(sinGuiones.aceptado());
    EXPECT_EQ(sinGuiones.rechazo.texto, kMensajeSinContribuyente + s("20123456789"));
}

TEST_F(ArranqueTest, CuitFromTheCommandLine)
{
    struct Caso {
        const char* linea;
        std::optional<QString> cuit;
    };
    const Caso casos[] = {
        {"20-12345678-9", s("20123456789")},
        {"20123456789", s("20123456789")},
        {"20-123456789", std::nullopt},   // dash at the 3rd place only: taken whole, not numeric
        {"201234567-89", std::nullopt},
        {"2012345678", std::nullopt},     // numbers of another length are no CUIT
        {"201234567890", std::nullopt},
        {"20-1234567A-9", std::nullopt},
        {" 20123456789", std::nullopt},
        {"20.123456789", std::nullopt},
        {"", std::nullopt},
        // Only the 1st to 11th and 13th characters count; the look-up then uses the whole text.
        {"20-12345678-9' OR ''='", s("20123456789")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CuitDeLinea(s(c.linea)), c.cuit) << c.linea;
}

// Numbers are written in Argentina's notation whatever the system's locale (these tests run
// under C.UTF-8, whose decimal mark is the point; tests/locale runs the screens under others).
TEST_F(ArranqueTest, SeparatorsAreArgentinasWhateverTheLocale)
{
    const ResultadoArranque r = arranco(tools::kCuitDemo);
    ASSERT_TRUE(r.aceptado());
    EXPECT_EQ(r.contexto->SeparadorDecimal, u',');
    EXPECT_EQ(r.contexto->SeparadorMiles, u'.');
}

// Every refusal comes after Quelnor.MDB was made with its stored queries.
TEST_F(ArranqueTest, RefusalsLeaveTheLocalDatabaseMade)
{
    const QString kavrelRuta = carpeta.path(QString::fromLatin1(kArchivoKavrel));
    struct Caso {
        const char* nombre;
        QString linea;
        std::function<void()> preparo;
        QString titulo;
        IconoRechazo icono;
        QString texto;       // the whole text, or
        QString contiene;    // a part that must be in it
    };
    const Caso casos[] = {
        {"sin línea de comandos", QString(), [] {}, s("ERROR !!!"), IconoRechazo::Error,
         s("El ingreso al sistema se debe realizar por medio del módulo Ardomi."), {}},
        {"CUIT no numérica", s("20-123456789"), [] {}, s("ERROR !!!"), IconoRechazo::Error, {},
         s("no contiene una C.U.I.T. válida")},
        {"CUIT desconocida", s("20-99999999-7"), [] {}, QString(), IconoRechazo::Ninguno,
         s("Imposible localizar los datos del contribuyente 20-99999999-7"), {}},
        // A quote in the command line is a value like any other: no row matches it.
        {"línea con comillas", s("30-71234567-1' OR ''='"), [] {}, QString(),
         IconoRechazo::Ninguno,
         s("Imposible localizar los datos del contribuyente 30-71234567-1' OR ''='"), {}},
        {"sin domicilio", tools::kCuitSinDomicilio, [] {}, QString(), IconoRechazo::Ninguno,
         s("Imposible localizar los datos del contribuyente 20-30123456-3"), {}},
        {"sin kavrel.mdb", tools::kCuitDemo, [&] { QFile::remove(kavrelRuta); }, s("ERROR !!!"),
         IconoRechazo::Error, {}, s("No se encuentra la base de datos de la suite Ardomi")},
        {"kavrel.mdb ilegible", tools::kCuitDemo,
         [&] {
             QFile::remove(kavrelRuta);
             carpeta.EscriboArchivo(QString::fromLatin1(kArchivoKavrel), QByteArray(4096, 'x'));
         },
         s("ERROR !!!"), IconoRechazo::Error, {}, s("No se puede leer la base de datos de la suite")},
        {"sin tabla domicilio", tools::kCuitDemo,
         [&] { kavrel().exec(s("DROP TABLE domicilio")); }, s("ERROR !!!"), IconoRechazo::Error,
         {}, s("no tiene la tabla domicilio")},
        {"sin tabla contribs", tools::kCuitDemo,
         [&] { kavrel().exec(s("DROP TABLE contribs")); }, s("ERROR !!!"), IconoRechazo::Error,
         {}, s("no tiene la tabla contribs")},
        {"sin columna descrip", tools::kCuitDemo,
         [&] {
             kavrel().exec(s("DROP TABLE contribs; "
                             "CREATE TABLE contribs (cuit TEXT, nombre TEXT, ncontrib INTEGER); "
                             "INSERT INTO contribs VALUES ('30-71234567-1', 'X', 1001);"));
         },
         s("ERROR !!!"), IconoRechazo::Error, {}, s("No se pudieron leer los datos del contribuyente")},
        {"nombre nulo", tools::kCuitDemo,
         [&] { kavrel().exec(s("UPDATE contribs SET descrip = NULL")); }, s("ERROR !!!"),
         IconoRechazo::Error, {}, s("falta su nombre")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        programa = carpeta.ArmoCarpetaPrograma();  // pristine suite
        QFile::remove(db::RutaLocal(programa));
        c.preparo();

        const ResultadoArranque r = arranco(c.linea);
        ASSERT_FALSE(r.aceptado());
        EXPECT_EQ(r.rechazo.titulo, c.titulo);
        EXPECT_EQ(r.rechazo.icono, c.icono);
        if (!c.texto.isEmpty())
            EXPECT_EQ(r.rechazo.texto, c.texto);
        else
            EXPECT_TRUE(r.rechazo.texto.contains(c.contiene)) << r.rechazo.texto.toStdString();
        esperoBaseLocalArmada();
    }
}

TEST_F(ArranqueTest, MissingPasswordSettingIsRefusedBeforeAnythingIsMade)
{
    QFile::remove(QDir(programa).filePath(QString::fromLatin1(db::kArchivoConfiguracion)));
    const ResultadoArranque r = arranco(tools::kCuitDemo);
    ASSERT_FALSE(r.aceptado());
    EXPECT_EQ(r.rechazo.icono, IconoRechazo::Error);
    EXPECT_TRUE(r.rechazo.texto.contains(QStringLiteral("clave de la base de datos")));
    EXPECT_FALSE(QFile::exists(db::RutaLocal(programa)));
}

// Another run (the batch command importing, a second window program) or another connection
// writing the file: the start says the database is in use, never that it is damaged (advice
// that could make the user restore an old copy over good data), and it starts once the other
// lets go. The engine's own locks are met after its wait of a few seconds.
TEST_F(ArranqueTest, ADatabaseInUseIsRefusedAsInUseNotAsDamaged)
{
    ASSERT_TRUE(arranco(tools::kCuitDemo).aceptado());
    const QString ruta = db::RutaLocal(programa);
    struct Caso {
        const char* nombre;
        std::function<std::function<void()>()> tomo;  // takes the database; returns the release
    };
    const Caso casos[] = {
        {"otra conexión con una escritura en curso (BEGIN IMMEDIATE)",
         [&] {
             auto otra = std::make_shared<Database>(Database::open(ruta, kClavePrueba));
             otra->exec(s("BEGIN IMMEDIATE"));
             otra->exec(s("DELETE FROM R2_Sujetos"));
             return std::function<void()>([otra] { otra->exec(s("ROLLBACK")); });
         }},
        {"otra conexión que escribe el archivo (BEGIN EXCLUSIVE)",
         [&] {
             auto otra = std::make_shared<Database>(Database::open(ruta, kClavePrueba));
             otra->exec(s("BEGIN EXCLUSIVE"));
             return std::function<void()>([otra] { otra->exec(s("ROLLBACK")); });
         }},
        {"otro proceso con el uso exclusivo",
         [&] {
             auto bloqueo = std::make_shared<db::BloqueoExclusivo>();
             EXPECT_EQ(bloqueo->tomar(ruta), db::BloqueoExclusivo::Resultado::Tomado);
             return std::function<void()>([bloqueo] { bloqueo->liberar(); });
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::function<void()> libero = c.tomo();
        const ResultadoArranque r = arranco(tools::kCuitDemo);
        libero();
        ASSERT_FALSE(r.aceptado());
        EXPECT_EQ(r.rechazo.titulo, db::kTituloEnUso);
        EXPECT_EQ(r.rechazo.texto, db::kMensajeEnUso);
        EXPECT_EQ(r.rechazo.icono, IconoRechazo::Error);
        EXPECT_TRUE(r.aviso.isEmpty()) << r.aviso.toStdString();

        const ResultadoArranque despues = arranco(tools::kCuitDemo);
        EXPECT_TRUE(despues.aceptado()) << despues.rechazo.texto.toStdString();
        EXPECT_TRUE(despues.aviso.isEmpty()) << despues.aviso.toStdString();
        esperoBaseLocalArmada();
    }
}

// Quelnor.MDB holds the informant's subjects, tax IDs and amounts: made owner-only whatever
// the umask, and one that others may read (left by an earlier version) is made owner-only at
// the start, its contents kept.
TEST_F(ArranqueTest, TheLocalDatabaseIsOwnerOnly)
{
    const UmaskAbierta umask;
    const QString ruta = db::RutaLocal(programa);
    QFile::remove(ruta);
    ASSERT_TRUE(arranco(tools::kCuitDemo).aceptado());
    EXPECT_EQ(ModoArchivo(ruta), 0600);

    {
        Database local = Database::open(ruta, kClavePrueba);
        local.exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF, ApynRsoc) VALUES (?, ?, ?, ?)"),
                   {30712345671.0, 201402.0, s("NIF1"), s("Sujeto")});
        // The engine's journal takes the database file's mode.
        local.exec(s("BEGIN IMMEDIATE"));
        local.exec(s("DELETE FROM R2_Sujetos"));
        EXPECT_EQ(ModoArchivo(ruta + s("-journal")), 0600);
        local.exec(s("ROLLBACK"));
    }
    for (const int anterior : {0644, 0666, 0640}) {
        SCOPED_TRACE(anterior);
        ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), mode_t(anterior)), 0);
        ASSERT_TRUE(arranco(tools::kCuitDemo).aceptado());
        EXPECT_EQ(ModoArchivo(ruta), 0600);
        EXPECT_EQ(Database::open(ruta, kClavePrueba)
                      .scalar(s("SELECT ApynRsoc FROM R2_Sujetos"))
                      .toString(),
                  s("Sujeto"));
    }
}

}  // namespace
}  // namespace quelnor::test
