// The submission medium without the screen: the packaging routine filewin (a real ZIP read
// back with libzip), the copy to a destination with the system errors it maps to the old
// numbers (a real file-size limit, a real missing folder), the refusal of the system folder,
// the drive kinds, the submission step the screen and the batch command share, and the whole
// generation flow the batch command runs.

#include "DeclaracionPrueba.h"
#include "generation/core/Entrega.h"
#include "generation/core/Filewin.h"
#include "generation/core/FlujoGeneracion.h"
#include "generation/core/Soporte.h"
#include "generation/core/TextosGeneracion.h"
#include "generation/core/Unidades.h"
#include "tests/support/Permisos.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <zip.h>

using namespace quelnor;
using namespace quelnor::generacion;
using namespace quelnor::test;

namespace {

// The entries of a ZIP file: name and bytes.
std::vector<std::pair<QString, QByteArray>> leoZip(const QString& ruta)
{
    std::vector<std::pair<QString, QByteArray>> out;
    int err = 0;
    // ZIP_CHECKCONS makes libzip check the archive's structure on opening. An archive that fails
    // the check or cannot be opened gives an empty list, so a test that expects one entry fails
    // rather than reading damaged data.
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The buffer is sized to the entry's uncompressed size and zero-filled. zip_fread then
        // fills it with the decompressed bytes, so the comparison is with what was packed, not
        // with the stored form.
        QByteArray datos(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, datos.data(), st.size);
        zip_fclose(f);
        // Entry names are taken as UTF-8, so a name is compared as the bare file name stored in
        // the archive.
        out.emplace_back(QString::fromUtf8(st.name), datos);
    }
    zip_close(z);
    return out;
}

// Reads a whole file into memory. A file that cannot be opened reads as empty bytes, so a
// comparison with expected content fails instead of crashing.
QByteArray leo(const QString& ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Each test gets its own temporary folder tree. The paths passed to EscriboArchivo and path() are
// relative to it, and carpetaPrograma() is the program folder inside it.
class Empaquetado : public ::testing::Test {
protected:
    CarpetaPrueba carpeta;
};

TEST_F(Empaquetado, MakesAZipOfThePresentationBesideItAndReplacesAnOldOne)
{
    // The CR LF line ends and the lone 0xD1 byte check that filewin packs bytes exactly, with no
    // line-end or text conversion.
    QByteArray contenido("HEAD10 01 01 000002\r\n01 \xD1\r\n");
    // The 100000 repeated bytes compress well, so the size check below has a wide margin. The
    // archive must come in under about 10002 bytes for roughly 100027 bytes of content.
    contenido += QByteArray(100000, 'x');
    const QString txt = carpeta.EscriboArchivo(QStringLiteral("Quelnor/0042F4500.TXT"), contenido);
    // An older ZIP of the same name, holding "viejo", proves that filewin replaces it rather than
    // failing or appending to it.
    const QString zip = carpeta.EscriboArchivo(QStringLiteral("Quelnor/0042F4500.ZIP"), "viejo");

    // The buffers are one byte larger than the sizes passed (1000 and 2000) and start zeroed. The
    // sizes count characters, and the terminator may go one byte past them.
    char resultado[1001] = {};
    char mensaje[2001] = {};
    // filewin takes the presentation path, then the result buffer and its size, then the message
    // buffer and its size. It returns 0 on success.
    const int16_t rc = filewin(QFile::encodeName(txt).constData(), resultado, 1000, mensaje, 2000);
    ASSERT_EQ(rc, 0) << mensaje;
    // The result is the ZIP beside the presentation, with the same base name and the .ZIP
    // extension.
    EXPECT_EQ(QFile::decodeName(resultado), zip);
    EXPECT_STREQ(mensaje, "");
    const auto entradas = leoZip(zip);
    ASSERT_EQ(entradas.size(), 1u);
    // The single entry carries the bare file name, without the folder part.
    EXPECT_EQ(entradas[0].first, QStringLiteral("0042F4500.TXT"));
    EXPECT_TRUE(entradas[0].second == contenido);
    EXPECT_LT(QFileInfo(zip).size(), contenido.size() / 10);                      // compressed
    // Only the TXT and the ZIP remain, so no work file is left in the program folder.
    EXPECT_EQ(QDir(carpeta.carpetaPrograma()).entryList(QDir::Files).size(), 2);  // no leftovers
}

TEST_F(Empaquetado, FailuresReturnNonZeroWithTheirMessageInTheBuffer)
{
    const QString txt = carpeta.EscriboArchivo(QStringLiteral("Quelnor/0042F4500.TXT"), "x\r\n");
    char resultado[1001];
    char mensaje[2001];

    // Missing presentation file.
    const QByteArray falta = QFile::encodeName(carpeta.path(QStringLiteral("Quelnor/no.TXT")));
    // A missing presentation gives code 1. The result buffer is set to the empty string, and the
    // message begins with the fixed text followed by the path.
    EXPECT_EQ(filewin(falta.constData(), resultado, 1000, mensaje, 2000), 1);
    EXPECT_STREQ(resultado, "");
    EXPECT_TRUE(
        QString::fromUtf8(mensaje).startsWith(s("No se encuentra el archivo de la presentación ")));

    // A result buffer too small for the path; a message buffer too small is cut, not overrun.
    char chico[8];
    // This buffer has 11 bytes, but size 9 is passed. Byte 10 holds a '#' sentinel that must
    // survive.
    char mensajeChico[11];
    mensajeChico[10] = '#';
    // A 7-character result buffer cannot hold the ZIP path, so the call gives code 2 and an empty
    // result. The message is cut to 9 characters, with its terminator at index 9, and nothing is
    // written at index 10.
    EXPECT_EQ(filewin(QFile::encodeName(txt).constData(), chico, 7, mensajeChico, 9), 2);
    EXPECT_STREQ(chico, "");
    EXPECT_EQ(std::strlen(mensajeChico), 9u);
    EXPECT_EQ(mensajeChico[10], '#');
    // Code 2 leaves no archive behind.
    EXPECT_FALSE(QFileInfo::exists(carpeta.path(QStringLiteral("Quelnor/0042F4500.ZIP"))));

    // The archive cannot be written where the presentation file is: a folder has its name.
    QDir().mkpath(carpeta.path(QStringLiteral("Quelnor/0042F4500.ZIP")));
    // Empaqueto is the Qt-side routine. It returns the same codes as filewin together with the
    // message as a QString. Code 3 means the archive could not be written: here a folder already
    // holds the archive's name.
    const ResultadoEmpaquetado r = Empaqueto(txt);
    EXPECT_EQ(r.codigo, 3);
    EXPECT_TRUE(r.mensaje.startsWith(s("No se pudo generar el archivo de la presentación ")))
        << r.mensaje.toStdString();

    // A null presentation path is refused with code 4.
    EXPECT_EQ(filewin(nullptr, resultado, 1000, mensaje, 2000), 4);
}

// ---------------------------------------------------------------------------------------------

TEST(ErrorDeSistema, MapsTheSystemErrorsToTheMediumMessages)
{
    struct Caso {
        int errnum;
        int numero;
        QString mensaje;
    };
    // The error numbers fall into four groups. No space (61), read-only or no permission (70),
    // missing device or medium (71), and a bad path or unrecognised format (52). An error outside
    // these keeps errno as its number, and its message ends with that number in parentheses, as
    // EISDIR shows with (21).
    const Caso casos[] = {
        {ENOSPC, 61, kError61},
        {EDQUOT, 61, kError61},
        {EFBIG, 61, kError61},
        {EROFS, 70, kError70},
        {EACCES, 70, kError70},
        {EPERM, 70, kError70},
        {ENOENT, 71, kError71},
        {EIO, 71, kError71},
        {ENXIO, 71, kError71},
        {ENODEV, 71, kError71},
        {ENOMEDIUM, 71, kError71},
        {ENOTDIR, 52, kError52},
        {EINVAL, 52, kError52},
        {ENAMETOOLONG, 52, kError52},
        {EISDIR, EISDIR, s("Ya existe una carpeta con el nombre del archivo (21)")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.errnum);
        const ErrorSoporte e = ErrorDeSistema(c.errnum);
        EXPECT_EQ(e.numero, c.numero);
        EXPECT_EQ(MensajeSoporte(e), c.mensaje);
    }
    // Zero is no error at all.
    EXPECT_TRUE(ErrorDeSistema(0).ok());
    // The no-space message carries a CR LF between its two sentences.
    EXPECT_EQ(kError61, s("No hay espacio suficiente en la unidad destino.\r\nDebe seleccionar "
                          "otro tipo de soporte."));
}

class Copia : public ::testing::Test {
protected:
    CarpetaPrueba carpeta;
};

TEST_F(Copia, CopiesAndReplacesAndAMissingFolderIsAMissingMedium)
{
    // The old copy at the destination is longer than the new file. The result must be exactly
    // "nuevo", so the old file is fully replaced and not partly overwritten.
    const QString origen = carpeta.EscriboArchivo(QStringLiteral("Quelnor/1F4500.ZIP"), "nuevo");
    const QString destino = carpeta.path(QStringLiteral("destino"));
    carpeta.EscriboArchivo(QStringLiteral("destino/1F4500.ZIP"), "viejo contenido");
    ASSERT_TRUE(CopioSoporte(origen, destino).ok());
    EXPECT_EQ(leo(destino + QStringLiteral("/1F4500.ZIP")), "nuevo");
    // Only the final file remains at the destination, with no work file beside it.
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{QStringLiteral("1F4500.ZIP")});

    // A destination folder that does not exist is reported as a missing medium (71), the same
    // group as ENOENT.
    const ErrorSoporte e = CopioSoporte(origen, carpeta.path(QStringLiteral("no/existe")));
    EXPECT_EQ(e.numero, 71);
    // A destination that is a file, not a folder: the medium's format is not recognised.
    EXPECT_EQ(CopioSoporte(origen, origen).numero, 52);
    // A missing source is not the medium's fault.
    EXPECT_EQ(CopioSoporte(carpeta.path(QStringLiteral("no.ZIP")), destino).numero, 53);
}

// A medium too small for the file (here a real file-size limit on the process): the
// no-space message, no partial file, and the earlier copy untouched.
TEST_F(Copia, AFullMediumLeavesNoPartialFileAndKeepsTheEarlierCopy)
{
    // This 200000-byte source exceeds the 65536-byte limit set below, so the copy must fail
    // partway.
    const QString origen =
        carpeta.EscriboArchivo(QStringLiteral("Quelnor/1F4500.ZIP"), QByteArray(200000, 'z'));
    const QString destino = carpeta.path(QStringLiteral("destino"));
    carpeta.EscriboArchivo(QStringLiteral("destino/1F4500.ZIP"), "copia anterior");

    // SIGXFSZ is ignored so that going over RLIMIT_FSIZE makes the write fail with EFBIG instead
    // of killing the test process. The previous handler is kept for restoring.
    const auto antes = std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit limite = original;
    // Only the soft limit is lowered, and the rest of the original limits is kept.
    limite.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const ErrorSoporte e = CopioSoporte(origen, destino);
    // The limit and the handler are restored straight after the call, before any check. Later
    // writes in this test and in the rest of the run are then not limited.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, antes);

    // EFBIG maps to 61, the no-space error, as in the table above.
    EXPECT_EQ(e.numero, 61);
    EXPECT_EQ(MensajeSoporte(e), kError61);
    // After the failed copy the destination still holds only the earlier file, with its earlier
    // content.
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{QStringLiteral("1F4500.ZIP")});
    EXPECT_EQ(leo(destino + QStringLiteral("/1F4500.ZIP")), "copia anterior");
}

TEST(Carpetas, TheSystemFolderInAnyLetterCaseAndTheSameFolderThroughALink)
{
    struct Caso {
        const char* destino;
        bool sistema;
    };
    // The system folder matches in any letter case, with doubled or missing slashes. A subfolder,
    // a name that merely starts with "usr", an empty string and blanks do not match.
    const Caso casos[] = {{"/usr/", true},   {"/USR/", true},        {"/Usr", true},
                          {"//usr//", true}, {"/usr/local/", false}, {"/usrx/", false},
                          {"", false},       {"  ", false}};
    for (const Caso& c : casos)
        EXPECT_EQ(EsCarpetaSistema(QString::fromLatin1(c.destino), QStringLiteral("/usr/")),
                  c.sistema)
            << c.destino;

    CarpetaPrueba carpeta;
    QDir().mkpath(carpeta.path(QStringLiteral("Quelnor")));
    // A symbolic link to the same folder must count as that folder.
    QFile::link(carpeta.path(QStringLiteral("Quelnor")), carpeta.path(QStringLiteral("enlace")));
    EXPECT_TRUE(MismaCarpeta(carpeta.path(QStringLiteral("Quelnor/")),
                             carpeta.path(QStringLiteral("enlace"))));
    EXPECT_TRUE(MismaCarpeta(carpeta.path(QStringLiteral("Quelnor")),
                             carpeta.path(QStringLiteral("Quelnor/./"))));
    // Folders differing in letter case are different folders here.
    QDir().mkpath(carpeta.path(QStringLiteral("quelnor")));
    // Unlike EsCarpetaSistema, MismaCarpeta treats folders whose names differ only in case as two
    // folders.
    EXPECT_FALSE(MismaCarpeta(carpeta.path(QStringLiteral("Quelnor")),
                              carpeta.path(QStringLiteral("quelnor"))));
}

TEST(Unidades, KindsByFileSystemAndRemovableFlagAndTheDriveOfAFolder)
{
    struct Caso {
        const char* tipo;
        const char* dispositivo;
        bool removible;
        TipoUnidad esperado;
    };
    // The kind comes mainly from the file-system type. iso9660 and udf are CD-ROM whatever the
    // removable flag says. tmpfs and ramfs are RAM disks. nfs4, cifs and fuse.sshfs are network
    // drives. vfat with the removable flag is removable, ext4 is fixed, and an empty type is Otra.
    const Caso casos[] = {
        {"iso9660", "/dev/sr0", true, TipoUnidad::CdRom},
        {"udf", "/dev/sr0", false, TipoUnidad::CdRom},
        {"tmpfs", "tmpfs", false, TipoUnidad::RamDisk},
        {"ramfs", "none", false, TipoUnidad::RamDisk},
        {"nfs4", "srv:/export", false, TipoUnidad::Red},
        {"cifs", "//srv/share", false, TipoUnidad::Red},
        {"fuse.sshfs", "u@h:", false, TipoUnidad::Red},
        {"vfat", "/dev/sdb1", true, TipoUnidad::Removible},
        {"ext4", "/dev/sda2", false, TipoUnidad::Fija},
        {"", "", false, TipoUnidad::Otra},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ClasificoUnidad(c.tipo, c.dispositivo, c.removible), c.esperado) << c.tipo;

    const std::vector<Unidad> u = {{QStringLiteral("/"), TipoUnidad::Fija, true},
                                   {QStringLiteral("/home/"), TipoUnidad::Fija, true},
                                   {QStringLiteral("/media/usb/"), TipoUnidad::Removible, true}};
    // "/home/ana/Quelnor/" lies under both "/" and "/home/". Index 1 is returned, so the deeper
    // mount point wins.
    EXPECT_EQ(UnidadDe(QStringLiteral("/home/ana/Quelnor/"), u), 1);
    // A path without its trailing slash still matches the mount point "/media/usb/".
    EXPECT_EQ(UnidadDe(QStringLiteral("/media/usb"), u), 2);
    // "/homero/x" starts with the letters of "/home" but is not under the folder "/home/". It
    // falls back to the root, index 0.
    EXPECT_EQ(UnidadDe(QStringLiteral("/homero/x"), u), 0);

    // The machine's own drives: the root is listed, each with a mount point ending in "/".
    const std::vector<Unidad> reales = LeoUnidades();
    ASSERT_FALSE(reales.empty());
    for (const Unidad& r : reales)
        EXPECT_TRUE(r.raiz.endsWith(u'/')) << r.raiz.toStdString();
    // The temporary folder must resolve to some drive of the machine, which gives a non-negative
    // index.
    EXPECT_GE(UnidadDe(QDir::tempPath(), reales), 0);
}

// ---------------------------------------------------------------------------------------------
// The whole flow, as the batch command's order `generar` runs it.

class Flujo : public DeclaracionPrueba {
protected:
    // This builds a request with the fixture's presentation options. Every callback is left unset
    // and the destination is left empty.
    PedidoGeneracion pedido()
    {
        PedidoGeneracion p;
        p.presentacion = opciones();
        return p;
    }
};

TEST_F(Flujo, ChecksWritesPackagesPrintsAndCopies)
{
    declaracion(QStringLiteral("201402"));
    sujeto(QStringLiteral("A1"));
    retribucion(QStringLiteral("A1"));
    PedidoGeneracion p = pedido();
    // A declaration with a retribution but no placement raises the placements question. The
    // counter checks that it is asked exactly once.
    int preguntas = 0;
    p.continuoSinColocaciones = [&] {
        ++preguntas;
        return true;
    };
    p.destino = carpeta.path(QStringLiteral("destino"));
    QDir().mkpath(p.destino);
    QString formulario;
    // The form step receives the path of the ZIP in the program folder and reports success by
    // returning true.
    p.formulario = [&](const QString& ruta, QString*) {
        formulario = ruta;
        return true;
    };
    // Files of the same names in the system folder are removed.
    carpeta.EscriboArchivo(QStringLiteral("sistema/otro.txt"), "queda");

    const ResultadoGeneracion r = GeneroDeclaracion(ctx, base(), p);
    ASSERT_EQ(r.estado, ResultadoGeneracion::Estado::Generada) << r.error.toStdString();
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(r.cantidades.sujetos, 1);
    EXPECT_EQ(r.cantidades.retribuciones, 1);
    EXPECT_EQ(r.archivoPresentacion, programa + u'/' + ctx.ArchivoPresentacion);
    // The package is named after the verifier number followed by "F4500.ZIP".
    const QString zip = ctx.NroVerificador + QStringLiteral("F4500.ZIP");
    EXPECT_EQ(r.archivoSoporte, p.destino + u'/' + zip);
    EXPECT_EQ(formulario, programa + u'/' + zip);
    // The copy at the destination must match the program folder's ZIP byte for byte.
    EXPECT_EQ(leo(r.archivoSoporte), leo(programa + u'/' + zip));
    EXPECT_EQ(leoZip(r.archivoSoporte).at(0).second, leo(r.archivoPresentacion));
    // The header's generation date is set from the fixed test clock, here 20150310.
    EXPECT_EQ(fechaGeneracion(QStringLiteral("201402")), QStringLiteral("20150310"));
    EXPECT_TRUE(QFileInfo::exists(carpeta.path(QStringLiteral("sistema/otro.txt"))));
}

// The presentation file, its package and the package's copy hold the informant's subjects,
// tax IDs and amounts: owner-only, whatever the umask.
TEST_F(Flujo, EveryFileItLeavesIsOwnerOnly)
{
    // The umask is opened for this scope, so any 0600 mode must come from the code and not from
    // the umask.
    const test::UmaskAbierta umask;
    declaracion(QStringLiteral("201402"));
    sujeto(QStringLiteral("A1"));
    retribucion(QStringLiteral("A1"));
    PedidoGeneracion p = pedido();
    p.continuoSinColocaciones = [] { return true; };
    p.destino = carpeta.path(QStringLiteral("destino"));
    QDir().mkpath(p.destino);
    p.formulario = [](const QString&, QString*) { return true; };

    const ResultadoGeneracion r = GeneroDeclaracion(ctx, base(), p);
    ASSERT_EQ(r.estado, ResultadoGeneracion::Estado::Generada) << r.error.toStdString();
    const QString zip = programa + u'/' + ctx.NroVerificador + QStringLiteral("F4500.ZIP");
    for (const QString& archivo : {r.archivoPresentacion, zip, r.archivoSoporte}) {
        SCOPED_TRACE(archivo.toStdString());
        EXPECT_EQ(test::ModoArchivo(archivo), 0600);
    }
}

TEST_F(Flujo, SystemFolderRemovesItsCopiesAndOthersAreKept)
{
    // "S" marks the declaration as without movements, so it generates with no subjects or
    // retributions.
    declaracion(QStringLiteral("201403"), QStringLiteral("00"), QStringLiteral("S"));
    PedidoGeneracion p = pedido();
    p.destino = carpeta.path(QStringLiteral("destino"));
    QDir().mkpath(p.destino);
    // Leftovers of the presentation's name in the system folder.
    const ResultadoGeneracion primera = GeneroDeclaracion(ctx, base(), p);
    ASSERT_EQ(primera.estado, ResultadoGeneracion::Estado::Generada) << primera.error.toStdString();
    const QString txt = ctx.ArchivoPresentacion;
    const QString zip = QFileInfo(primera.archivoSoporte).fileName();
    carpeta.EscriboArchivo(QStringLiteral("sistema/") + txt, "resto");
    carpeta.EscriboArchivo(QStringLiteral("sistema/") + zip, "resto");
    carpeta.EscriboArchivo(QStringLiteral("sistema/ajeno.ZIP"), "ajeno");
    // The second generation removes the leftovers that share the TXT and ZIP names and keeps
    // ajeno.ZIP.
    ASSERT_EQ(GeneroDeclaracion(ctx, base(), p).estado, ResultadoGeneracion::Estado::Generada);
    EXPECT_EQ(QDir(ctx.CarpetaWindows).entryList(QDir::Files),
              QStringList{QStringLiteral("ajeno.ZIP")});

    // The system folder itself as destination is refused, in any letter case.
    p.destino = ctx.CarpetaWindows.toUpper();
    const ResultadoGeneracion r = GeneroDeclaracion(ctx, base(), p);
    EXPECT_EQ(r.estado, ResultadoGeneracion::Estado::Error);
    EXPECT_EQ(r.error, kCarpetaSistema);
}

TEST_F(Flujo, FindingsStopBeforeWritingAndTheProgramFolderGetsNoCopy)
{
    declaracion(QStringLiteral("201402"));
    sujeto(QStringLiteral("A1"));
    // continuoSinColocaciones is left unset here, and that counts as answering No.
    PedidoGeneracion p = pedido();  // the February question unanswered: No
    const ResultadoGeneracion r = GeneroDeclaracion(ctx, base(), p);
    EXPECT_EQ(r.estado, ResultadoGeneracion::Estado::Hallazgos);
    // Both findings are returned, in this order, and nothing is written. The generation date stays
    // all zeros.
    EXPECT_EQ(r.hallazgos, (QStringList{kDecidioNoGenerar, kSinOperaciones}));
    EXPECT_TRUE(archivos(QStringLiteral("*F4500*")).isEmpty());
    EXPECT_EQ(fechaGeneracion(QStringLiteral("201402")), QStringLiteral("00000000"));

    // With operations, and the program folder as destination: no copy of it onto itself.
    retribucion(QStringLiteral("A1"));
    p.continuoSinColocaciones = [] { return true; };
    // With the program folder as the destination, the ZIP already there is the result. No second
    // copy is made, and only the TXT and the ZIP match *F4500*.
    p.destino = programa;
    const ResultadoGeneracion g = GeneroDeclaracion(ctx, base(), p);
    ASSERT_EQ(g.estado, ResultadoGeneracion::Estado::Generada) << g.error.toStdString();
    EXPECT_EQ(g.archivoSoporte, programa + u'/' + QFileInfo(g.archivoSoporte).fileName());
    EXPECT_EQ(archivos(QStringLiteral("*F4500*")).size(), 2);
}

// The checks' findings come first; a value the file cannot carry is refused after them, with
// the writer's own message, and leaves neither a file nor a work file.
TEST_F(Flujo, AValueTheFileCannotCarryIsRefusedOnceTheChecksPass)
{
    declaracion(QStringLiteral("201403"));
    sujeto(QStringLiteral("A1"));
    sujeto(QStringLiteral("B2"));
    retribucion(QStringLiteral("A1"));
    // In hundredths this amount is 1234567890123400, which has 16 digits, one more than the
    // field's 15.
    retribucion(QStringLiteral("A1"), 12345678901234.0);
    const ResultadoGeneracion h = GeneroDeclaracion(ctx, base(), pedido());
    EXPECT_EQ(h.estado, ResultadoGeneracion::Estado::Hallazgos);
    // First the checks stop on subject B2, which has no operations, before the writer sees the
    // large amount.
    EXPECT_EQ(h.hallazgos, QStringList{kSujetoSinOperaciones + QStringLiteral("B2")});

    retribucion(QStringLiteral("B2"));
    // Once B2 has a retribution, the checks pass and the writer refuses the second 03 record of A1
    // with its own message.
    const ResultadoGeneracion r = GeneroDeclaracion(ctx, base(), pedido());
    EXPECT_EQ(r.estado, ResultadoGeneracion::Estado::Error);
    EXPECT_EQ(r.error, s("El campo \"Monto en Pesos\" del registro 03 número 2 (NIF A1) tiene un "
                         "importe que no cabe en 15 dígitos: 12.345.678.901.234,00. No se generó la "
                         "presentación."));
    EXPECT_EQ(archivos(QStringLiteral("*")).filter(QStringLiteral("F4500")), QStringList());
    // The refusal leaves no F4500 file and no .tmp work file.
    EXPECT_EQ(archivos(QStringLiteral("*.tmp")), QStringList());
    EXPECT_EQ(fechaGeneracion(QStringLiteral("201403")), QStringLiteral("00000000"));
}

// The submission step both the screen and the batch command run, on one generated file: what
// it tells and in which order, what it leaves at the destination and in the system folder.
TEST_F(Flujo, TheSubmissionStepRefusesPackagesPrintsCopiesAndCleansInThatOrder)
{
    declaracion(QStringLiteral("201403"), QStringLiteral("00"), QStringLiteral("S"));
    const ResultadoGeneracion g = GeneroDeclaracion(ctx, base(), pedido());
    ASSERT_EQ(g.estado, ResultadoGeneracion::Estado::Generada) << g.error.toStdString();
    const QString zip = ctx.NroVerificador + QStringLiteral("F4500.ZIP");
    const QString destino = carpeta.path(QStringLiteral("destino")) + u'/';
    QDir().mkpath(destino);

    using Estado = ResultadoEntrega::Estado;
    // Each case gives a destination, the form's outcome, and the expected state and message. It
    // also gives the steps reported, space-separated, and whether a copy reaches the destination.
    const struct {
        const char* nombre;
        QString destino;
        bool formularioOk;
        Estado estado;
        QString mensaje;
        const char* pasos;
        bool copiado;
    } casos[] = {
        {"system folder", ctx.CarpetaWindows.toUpper(), true, Estado::CarpetaSistema,
         kCarpetaSistema, "", false},
        {"delivered", destino, true, Estado::Entregada, QString(), "empaquetado formulario copiando",
         true},
        {"the form fails after the copy", destino, false, Estado::FormularioFallido,
         s("sin formulario"), "empaquetado formulario copiando", true},
        {"missing folder", carpeta.path(QStringLiteral("no-existe/")), true, Estado::CopiaFallida,
         kError71, "empaquetado formulario copiando", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The previous case's copy is removed, so each case starts with an empty destination.
        QFile::remove(destino + zip);
        // Leftovers of the files' names in the system folder.
        carpeta.EscriboArchivo(QStringLiteral("sistema/") + zip, "resto");
        QStringList pasos;
        PedidoEntrega p;
        p.archivoPresentacion = g.archivoPresentacion;
        p.destino = c.destino;
        p.empaquetado = [&] { pasos << QStringLiteral("empaquetado"); };
        p.formulario = [&](const QString& ruta, QString* error) {
            pasos << QStringLiteral("formulario");
            EXPECT_EQ(ruta, programa + u'/' + zip);
            if (!c.formularioOk)
                *error = s("sin formulario");
            return c.formularioOk;
        };
        p.copiando = [&] { pasos << QStringLiteral("copiando"); };
        // Steps run in the order packaging, form, copy, which the joined step names check.
        const ResultadoEntrega r = EntregoSoporte(ctx, p);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(pasos.join(u' '), s(c.pasos));
        EXPECT_EQ(r.archivoSoporte, c.copiado ? destino + zip : QString());
        EXPECT_EQ(QFileInfo::exists(destino + zip), c.copiado);
        // Cleaned on every way out but the refusal.
        EXPECT_EQ(QFileInfo::exists(ctx.CarpetaWindows + zip), c.estado == Estado::CarpetaSistema);
    }
}

TEST_F(Flujo, ActivatesADeclarationFromItsHeader)
{
    declaracion(QStringLiteral("201402"), QStringLiteral("3"), QStringLiteral("S"));
    ContextoEjecucion c = ctx;
    // The active period is cleared first, so the check below proves that ActivoDeclaracion set it.
    c.PeriodoActivo.clear();
    // A nullopt result means success. On success the header's sequence "3" becomes "03" and its
    // "S" flag is activated.
    EXPECT_FALSE(ActivoDeclaracion(c, base(), QStringLiteral("201402")).has_value());
    EXPECT_EQ(c.PeriodoActivo, QStringLiteral("201402"));
    EXPECT_EQ(c.SecuenciaActiva, QStringLiteral("03"));
    EXPECT_EQ(c.SinMovimientosActivo, QStringLiteral("S"));
    // A period with no declaration gives a message naming the period as 05/2014 and the formatted
    // CUIT.
    EXPECT_EQ(*ActivoDeclaracion(c, base(), QStringLiteral("201405")),
              s("No existe una declaración del período 05/2014 para la C.U.I.T. 30-71234567-1."));
    // "2014" is not a whole period and is refused with a message.
    EXPECT_TRUE(ActivoDeclaracion(c, base(), QStringLiteral("2014")).has_value());
}

}  // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists for the whole run, before any test starts.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
