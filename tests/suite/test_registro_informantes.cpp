// The host suite's registry of informants over kavrel.mdb: the files made on first use, the
// refusals of bad data (each leaves the registry unchanged), an informant added here read by
// Quelnor's own start exactly as typed, a registry with the host suite's aliases, modify and
// delete (refused while Quelnor.MDB holds declarations).

#include "base/Arranque.h"
#include "suite/core/RegistroInformantes.h"
#include "tests/suite/FixtureSuite.h"
#include "tests/support/Permisos.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace quelnor;
using namespace quelnor::test;

namespace {

qint64 Filas(const SuiteVacia& s, const char* tabla)
{
    db::Database k = db::Database::open(QDir(s.raiz()).filePath(QStringLiteral("kavrel.mdb")),
                                        kClavePrueba, db::Database::Mode::ReadOnly);
    return k.scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(tabla))
        .toLongLong();
}

}  // namespace

TEST(RegistroInformantes, AnEmptySuiteFolderGetsBothHostFilesOwnerOnlyAndAnEmptyRegistry)
{
    SuiteVacia s;
    UmaskAbierta umask;
    bool creados = false;
    suite::RegistroInformantes registro = s.Registro(&creados);
    EXPECT_TRUE(creados);
    for (const char* archivo : {"kavrel.mdb", "sistema.mdb"}) {
        const QString ruta = QDir(s.raiz()).filePath(QString::fromLatin1(archivo));
        ASSERT_TRUE(QFileInfo::exists(ruta)) << archivo;
        EXPECT_EQ(ModoArchivo(ruta), 0600) << archivo;
    }
    // Keyed with the program's password, with the tables Quelnor's start and rule engine read.
    db::Database sistema =
        db::Database::open(QDir(s.raiz()).filePath(QStringLiteral("sistema.mdb")), kClavePrueba);
    EXPECT_TRUE(sistema.hasTable(QStringLiteral("CUITS")));
    EXPECT_TRUE(sistema.hasTable(QStringLiteral("CUITEXTR")));
    QString error;
    const auto lista = registro.Listo(&error);
    ASSERT_TRUE(lista) << error.toStdString();
    EXPECT_TRUE(lista->empty());
    EXPECT_TRUE(QDir(s.raiz()).entryList({QStringLiteral("*.nueva")}).isEmpty());

    // Opened again: nothing is made anew, and what was added stays.
    ASSERT_TRUE(registro.Agrego(Valido()).ok);
    bool otraVez = true;
    suite::RegistroInformantes segundo = s.Registro(&otraVez);
    EXPECT_FALSE(otraVez);
    EXPECT_EQ(segundo.Listo(&error)->size(), 1u);
}

TEST(RegistroInformantes, BadDataIsRefusedWithItsFieldAndChangesNothing)
{
    struct Caso {
        const char* nombre;
        std::function<void(suite::Informante&)> cambio;
        suite::Campo campo;
        const char* mensaje;  // a part of the message
    };
    const QString largo60 = QString(61, u'C');
    const std::vector<Caso> casos = {
        {"cuit vacía", [](auto& i) { i.cuit = u8("  "); }, suite::Campo::Cuit,
         "Debe ingresar la C.U.I.T."},
        {"dígito verificador", [](auto& i) { i.cuit = u8("20-12345678-5"); }, suite::Campo::Cuit,
         "20-12345678-5 no es válida"},
        {"diez dígitos", [](auto& i) { i.cuit = u8("2012345678"); }, suite::Campo::Cuit,
         "debe tener 11 dígitos"},
        {"guiones mal puestos", [](auto& i) { i.cuit = u8("201-2345678-6"); }, suite::Campo::Cuit,
         "debe tener 11 dígitos"},
        {"letras", [](auto& i) { i.cuit = u8("2O-12345678-6"); }, suite::Campo::Cuit,
         "debe tener 11 dígitos"},
        {"repetida con guiones", [](auto& i) { i.cuit = u8("30-70000000-8"); }, suite::Campo::Cuit,
         "Ya existe un contribuyente con la C.U.I.T. 30-70000000-8: Primero S.A."},
        {"repetida sin guiones", [](auto& i) { i.cuit = u8("30700000008"); }, suite::Campo::Cuit,
         "Ya existe"},
        {"sin nombre", [](auto& i) { i.nombre = u8(" "); }, suite::Campo::Nombre,
         "Debe ingresar el dato «Apellido y nombre o denominación»"},
        {"sin calle", [](auto& i) { i.domicilio[0].clear(); }, suite::Campo::Calle, "«Calle»"},
        {"sin número", [](auto& i) { i.domicilio[1] = u8("   "); }, suite::Campo::Nro, "«Número»"},
        {"sin localidad", [](auto& i) { i.domicilio[9].clear(); }, suite::Campo::Localidad,
         "«Localidad»"},
        {"sin código postal", [](auto& i) { i.domicilio[11].clear(); }, suite::Campo::CodigoPostal,
         "«Código postal»"},
        {"nombre largo", [](auto& i) { i.nombre = QString(101, u'N'); }, suite::Campo::Nombre,
         "admite hasta 100 caracteres y tiene 101"},
        {"calle larga", [&](auto& i) { i.domicilio[0] = largo60; }, suite::Campo::Calle,
         "admite hasta 60"},
        {"emoji", [](auto& i) { i.nombre = u8("Café 😀 S.A."); }, suite::Campo::Nombre,
         "no admite: 😀"},
        {"otra escritura", [](auto& i) { i.domicilio[9] = u8("Москва"); }, suite::Campo::Localidad,
         "no admite"},
        {"tabulación", [](auto& i) { i.nombre = u8("Pérez\tAna"); }, suite::Campo::Nombre,
         "tabulaciones ni saltos de línea"},
        {"salto de línea", [](auto& i) { i.domicilio[0] = u8("Calle\n2"); }, suite::Campo::Calle,
         "tabulaciones ni saltos de línea"},
        {"domicilio de más de 150",
         [](auto& i) {
             for (const auto& d : suite::Campos()) {
                 if (std::size_t(d.campo) >= 2)
                     i.domicilio[std::size_t(d.campo) - 2] = QString(d.largo, u'X');
             }
         },
         suite::Campo::Calle, "ocupa 294 caracteres y el archivo de presentación admite 150"},
    };

    SuiteVacia s;
    suite::RegistroInformantes registro = s.Registro();
    ASSERT_TRUE(registro.Agrego(Valido("30-70000000-8", "Primero S.A.")).ok);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        suite::Informante i = Valido();
        c.cambio(i);
        const suite::Resultado r = registro.Agrego(i);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.sistema);
        EXPECT_TRUE(r.mensaje.contains(u8(c.mensaje))) << r.mensaje.toStdString();
        EXPECT_TRUE(MensajeDelPrograma(r.mensaje)) << r.mensaje.toStdString();
        ASSERT_TRUE(r.campo.has_value());
        EXPECT_EQ(int(*r.campo), int(c.campo));
        EXPECT_EQ(Filas(s, "contribs"), 1);
        EXPECT_EQ(Filas(s, "domicilio"), 1);
    }

    // Limits are of the trimmed text; and a CUIT whose check digit fails is accepted when the
    // host suite's exception list names it, as Quelnor's rule engine accepts it.
    suite::Informante exacto = Valido();
    exacto.nombre = u8("  ") + QString(100, u'N') + u8("  ");
    EXPECT_TRUE(registro.Agrego(exacto).ok);
    {
        db::Database sistema = db::Database::open(
            QDir(s.raiz()).filePath(QStringLiteral("sistema.mdb")), kClavePrueba);
        sistema.exec(QStringLiteral("INSERT INTO CUITS (Nro) VALUES (20123456785)"));
    }
    EXPECT_TRUE(registro.Agrego(Valido("20-12345678-5")).ok);
}

TEST(RegistroInformantes, AnInformantAddedHereIsWhatQuelnorsStartReads)
{
    SuiteVacia s;
    suite::RegistroInformantes registro = s.Registro();
    suite::Informante i = Valido("27-30000000-8", "  D'Alessandro, María Inés ");
    i.domicilio[7] = u8("Villa Crespo");
    ASSERT_TRUE(registro.Agrego(i).ok);
    ASSERT_TRUE(registro.Agrego(Valido("33-50000000-2", "Otro S.R.L.")).ok);

    for (const char* linea : {"27-30000000-8"}) {
        ParametrosArranque p;
        p.carpetaPrograma = s.programa();
        p.lineaComandos = u8(linea);
        const ResultadoArranque r = Arranco(p);
        ASSERT_TRUE(r.aceptado()) << r.rechazo.texto.toStdString();
        EXPECT_EQ(r.contexto->NombreContribuyente, u8("D'Alessandro, María Inés"));
        // Empty optional columns are NULL, as the host suite leaves them: blanks kept.
        EXPECT_EQ(r.contexto->DomicilioContribuyente,
                  u8("Av. de Mayo 1370   3 B  Villa Crespo  Ciudad Autónoma de Buenos Aires  "
                     "C1085ABD"));
        EXPECT_EQ(r.contexto->CuitContribuyente, 27300000008.0);
    }
    // Each informant got a number of its own.
    QString error;
    const auto lista = registro.Listo(&error);
    ASSERT_EQ(lista->size(), 2u);
    EXPECT_NE(lista->at(0).numero, lista->at(1).numero);
    EXPECT_EQ(lista->at(0).cuit, u8("27-30000000-8"));  // in CUIT order
}

TEST(RegistroInformantes, AHostSuitesRegistryWithAliasesReadsAsOneInformantEach)
{
    CarpetaPrueba carpeta;
    carpeta.ArmoCarpetaPrograma();  // the demo suite: two informants under both CUIT texts
    QString error;
    auto registro = suite::RegistroInformantes::Abro(carpeta.raiz(), kClavePrueba, &error);
    ASSERT_TRUE(registro) << error.toStdString();
    const auto lista = registro->Listo(&error);
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->size(), 3u);
    // Dashed where the suite has that text, as stored otherwise (Quelnor is started with it).
    EXPECT_EQ(lista->at(0).cuit, u8("20301234563"));
    EXPECT_EQ(lista->at(1).cuit, u8("27-17654321-9"));
    EXPECT_EQ(lista->at(2).cuit, u8("30-71234567-1"));
    EXPECT_EQ(lista->at(2).domicilio[0], u8("Av. Córdoba"));
    EXPECT_TRUE(lista->at(0).domicilio[0].isEmpty());  // it has no domicilio row

    // A new one gets a number no row has, and the modify of an aliased one changes both rows'
    // name, which Quelnor finds under either text.
    suite::Informante nuevo = Valido();
    ASSERT_TRUE(registro->Agrego(nuevo).ok);
    EXPECT_EQ(registro->Busco(u8("20123456786"), &error)->numero, 1004);
    suite::Informante demo = lista->at(2);
    demo.nombre = u8("Exportaciones del Sur S.A.");
    demo.domicilio[0] = u8("Florida");
    ASSERT_TRUE(registro->Modifico(demo).ok);
    for (const char* linea : {"30-71234567-1", "30712345671"}) {
        ParametrosArranque p;
        p.carpetaPrograma = carpeta.carpetaPrograma();
        p.lineaComandos = u8(linea);
        const ResultadoArranque r = Arranco(p);
        ASSERT_TRUE(r.aceptado()) << linea;
        EXPECT_EQ(r.contexto->NombreContribuyente, u8("Exportaciones del Sur S.A."));
        EXPECT_TRUE(r.contexto->DomicilioContribuyente.startsWith(u8("Florida 1234 "))) << linea;
    }
    // The informant without an address gets one by a modify.
    suite::Informante sinDomicilio = lista->at(0);
    sinDomicilio.domicilio = Valido().domicilio;
    ASSERT_TRUE(registro->Modifico(sinDomicilio).ok);
    ParametrosArranque p;
    p.carpetaPrograma = carpeta.carpetaPrograma();
    p.lineaComandos = u8("20301234563");
    EXPECT_TRUE(Arranco(p).aceptado());
}

TEST(RegistroInformantes, DeleteIsRefusedWhileQuelnorHoldsDeclarationsAndRemovesBothRowsOtherwise)
{
    SuiteVacia s;
    suite::RegistroInformantes registro = s.Registro();
    ASSERT_TRUE(registro.Agrego(Valido("20-12345678-6")).ok);
    ASSERT_TRUE(registro.Agrego(Valido("30-70000000-8", "Con Declaraciones S.A.")).ok);
    QString error;
    EXPECT_EQ(registro.Declaraciones(u8("30-70000000-8"), &error), 0);  // no Quelnor.MDB yet
    {
        db::Database local = s.Local();
        Cabecera(local, 30700000008, 202601, "00");
        Cabecera(local, 30700000008, 202602, "01");
    }
    suite::Resultado r = registro.Elimino(u8("30700000008"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, u8("El contribuyente 30-70000000-8 tiene 2 declaraciones en Quelnor.MDB "
                            "y no se puede eliminar."));
    EXPECT_EQ(Filas(s, "contribs"), 2);

    r = registro.Elimino(u8("20-12345678-6"));
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(Filas(s, "contribs"), 1);
    EXPECT_EQ(Filas(s, "domicilio"), 1);
    r = registro.Elimino(u8("20-12345678-6"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains(u8("No hay ningún contribuyente"))) << r.mensaje.toStdString();
}
