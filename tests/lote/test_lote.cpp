// The batch command quelnor-lote: wrong usage, each order's help, the period rules of
// `declarar` and its question's answer, `importar` with its outcomes and the answer to the
// replace question, `errores` and its output, `generar` with its findings, the February
// question both ways, the submission file at a destination and the summary form, each with
// its exit status; then the real executable, including a database held by another process;
// `compactar` with its outcomes. The command runs on a real program folder with the
// demo host suite.

#include "base/Reloj.h"
#include "db/Apertura.h"
#include "db/Compactacion.h"
#include "generation/core/TextosGeneracion.h"
#include "import/core/Importacion.h"
#include "lote/ComandoLote.h"
#include "lote/OrdenInformantes.h"
#include "periods/core/Cabeceras.h"
#include "tests/import/EntornoImportacion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

using namespace quelnor;
using importacion::Tipo;

namespace {

// Every literal in these tests passes through here as UTF-8, so texts with accents such as
// "período" or "Sí" compare equal to what the command writes. fromLatin1 is used only for plain
// digits and file names.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One run of the command: its exit status and everything it wrote to standard output and standard
// error. Ejecutable leaves the status at -1 when the process did not exit normally.
struct Salida {
    int estado = -1;
    QString salida;
    QString errores;
};

// A new fixture, and so a new environment e, is built for each test. Corro runs the command inside
// the test process through lote::EjecutoLote. Ejecutable starts the built program. Consulta,
// Escribo and Guardo reach the database directly between runs, and each leaves it closed again
// before the next order runs.
class Lote : public ::testing::Test {
protected:
    // A run made while the environment holds the bases is refused with db::kMensajeEnUso. The
    // exclusive-use tests rely on this by calling e.AbroBases on purpose.
    void SetUp() override
    {
        // The command opens the databases itself, with their exclusive use.
        e.CierroBases();
    }

    // Prefixes the informant's CUIT, written without dashes, and this test's program folder, so a
    // test names only the order and its options. For example, Base({"errores"}) gives --cuit
    // 30712345671 --carpeta <folder> errores.
    QStringList Base(const QStringList& resto) const
    {
        return QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), e.programa} + resto;
    }

    // The command writes its text into r's two strings through these streams. Its return value is
    // compared with the same lote status constants as the executable's exit code.
    Salida Corro(const QStringList& argumentos)
    {
        Salida r;
        QTextStream salida(&r.salida);
        QTextStream errores(&r.errores);
        r.estado = lote::EjecutoLote(argumentos, e.programa, salida, errores);
        return r;
    }

    Salida Ejecutable(const QStringList& argumentos)
    {
        QProcess proceso;
        // The executable's path comes from the QUELNOR_LOTE_EXE macro, and the arguments are
        // passed as they are, with no shell in between.
        proceso.start(QString::fromUtf8(QUELNOR_LOTE_EXE), argumentos);
        // Waits up to sixty seconds. A timeout fails the test here, but whatever output was read
        // is still returned.
        EXPECT_TRUE(proceso.waitForFinished(60000));
        Salida r;
        // exitCode means something only after a normal exit, so a crash is recorded as -1.
        r.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        r.salida = QString::fromUtf8(proceso.readAllStandardOutput());
        r.errores = QString::fromUtf8(proceso.readAllStandardError());
        return r;
    }

    // A value from the program's database, read without taking its exclusive use.
    QVariant Consulta(const QString& sql, std::initializer_list<QVariant> valores = {})
    {
        // The connection lives only for this call, so nothing stays open while an order runs.
        db::Database base = db::Database::open(db::RutaLocal(e.programa), test::kClavePrueba,
                                               db::Database::Mode::ReadOnly);
        return base.scalar(sql, valores);
    }

    QString Cabecera(const char* periodo)
    {
        // Packs the three columns into one string such as "00/N/00000000": sequence 00, with
        // movements, not yet generated. After generar, the date part becomes the day of the run,
        // 20140310 here. A period with no header reads as an empty string, which the 201212 check
        // expects. The period is bound as a number because Periodo is written unquoted, as in
        // 201402.
        return Consulta(s("SELECT Secuencia || '/' || SinMovimientos || '/' || FechaGeneracion "
                          "FROM Cabecera WHERE Periodo = ?"),
                        {QString::fromLatin1(periodo).toDouble()})
            .toString();
    }

    qint64 Sujetos(const char* periodo = "201402")
    {
        // Counts only the given period's subjects; the period is 201402 unless another is given.
        return Consulta(s("SELECT count(*) FROM R2_Sujetos WHERE Periodo = ?"),
                        {QString::fromLatin1(periodo).toDouble()})
            .toLongLong();
    }

    void Escribo(const QString& sql, std::initializer_list<QVariant> valores = {})
    {
        // Opened read-write with the same test key for a single statement, and dropped again at
        // return.
        db::Database base = db::Database::open(db::RutaLocal(e.programa), test::kClavePrueba);
        base.exec(sql, valores);
    }

    QString ArchivoLimpio(const char* nombre = "limpio.txt")
    {
        // Two valid subject lines, N1 and a juridical N2; importing the file leaves two subjects.
        // Passing another name writes a second file with the same content, which tests use to meet
        // the replace question.
        return e.Archivo(QString::fromLatin1(nombre),
                         {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))),
                          e.Linea(Tipo::Sujetos, test::SujetoJuridico(s("N2")))});
    }

    QString ArchivoMalo()
    {
        test::Valores malo = test::SujetoValido(s("N2"));
        malo[0] = s("0");
        return e.Archivo(
            s("malo.txt"),
            {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))), e.Linea(Tipo::Sujetos, malo),
             e.Linea(Tipo::Sujetos, test::SujetoValido(s("N3"))), s("1CORTA")});
    }

    // Records stored directly, each {kind, NIF, period}, over the emptied record tables.
    struct Registro {
        Tipo tipo;
        const char* nif;
        // Defaults to the declared 201402, so most record lists leave the period out.
        const char* periodo = "201402";
    };
    // Empties the three record tables for every period, then stores the given records through the
    // environment. The bases are opened only for the stores and closed at the end, so the next run
    // is not refused. An empty list leaves no records at all.
    void Guardo(std::initializer_list<Registro> registros)
    {
        // The deletes go through Escribo while e's bases are still closed; AbroBases comes only
        // after them.
        Escribo(s("DELETE FROM R2_Sujetos"));
        Escribo(s("DELETE FROM R3_Retribuciones"));
        Escribo(s("DELETE FROM R4_Colocaciones"));
        e.AbroBases();
        for (const Registro& r : registros) {
            const QString nif = s(r.nif);
            const QString periodo = s(r.periodo);
            switch (r.tipo) {
            case Tipo::Sujetos:
                e.GuardoSujeto(nif, periodo);
                break;
            case Tipo::Retribuciones:
                e.GuardoRetribucion(nif, periodo);
                break;
            case Tipo::Colocaciones:
                e.GuardoColocacion(nif, periodo);
                break;
            }
        }
        e.CierroBases();
    }

    // A declaration header, as the period screen leaves it.
    void Declaro(const char* periodo, const char* sinMovimientos)
    {
        // Writes the header for informant 30712345671 with sequence 00 and FechaGeneracion
        // '00000000', the value a header carries until it is generated. sinMovimientos is passed
        // as "S" or "N", the form the SinMovimientos column holds.
        Escribo(s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                  "SinMovimientos) VALUES (30712345671, ?, '00', '00000000', ?)"),
                {s(periodo).toDouble(), s(sinMovimientos)});
    }

    // The lines of a file, each ended by CR LF (an unended last line counts too).
    static qsizetype Lineas(const QString& ruta)
    {
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = archivo.readAll();
        // Counts CR LF pairs and adds one for a last line without its ending. "A\r\nB" gives 1 + 1
        // = 2, "A\r\n" gives 1, and an empty file gives 0. A file that cannot be opened gives -1,
        // which no expected count equals.
        return bytes.count("\r\n") + (bytes.endsWith("\r\n") || bytes.isEmpty() ? 0 : 1);
    }

    static QByteArray Comienzo(const QString& ruta, qint64 bytes)
    {
        QFile archivo(ruta);
        // Returns an empty array when the file cannot be opened, so a missing file fails the "PK",
        // "%PDF" or "resto" comparison instead of stopping the test.
        return archivo.open(QIODevice::ReadOnly) ? archivo.read(bytes) : QByteArray();
    }

    // The summary form's template, laid out beside the program as the build does.
    void CopioPlantillaFormulario()
    {
        const QString nombre = s("f4500.Rpt");
        // Copies from the folder named by QUELNOR_PLANTILLAS_DIR into the program folder.
        // QFile::copy does not overwrite an existing file, so this works only once per program
        // folder.
        ASSERT_TRUE(QFile::copy(QDir(s(QUELNOR_PLANTILLAS_DIR)).filePath(nombre),
                                QDir(e.programa).filePath(nombre)));
    }

    test::EntornoImportacion e;  // declares 02/2014 with movements; today is 10/03/2014
};

// Every case must end with lote::kFalla, the expected message and the usage text on standard
// error, and nothing on standard output. The cases cover no options, a missing value, no order, an
// unknown order, a stray argument, a repeated option, an unknown option, a missing or foreign
// option for an order, and a value given to a flag.
TEST_F(Lote, UnUsoIncorrectoTerminaConDosYExplicaPorQue)
{
    const QString cuit = s("30712345671");
    const struct {
        QStringList argumentos;
        const char* mensaje;
    } casos[] = {
        {{}, "Falta la opción --cuit."},
        {{s("--cuit")}, "Falta el valor de la opción --cuit."},
        {{s("--cuit"), cuit}, "Falta la orden (declarar, importar, exportar, generar, copiar-sujetos, listar, errores, verificar-presentacion, historial, diferencias, exportar-presentacion, informantes, agregar-informante, modificar-informante, eliminar-informante, compactar o verificar)."},
        {{s("--cuit"), cuit, s("borrar")}, "La orden \"borrar\" no existe."},
        {{s("--cuit"), cuit, s("errores"), s("errores")}, "Sobra el argumento \"errores\""},
        {{s("--cuit"), cuit, s("--cuit"), cuit, s("errores")}, "se indicó más de una vez"},
        {{s("--cuit"), cuit, s("--color"), s("errores")}, "La opción --color no existe."},
        {{s("--cuit"), cuit, s("declarar")}, "La orden declarar requiere la opción --periodo."},
        {{s("--cuit"), cuit, s("declarar"), s("--periodo=201402"), s("--reemplazar")},
         "La orden declarar no admite la opción --reemplazar."},
        {{s("--cuit"), cuit, s("declarar"), s("--periodo=201402"), s("--eliminar-huerfanos")},
         "La orden declarar no admite la opción --eliminar-huerfanos."},
        {{s("--cuit"), cuit, s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("1")},
         "La orden importar requiere la opción --archivo."},
        {{s("--cuit"), cuit, s("errores"), s("--reemplazar=si")},
         "La opción --reemplazar no lleva valor."},
        {{s("--cuit"), cuit, s("generar"), s("--destino"), s("/tmp")},
         "La orden generar requiere la opción --periodo."},
        {{s("--cuit"), cuit, s("generar"), s("--periodo=201402"), s("--reemplazar")},
         "La orden generar no admite la opción --reemplazar."},
        {{s("--cuit"), cuit, s("declarar"), s("--periodo=201402"), s("--sin-colocaciones")},
         "La orden declarar no admite la opción --sin-colocaciones."},
        {{s("--cuit"), cuit, s("generar"), s("--periodo=201402"), s("--sin-colocaciones=si")},
         "La opción --sin-colocaciones no lleva valor."},
        {{s("--cuit"), cuit, s("generar"), s("--periodo=201402"), s("--formulario")},
         "Falta el valor de la opción --formulario."},
    };
    for (const auto& c : casos) {
        const Salida r = Corro(c.argumentos);
        EXPECT_EQ(r.estado, lote::kFalla) << c.mensaje;
        // contains rather than equality, because some expected messages are fragments such as "se
        // indicó más de una vez", and the usage text follows them.
        EXPECT_TRUE(r.errores.contains(s(c.mensaje))) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(s("Uso: quelnor-lote"))) << c.mensaje;
        EXPECT_TRUE(r.salida.isEmpty());
    }
}

// What QCommandLineParser would print on its own, in English; none may reach the user.
bool SinTextosEnIngles(const QString& texto)
{
    // Matched without regard to case, so "usage" or "OPTIONS" count as well. None of the markers
    // occurs inside the Spanish words used instead, such as "opciones" or "argumentos".
    for (const char* marca : {"Usage", "Options", "Unknown option", "Missing value",
                              "Unexpected value", "Arguments", "Displays"})
        if (texto.contains(QString::fromLatin1(marca), Qt::CaseInsensitive))
            return false;
    // Passing the English markers is not enough on its own; test::MensajeDelPrograma decides the
    // rest.
    return test::MensajeDelPrograma(texto);
}

// Each order's help is requested three ways: --ayuda with no CUIT at all, -h after the usual
// --cuit, and --help followed by the unknown --color, which must not turn the request into an
// error. Each way must give kHecho, an empty standard error and that order's own help.
TEST_F(Lote, CadaOrdenExplicaQueHaceYSusOpcionesConAyuda)
{
    // Each order with a phrase of what it does and, for each option it admits, a phrase of the
    // line that explains it.
    const struct {
        const char* orden;
        const char* hace;
        std::vector<std::pair<const char*, const char*>> opciones;
    } casos[] = {
        {"declarar",
         "Agrega o sobrescribe la cabecera",
         {{"--periodo AAAAMM", "período"},
          {"--secuencia NN", "secuencia"},
          {"--sin-movimientos", "sin movimientos"},
          {"--eliminar-datos", "eliminar los datos"}}},
        {"importar",
         "Importa sujetos (1), retribuciones (2) o colocaciones (3)",
         {{"--periodo AAAAMM", "período"},
          {"--tipo 1|2|3", "sujetos (1)"},
          {"--archivo RUTA", "archivo"},
          {"--reemplazar", "reemplazar los datos"},
          {"--eliminar-huerfanos", "quedan sin su sujeto"}}},
        {"generar",
         "genera el archivo de presentación",
         {{"--periodo AAAAMM", "período"},
          {"--destino CARPETA", "lo copia en CARPETA"},
          {"--formulario ARCHIVO.pdf|CARPETA", "F.4500"},
          {"--sin-colocaciones", "sin colocaciones en un febrero"}}},
        {"listar",
         "Escribe en un PDF el listado",
         {{"--periodo AAAAMM", "período"},
          {"--listado sujetos|retribuciones|colocaciones|errores", "lista de errores"},
          {"--pdf ARCHIVO", "Guardar como PDF"}}},
        {"errores", "Lista los errores", {}},
        {"compactar", "Compacta la base de datos", {}},
    };
    for (const auto& c : casos) {
        const QString orden = s(c.orden);
        for (const QStringList& linea :
             {QStringList{orden, s("--ayuda")}, QStringList{s("--cuit"), s("1"), orden, s("-h")},
              QStringList{orden, s("--help"), s("--color")}}) {
            SCOPED_TRACE(linea.join(u' ').toStdString());
            const Salida r = Corro(linea);
            EXPECT_EQ(r.estado, lote::kHecho);
            EXPECT_TRUE(r.errores.isEmpty()) << r.errores.toStdString();
            EXPECT_TRUE(
                r.salida.startsWith(s("Uso: quelnor-lote --cuit CUIT [--carpeta CARPETA] ") + orden))
                << r.salida.toStdString();
            EXPECT_TRUE(r.salida.contains(s(c.hace))) << r.salida.toStdString();
            EXPECT_TRUE(SinTextosEnIngles(r.salida)) << r.salida.toStdString();
            // Every option of the order, the common ones included, on a line of its own
            // followed by its meaning.
            std::vector<std::pair<const char*, const char*>> opciones = {
                {"--cuit CUIT", "C.U.I.T. del informante"},
                {"--carpeta CARPETA", "carpeta del programa"},
                {"--ayuda", "este texto"}};
            opciones.insert(opciones.end(), c.opciones.begin(), c.opciones.end());
            const QStringList lineas = r.salida.split(u'\n');
            for (const auto& [opcion, significado] : opciones) {
                // indexOf matches the whole line. An option line therefore holds two spaces and
                // the option with its placeholder, nothing more. Its meaning goes on the next
                // line, indented six spaces.
                const qsizetype i = lineas.indexOf(s("  ") + s(opcion));
                ASSERT_GE(i, 0) << opcion << "\n" << r.salida.toStdString();
                ASSERT_LT(i + 1, lineas.size());
                EXPECT_TRUE(lineas[i + 1].startsWith(s("      ")) &&
                            lineas[i + 1].contains(s(significado), Qt::CaseInsensitive))
                    << opcion << ": " << lineas[i + 1].toStdString();
            }
            // No option of another order.
            for (const char* ajena : {"--reemplazar", "--destino", "--secuencia"}) {
                // startsWith lets "--destino" match an order's own "--destino CARPETA". For
                // importar this makes --reemplazar expected and --destino and --secuencia
                // forbidden. For errores and compactar all three are forbidden.
                const bool propia =
                    std::any_of(c.opciones.begin(), c.opciones.end(), [&](const auto& o) {
                        return s(o.first).startsWith(s(ajena));
                    });
                EXPECT_EQ(r.salida.contains(s(ajena)), propia) << ajena;
            }
        }
    }

    // Without an order: the usage of them all, and how to ask for one's help.
    const Salida r = Corro({s("--help")});
    EXPECT_EQ(r.estado, lote::kHecho);
    // The general help opens with exactly lote::Uso() and then points to --ayuda after an order.
    EXPECT_TRUE(r.salida.startsWith(lote::Uso())) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(s("--ayuda después de una orden"))) << r.salida.toStdString();
}

// Every order of the command's table, one added later included, answers ORDEN --help and
// ORDEN --ayuda from the executable with status 0 and its own usage.
TEST_F(Lote, CadaOrdenDeLaTablaRespondeSuAyudaConEstadoCero)
{
    // The list is read from the command itself, so an order added to it is covered here without
    // editing the test. Requiring at least five entries keeps an empty list from passing with no
    // checks.
    const std::vector<lote::AyudaOrden> ordenes = lote::AyudaOrdenes();
    ASSERT_GE(ordenes.size(), 5u);
    for (const lote::AyudaOrden& o : ordenes) {
        for (const char* pide : {"--help", "--ayuda"}) {
            SCOPED_TRACE((o.nombre + u' ' + s(pide)).toStdString());
            // Run through the executable with no --cuit and no --carpeta, so asking for help must
            // need neither.
            const Salida r = Ejecutable({o.nombre, s(pide)});
            EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
            // The process's output must equal lote::Ayuda for that order exactly, which ties the
            // executable's help to the in-process text.
            EXPECT_EQ(r.salida, lote::Ayuda(o.nombre));
            // The registry's orders start no informant: --cuit is theirs, not the command's.
            const QString uso = lote::EsOrdenInformantes(o.nombre)
                                    ? s("Uso: quelnor-lote [--carpeta CARPETA] ")
                                    : s("Uso: quelnor-lote --cuit CUIT [--carpeta CARPETA] ");
            EXPECT_TRUE(r.salida.startsWith(uso + o.sinopsis + u'\n'))
                << r.salida.toStdString();
        }
    }
}

// The command's table written out here on its own: every order, the options it requires and a
// line that reaches that order's own work (a value only it checks, or its outcome on this
// folder). An order left out of the dispatch, sent to another order's unit, run with or without
// the informant's start by mistake, or that lost a requirement or its place in the usage fails
// here, and each answers ORDEN --ayuda with its requirements unbracketed.
TEST_F(Lote, CadaOrdenLlegaASuPropiaUnidadConSusOpcionesRequeridas)
{
    using Opciones = std::vector<std::pair<const char*, QString>>;
    // The program folder also serves as an existing --destino for exportar-presentacion.
    const QString carpeta = e.programa;
    // The cases run in this order on one folder, which matters for the registry orders.
    // agregar-informante adds 20-12345678-6, then modificar-informante renames it and
    // eliminar-informante removes it. Values are chosen to stop at the order's own checks. For
    // example, declarar's 201405 is later than today's 03/2014, and exportar's --archivo is a
    // blank path.
    const struct {
        const char* orden;
        bool registro;        // an order of the suite's registry: no informant's --cuit
        Opciones requeridas;  // each with a value that reaches the order's work
        // Options appended after the required ones. The loop that leaves out one requirement at a
        // time never removes these.
        QStringList otras;
        int estado;
        const char* salida;   // in standard output; nullptr: nothing there
        const char* errores;  // in standard error; nullptr: nothing there
    } casos[] = {
        {"declarar", false, {{"--periodo", s("201405")}}, {}, lote::kRechazado, nullptr,
         "El Período no puede ser mayor a la fecha actual."},
        {"importar", false,
         {{"--periodo", s("201402")}, {"--tipo", s("1")}, {"--archivo", s("a.txt")}},
         {s("--formato"), s("zip")}, lote::kFalla, nullptr,
         "El formato \"zip\" debe ser fijo o csv."},
        {"exportar", false,
         {{"--periodo", s("201402")}, {"--tipo", s("1")}, {"--archivo", s(" ")}}, {},
         lote::kFalla, nullptr, "Falta la ruta del archivo a producir."},
        {"generar", false, {{"--periodo", s("201402")}}, {s("--destino=")}, lote::kFalla,
         nullptr, "Falta la carpeta de destino."},
        {"copiar-sujetos", false, {{"--periodo", s("201403")}, {"--desde", s("201402")}}, {},
         lote::kRechazado, nullptr, "No existe la declaración del período 03/2014."},
        {"listar", false,
         {{"--periodo", s("201402")}, {"--listado", s("otros")}, {"--pdf", s("a.pdf")}}, {},
         lote::kFalla, nullptr, "El listado \"otros\" no existe"},
        {"errores", false, {}, {}, lote::kHecho, nullptr, nullptr},
        {"verificar-presentacion", false, {{"--archivo", QString()}}, {}, lote::kFalla, nullptr,
         "Falta la ruta del archivo de presentación a verificar."},
        {"historial", false, {}, {}, lote::kHecho, nullptr, "No hay presentaciones registradas."},
        {"diferencias", false, {{"--periodo", s("201402")}}, {}, lote::kRechazado, nullptr,
         "No hay presentaciones registradas del período 201402."},
        {"exportar-presentacion", false,
         {{"--periodo", s("201402")}, {"--secuencia", s("00")}, {"--destino", carpeta}}, {},
         lote::kRechazado, nullptr,
         "No hay una presentación registrada del período 201402 con la secuencia 00."},
        {"informantes", true, {}, {s("--cuit"), s("30-71234567-1")}, lote::kHecho,
         "30-71234567-1\t", nullptr},
        {"agregar-informante", true,
         {{"--cuit", s("20-12345678-6")},
          {"--nombre", s("Pérez, Ana")},
          {"--calle", s("Av. de Mayo")},
          {"--nro", s("1370")},
          {"--localidad", s("Ciudad Autónoma de Buenos Aires")},
          {"--codigo-postal", s("C1085ABD")}},
         {}, lote::kHecho, nullptr, "Contribuyente 20-12345678-6 agregado."},
        {"modificar-informante", true, {{"--cuit", s("20-12345678-6")}},
         {s("--nombre"), s("Pérez, Ana María")}, lote::kHecho, nullptr,
         "Contribuyente 20-12345678-6 modificado."},
        {"eliminar-informante", true, {{"--cuit", s("20-12345678-6")}}, {}, lote::kHecho,
         nullptr, "Contribuyente 20-12345678-6 eliminado del registro."},
        {"compactar", false, {}, {}, lote::kHecho, nullptr, "La compactación ha finalizado."},
        {"verificar", false, {}, {}, lote::kHecho, "está en buen estado", nullptr},
    };

    // Every order of the command, in the order its usage lists them.
    QStringList tabla, aqui;
    for (const lote::AyudaOrden& o : lote::AyudaOrdenes())
        tabla << o.nombre;
    for (const auto& c : casos)
        aqui << s(c.orden);
    // The joined names are compared as strings, so a missing, extra or moved order shows up as one
    // readable difference.
    EXPECT_EQ(tabla.join(u' ').toStdString(), aqui.join(u' ').toStdString());

    // Builds an order's command line, leaving out the option named by sin. "" leaves out nothing,
    // "--cuit" leaves out the informant's CUIT, and a required option's name leaves out that
    // option with its value. Registry orders never get the informant's --cuit; their own --cuit is
    // one of their requirements.
    const auto linea = [&](const auto& c, const char* sin) {
        QStringList argumentos = {s("--carpeta"), carpeta};
        if (!c.registro && qstrcmp(sin, "--cuit") != 0)
            argumentos << s("--cuit") << s("30712345671");
        argumentos << s(c.orden);
        for (const auto& [opcion, valor] : c.requeridas) {
            // qstrcmp compares the texts rather than the pointers, so a requirement is skipped by
            // its name.
            if (qstrcmp(opcion, sin) != 0)
                argumentos << s(opcion) << valor;
        }
        return argumentos + c.otras;
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.orden);
        Salida r = Corro(linea(c, ""));
        EXPECT_EQ(r.estado, c.estado) << r.errores.toStdString();
        // nullptr means the stream must stay empty, which catches an order writing to the wrong
        // stream.
        if (c.salida)
            EXPECT_TRUE(r.salida.contains(s(c.salida))) << r.salida.toStdString();
        else
            EXPECT_TRUE(r.salida.isEmpty()) << r.salida.toStdString();
        if (c.errores)
            EXPECT_TRUE(r.errores.contains(s(c.errores))) << r.errores.toStdString();
        else
            EXPECT_TRUE(r.errores.isEmpty()) << r.errores.toStdString();

        // Each requirement, left out, is named before anything runs.
        for (const auto& [opcion, valor] : c.requeridas) {
            // startsWith makes the requirement's message the first text on standard error, ahead
            // of any outcome text. In these runs the registry orders change nothing, so later
            // cases still see what the earlier full runs left.
            r = Corro(linea(c, opcion));
            EXPECT_EQ(r.estado, lote::kFalla) << opcion;
            EXPECT_TRUE(r.errores.startsWith(
                s("La orden %1 requiere la opción %2.\n").arg(s(c.orden), s(opcion))))
                << r.errores.toStdString();
        }
        // Only informant orders are checked for a missing --cuit; registry orders run without one.
        if (!c.registro) {
            r = Corro(linea(c, "--cuit"));
            EXPECT_EQ(r.estado, lote::kFalla);
            EXPECT_TRUE(r.errores.startsWith(s("Falta la opción --cuit.\n")))
                << r.errores.toStdString();
        }

        // Its help's synopsis shows what it requires without brackets.
        r = Corro({s(c.orden), s("--ayuda")});
        EXPECT_EQ(r.estado, lote::kHecho);
        // The first line plus a trailing space, so the synopsis's last option is also followed by
        // a space. The checks below can then look for " --option " as a whole word.
        const QString sinopsis = r.salida.section(u'\n', 0, 0) + u' ';
        EXPECT_TRUE(sinopsis.startsWith(s("Uso: quelnor-lote ") +
                                        (c.registro ? s("") : s("--cuit CUIT ")) +
                                        s("[--carpeta CARPETA] ") + s(c.orden) + u' '))
            << sinopsis.toStdString();
        for (const auto& [opcion, valor] : c.requeridas) {
            // A required option must appear bare and never as "[--option", the form an optional
            // one takes.
            EXPECT_TRUE(sinopsis.contains(u' ' + s(opcion) + u' ') &&
                        !sinopsis.contains(u'[' + s(opcion) + u' '))
                << opcion << ": " << sinopsis.toStdString();
        }
    }
}

// Checks the executable's general help and one order's help. Then each wrong command line must
// fail with kFalla, begin standard error with the program's own Spanish message, add the usage
// text and leave standard output empty.
TEST_F(Lote, ElEjecutableRespondeLaAyudaYRechazaElUsoIncorrectoEnCastellano)
{
    Salida r = Ejecutable({s("--help")});
    EXPECT_EQ(r.estado, lote::kHecho);
    EXPECT_TRUE(r.salida.startsWith(s("Uso: quelnor-lote"))) << r.salida.toStdString();
    EXPECT_TRUE(SinTextosEnIngles(r.salida)) << r.salida.toStdString();

    r = Ejecutable({s("generar"), s("--help")});
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    EXPECT_TRUE(r.salida.startsWith(s("Uso: quelnor-lote --cuit CUIT [--carpeta CARPETA] generar")))
        << r.salida.toStdString();

    // The first fault from the left answers, worded by the program. A single dash is not an
    // option and a lone "--" does not end the options.
    const QString cuit = s("30712345671");
    const struct {
        QStringList argumentos;
        const char* mensaje;
    } casos[] = {
        {{s("--cuit"), cuit, s("generar"), s("--periodo"), s("201402"), s("--colour")},
         "La opción --colour no existe."},
        {{s("--cuit"), cuit, s("generar"), s("--periodo")}, "Falta el valor de la opción --periodo."},
        {{s("--cuit"), cuit, s("generar"), s("--sin-colocaciones=no"), s("--colour")},
         "La opción --sin-colocaciones no lleva valor."},
        {{s("--cuit"), cuit, s("-periodo"), s("201402")}, "La orden \"-periodo\" no existe."},
        {{s("--cuit"), cuit, s("errores"), s("-h=1")}, "Sobra el argumento \"-h=1\""},
        {{s("--cuit"), cuit, s("--"), s("errores")}, "La opción -- no existe."},
    };
    // startsWith rather than contains: the leftmost fault's message must come first. For example,
    // "--sin-colocaciones=no" is reported before the later unknown "--colour".
    for (const auto& c : casos) {
        r = Ejecutable(c.argumentos);
        EXPECT_EQ(r.estado, lote::kFalla) << c.mensaje;
        EXPECT_TRUE(r.errores.startsWith(s(c.mensaje))) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(s("Uso: quelnor-lote"))) << c.mensaje;
        EXPECT_TRUE(SinTextosEnIngles(r.errores)) << r.errores.toStdString();
        EXPECT_TRUE(r.salida.isEmpty()) << r.salida.toStdString();
    }
}

// Bad values fail with kFalla and name the value. The cases are a period not in AAAAMM form
// ("2014-02", "20142"), a sequence above 99, a type outside 1 to 3, an empty --destino= or
// --formulario=, CUIT 20000000001 with no data in the folder, and "123", which is no valid CUIT.
TEST_F(Lote, ValoresInvalidosYUnInformanteDesconocidoTerminanConDos)
{
    const struct {
        QStringList argumentos;
        const char* mensaje;
    } casos[] = {
        {Base({s("declarar"), s("--periodo"), s("2014-02")}),
         "El período \"2014-02\" no tiene la forma AAAAMM."},
        {Base({s("declarar"), s("--periodo"), s("201402"), s("--secuencia"), s("100")}),
         "La secuencia \"100\" debe ser un número de 00 a 99."},
        {Base({s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("4"), s("--archivo"),
               s("a.txt")}),
         "El tipo \"4\" debe ser 1 (sujetos), 2 (retribuciones) o 3 (colocaciones)."},
        {Base({s("generar"), s("--periodo"), s("20142")}),
         "El período \"20142\" no tiene la forma AAAAMM."},
        {Base({s("generar"), s("--periodo"), s("201402"), s("--destino="), s("--formulario"),
               s("f.pdf")}),
         "Falta la carpeta de destino."},
        {Base({s("generar"), s("--periodo"), s("201402"), s("--formulario=")}),
         "Falta la ruta del formulario a producir."},
        {{s("--cuit"), s("20000000001"), s("--carpeta"), e.programa, s("errores")},
         "Imposible localizar los datos del contribuyente 20000000001"},
        {{s("--cuit"), s("123"), s("--carpeta"), e.programa, s("errores")},
         "no contiene una C.U.I.T. válida"},
    };
    for (const auto& c : casos) {
        const Salida r = Corro(c.argumentos);
        EXPECT_EQ(r.estado, lote::kFalla) << c.mensaje;
        EXPECT_TRUE(r.errores.contains(s(c.mensaje))) << r.errores.toStdString();
    }
}

TEST_F(Lote, DeclararSigueLasReglasDeLaPantallaDePeriodos)
{
    // The steps share one database and run in order, so each sees what the earlier ones left.
    // Declaring 201312 works, and declaring it again is refused. Sequence 01 is refused because
    // 201312 has not been generated. 201310 with sequence "1", a single digit the option accepts,
    // has no original. 201212 is before 01/2013 and 201404 after the current month. 201311 is
    // declared without movements.
    const struct {
        QStringList opciones;
        int estado;
        const char* mensaje;  // part of standard error; "" for none
    } pasos[] = {
        {{s("--periodo"), s("201312")}, lote::kHecho, ""},
        {{s("--periodo"), s("201312")}, lote::kRechazado, "El período ya ha sido generado."},
        {{s("--periodo"), s("201312"), s("--secuencia"), s("01")},
         lote::kRechazado,
         "No puede generar una presentación RECTIFICATIVA, ya que aún no generó la presentación "
         "anterior."},
        {{s("--periodo"), s("201310"), s("--secuencia"), s("1")},
         lote::kRechazado,
         "No puede generar una presentación RECTIFICATIVA porque no existe una ORIGINAL."},
        {{s("--periodo"), s("201212")},
         lote::kRechazado,
         "El Período no puede ser anterior al 01/2013."},
        {{s("--periodo"), s("201404")},
         lote::kRechazado,
         "El Período no puede ser mayor a la fecha actual."},
        {{s("--periodo"), s("201311"), s("--sin-movimientos")}, lote::kHecho, ""},
    };
    for (const auto& p : pasos) {
        const Salida r = Corro(Base(QStringList{s("declarar")} + p.opciones));
        EXPECT_EQ(r.estado, p.estado) << p.opciones.join(u' ').toStdString() << "\n"
                                      << r.errores.toStdString();
        // An empty message checks nothing, since contains of an empty string is always true. Those
        // steps are judged by their status alone.
        EXPECT_TRUE(r.errores.contains(s(p.mensaje))) << r.errores.toStdString();
    }
    // The accepted steps left their headers: sequence 00, the S/N flag as given, and no generation
    // date. The refused 201212 left no header.
    EXPECT_EQ(Cabecera("201312"), s("00/N/00000000"));
    EXPECT_EQ(Cabecera("201311"), s("00/S/00000000"));
    EXPECT_TRUE(Cabecera("201212").isEmpty());
}

TEST_F(Lote, UnaRectificativaBorraLosDatosSoloConEliminarDatos)
{
    // Marks 02/2014 as generated and gives it one subject. A rectificativa needs the previous
    // submission generated, as the period rules test shows.
    Escribo(s("UPDATE Cabecera SET FechaGeneracion = '20140305' WHERE Periodo = 201402"));
    Escribo(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF) VALUES (30712345671, 201402, 'N1')"));

    Salida r = Corro(Base({s("declarar"), s("--periodo"), s("201402"), s("--secuencia"), s("01")}));
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    // Without --eliminar-datos the batch answers the delete question No by itself and writes the
    // question with its answer on standard error. The subject stays.
    EXPECT_EQ(r.errores.trimmed(), periodos::kPreguntaBorrar + s(" No"));
    // The new sequence resets the generation date to zeros.
    EXPECT_EQ(Cabecera("201402"), s("01/N/00000000"));
    EXPECT_EQ(Sujetos(), 1);

    // Marked as generated again so that sequence 02 may follow 01.
    Escribo(s("UPDATE Cabecera SET FechaGeneracion = '20140306' WHERE Periodo = 201402"));
    r = Corro(Base({s("declarar"), s("--periodo"), s("201402"), s("--secuencia"), s("02"),
                    s("--eliminar-datos")}));
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    EXPECT_EQ(r.errores.trimmed(), periodos::kPreguntaBorrar + s(" Sí"));
    EXPECT_EQ(Cabecera("201402"), s("02/N/00000000"));
    EXPECT_EQ(Sujetos(), 0);
}

TEST_F(Lote, ImportarYErroresDicenElResultadoConSuEstado)
{
    // The common start of every import line; each call appends the file path and any flags.
    const QStringList importar = {s("importar"), s("--periodo"), s("201402"),
                                  s("--tipo"),   s("1"),         s("--archivo")};
    // A clean file: done, and an empty error list.
    Salida r = Corro(Base(importar + QStringList{ArchivoLimpio()}));
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    // trimmed drops the final newline. The second line is the orphan report, here the one for no
    // orphans.
    EXPECT_EQ(r.errores.trimmed(), s("La importación finalizó con éxito.\n") +
                                       importacion::TextoHuerfanos({}));
    EXPECT_EQ(Sujetos(), 2);
    r = Corro(Base({s("errores")}));
    EXPECT_EQ(r.estado, lote::kHecho);
    EXPECT_TRUE(r.salida.isEmpty());

    // Records are there: without --reemplazar the question is answered No.
    r = Corro(Base(importar + QStringList{ArchivoLimpio("otro.txt")}));
    // The replace question answered No leaves the import refused (kRechazado), not failed.
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_TRUE(r.errores.startsWith(importacion::PreguntaReemplazo(Tipo::Sujetos) + s(" No")))
        << r.errores.toStdString();

    // A faulty file: refused, the records stay, and `errores` lists every line's errors.
    const QString malo = ArchivoMalo();
    // --reemplazar would allow replacing, yet a file with errors is refused as a whole, so the
    // count stays at 2.
    r = Corro(Base(importar + QStringList{malo, s("--reemplazar")}));
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_TRUE(r.errores.contains(importacion::kTituloErrores + malo)) << r.errores.toStdString();
    EXPECT_EQ(Sujetos(), 2);
    r = Corro(Base({s("errores")}));
    // errores reports the last import's errors and ends with kRechazado when there are any. Each
    // line is the file's line number, a tab and the message.
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_EQ(r.salida, s("2\tEL CAMPO TIPO PERSONA NO PUEDE SER CERO (0)\n4\t") +
                            importacion::kLongitudDistinta + u'\n');

    // With --detalle: five tab-separated columns, the field, its columns and the value read;
    // a short line gives its length against the layout's.
    r = Corro(Base({s("errores"), s("--detalle")}));
    EXPECT_EQ(r.estado, lote::kRechazado);
    // "1-1" is the column range of Tipo Persona, and "1-6" covers the six characters of "1CORTA".
    EXPECT_EQ(r.salida, s("2\tEL CAMPO TIPO PERSONA NO PUEDE SER CERO (0)\tTipo Persona\t1-1\t0\n"
                          "4\t") + importacion::kLongitudDistinta +
                            s("\tRegistro completo\t1-6\t6 caracteres; el diseño indica 268\n"));
}

// Subjects imported over the period leave retributions and placements without their subject:
// the command says how many on standard error and deletes them, with the import, only with
// --eliminar-huerfanos, which only a subjects import admits.
TEST_F(Lote, ImportarSujetosDiceLosRegistrosSinSujetoYLosEliminaSoloSiSePide)
{
    // --reemplazar is always given, so the existing subjects do not stop the import at the replace
    // question.
    const QStringList importar = {s("importar"), s("--periodo"), s("201402"), s("--tipo"),
                                  s("1"),        s("--reemplazar"), s("--archivo"),
                                  ArchivoLimpio()};
    // With the records stored below, importing N1 and N2 over N1 and VIEJO leaves VIEJO's
    // retribution and its two 201402 placements without their subject. VIEJO's 201401 placement
    // belongs to another period.
    const importacion::Huerfanos dejados{1, 2, false};
    // The expected tail of standard error is the orphan question with the batch's answer, the
    // success message and the orphan report. quedan counts VIEJO's 201402 retribution plus the
    // period's placements afterwards: 1 + 2 = 3 when kept, 0 when deleted.
    const struct {
        bool eliminar;
        QString dice;
        qint64 quedan;
    } casos[] = {
        {false, importacion::PreguntaHuerfanos(dejados) + s(" No\n") +
                    importacion::kMensajeExito + u'\n' + importacion::TextoHuerfanos(dejados),
         3},
        {true, importacion::PreguntaHuerfanos(dejados) + s(" Sí\n") +
                   importacion::kMensajeExito + u'\n' +
                   importacion::TextoHuerfanos({1, 2, true}),
         0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.eliminar);
        // Guardo empties the tables on each round, so the second case starts from the same records
        // as the first.
        Guardo({{Tipo::Sujetos, "N1"},
                {Tipo::Sujetos, "VIEJO"},
                {Tipo::Retribuciones, "N1"},
                {Tipo::Retribuciones, "VIEJO"},
                {Tipo::Colocaciones, "VIEJO"},
                {Tipo::Colocaciones, "VIEJO"},
                {Tipo::Colocaciones, "VIEJO", "201401"}});
        const Salida r = Corro(
            Base(importar + (c.eliminar ? QStringList{s("--eliminar-huerfanos")} : QStringList())));
        EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.endsWith(c.dice + u'\n')) << r.errores.toStdString();
        EXPECT_EQ(Consulta(s("SELECT count(*) FROM R3_Retribuciones WHERE Periodo = 201402 AND "
                             "NIF = 'VIEJO'")).toLongLong() +
                      Consulta(s("SELECT count(*) FROM R4_Colocaciones WHERE Periodo = 201402"))
                          .toLongLong(),
                  c.quedan);
        // N1 is in the new file, so its retribution never loses its subject.
        EXPECT_EQ(Consulta(s("SELECT count(*) FROM R3_Retribuciones WHERE NIF = 'N1'")).toLongLong(),
                  1);
        // Other periods are outside the reach of both the import and the deletion.
        EXPECT_EQ(Consulta(s("SELECT count(*) FROM R4_Colocaciones WHERE Periodo = 201401"))
                      .toLongLong(),
                  1);
    }

    // Nothing left without its subject: said too.
    const Salida r = Corro(Base(importar));
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.endsWith(importacion::TextoHuerfanos({}) + u'\n'))
        << r.errores.toStdString();

    // Another type does not take the option.
    const Salida otro = Corro(Base({s("importar"), s("--periodo"), s("201402"), s("--tipo"),
                                    s("2"), s("--archivo"), ArchivoLimpio(),
                                    s("--eliminar-huerfanos")}));
    EXPECT_EQ(otro.estado, lote::kFalla);
    EXPECT_TRUE(otro.errores.contains(s("--eliminar-huerfanos sólo vale con --tipo 1")))
        << otro.errores.toStdString();
}

TEST_F(Lote, ImportarSeRehusaFueraDeUnaDeclaracionQueAdmitaElTipo)
{
    // Headers for 201312 with movements and 201311 without, beside the declared 201402.
    Escribo(
        s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, SinMovimientos) "
          "VALUES (30712345671, 201312, '00', '00000000', 'N'), "
          "(30712345671, 201311, '00', '00000000', 'S')"));
    const QString limpio = ArchivoLimpio();
    // Each case stops at a different check: no declaration for 01/2014, a period without
    // movements, placements (type 3) into December refused with the annex notice, a file with a
    // .csv name, and a file that does not exist. Only the last, the system's failure, ends in
    // kFalla rather than kRechazado.
    const struct {
        const char* periodo;
        const char* tipo;
        QString archivo;
        int estado;
        QString mensaje;
    } casos[] = {
        {"201401", "1", limpio, lote::kRechazado,
         s("No existe la declaración del período 01/2014.")},
        {"201311", "1", limpio, lote::kRechazado, s("es SIN movimientos")},
        {"201312", "3", limpio, lote::kRechazado, periodos::kAvisoAnexo},
        {"201402", "1", e.carpeta.EscriboArchivo(s("datos.csv"), "x"), lote::kRechazado,
         importacion::kMensajeExtension},
        {"201402", "1", e.carpeta.path(s("no-existe.txt")), lote::kFalla,
         s("53 - No se encontró el archivo.")},
    };
    for (const auto& c : casos) {
        const Salida r = Corro(Base({s("importar"), s("--periodo"), s(c.periodo), s("--tipo"),
                                     s(c.tipo), s("--archivo"), c.archivo}));
        EXPECT_EQ(r.estado, c.estado) << c.periodo << " " << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(c.mensaje)) << r.errores.toStdString();
    }
    // Counts 201402, the period of the last two cases; neither of them stored a subject.
    EXPECT_EQ(Sujetos(), 0);
}

TEST_F(Lote, GenerarEscribeLaPresentacionYMarcaLaCabecera)
{
    Declaro("201312", "N");
    Declaro("201311", "S");
    // Only the start of the question; the batch writes its answer after it.
    const QString pregunta = s("¿No ha efectuado carga de datos en la ventana 'Detallar "
                               "colocaciones, inversiones o tenencias'. Desea Continuar la "
                               "generación");
    // Line counts of the submission file: 201402 with a subject and a retribution gives 5. 201312
    // also gives 5, because its placement is not filed. 201311, without movements or records,
    // gives 3. 201402 with two subjects, a retribution and a placement gives 7.
    const struct {
        const char* periodo;
        std::initializer_list<Registro> registros;
        QStringList opciones;
        qsizetype lineas;  // of the presentation file
        QString errores;   // standard error, whole
    } casos[] = {
        // A February after 2013 without placements: the question answered Yes.
        {"201402",
         {{Tipo::Sujetos, "N1"}, {Tipo::Retribuciones, "N1"}},
         {s("--sin-colocaciones")},
         5,
         pregunta + s(" Sí\n")},
        // Placements stored outside February are not filed, and nothing is asked.
        {"201312",
         {{Tipo::Sujetos, "N1", "201312"},
          {Tipo::Retribuciones, "N1", "201312"},
          {Tipo::Colocaciones, "N1", "201312"}},
         {},
         5,
         s("")},
        {"201311", {}, {}, 3, s("")},
        // A February with placements: no question either, and their record is filed.
        {"201402",
         {{Tipo::Sujetos, "N1"}, {Tipo::Sujetos, "N2"}, {Tipo::Retribuciones, "N1"},
          {Tipo::Colocaciones, "N2"}},
         {},
         7,
         s("")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.periodo);
        // Every header is reset to ungenerated, so each case may generate its period even after an
        // earlier case did.
        Escribo(s("UPDATE Cabecera SET FechaGeneracion = '00000000'"));
        Guardo(c.registros);
        const Salida r =
            Corro(Base(QStringList{s("generar"), s("--periodo"), s(c.periodo)} + c.opciones));
        EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
        // Checked for exact equality, so a case with nothing asked must leave standard error
        // empty.
        EXPECT_EQ(r.errores, c.errores);
        ASSERT_TRUE(r.salida.endsWith(u'\n'));
        // Standard output is a single line: the absolute path of the submission in the program
        // folder.
        const QStringList lineas = r.salida.chopped(1).split(u'\n');
        ASSERT_EQ(lineas.size(), 1) << r.salida.toStdString();
        const QFileInfo archivo(lineas.first());
        EXPECT_TRUE(archivo.isAbsolute());
        EXPECT_TRUE(archivo.isFile()) << lineas.first().toStdString();
        EXPECT_EQ(archivo.absolutePath(), QFileInfo(e.programa).absoluteFilePath());
        EXPECT_EQ(Lineas(lineas.first()), c.lineas);
        // The header takes today's date, 10/03/2014, as its generation date.
        EXPECT_TRUE(Cabecera(c.periodo).endsWith(s("/20140310"))) << Cabecera(c.periodo).toStdString();
        // A successful generation leaves no findings for errores to report.
        EXPECT_EQ(Corro(Base({s("errores")})).estado, lote::kHecho);
    }
}

TEST_F(Lote, GenerarConHallazgosNoEscribeNadaYErroresLosLista)
{
    // The end of the question followed by the batch's answer, No.
    const QString pregunta = s("Desea Continuar la generación No");
    // A finding about a record names that record's place among records of its kind. N9 is the
    // second retribution, hence 2; N8 is the only placement, hence 1; N2 is the second subject,
    // hence 2. Findings not about a record carry 0.
    const struct {
        std::initializer_list<Registro> registros;
        QString listado;     // the `errores` order's output
        QString preguntado;  // part of standard error; "" for none
    } casos[] = {
        // Every check runs after a finding: the question is asked all the same.
        {{},
         s("0\t") + generacion::kSinSujetos + s("\n0\t") + generacion::kDecidioNoGenerar +
             s("\n0\t") + generacion::kSinOperaciones + u'\n',
         pregunta},
        // The question answered No, because --sin-colocaciones is not given.
        {{{Tipo::Sujetos, "N1"}, {Tipo::Retribuciones, "N1"}},
         s("0\t") + generacion::kDecidioNoGenerar + u'\n',
         pregunta},
        {{{Tipo::Sujetos, "N1"},
          {Tipo::Retribuciones, "N1"},
          {Tipo::Retribuciones, "N9"},
          {Tipo::Colocaciones, "N8"}},
         // A finding about a record carries its place among the records of its kind.
         s("2\tNIF (N9") + generacion::kNifRetribucionInexistente + s("\n1\tNIF (N8") +
             generacion::kNifColocacionInexistente + u'\n',
         s("")},
        {{{Tipo::Sujetos, "N1"}, {Tipo::Sujetos, "N2"}, {Tipo::Retribuciones, "N1"},
          {Tipo::Colocaciones, "N1"}},
         s("2\t") + generacion::kSujetoSinOperaciones + s("N2\n"),
         s("")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.listado.toStdString());
        Guardo(c.registros);
        const Salida r = Corro(Base({s("generar"), s("--periodo"), s("201402")}));
        EXPECT_EQ(r.estado, lote::kRechazado) << r.errores.toStdString();
        EXPECT_TRUE(r.salida.isEmpty()) << r.salida.toStdString();
        EXPECT_TRUE(r.errores.contains(generacion::kTituloErroresGeneracion))
            << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(s("la orden errores los lista"))) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(c.preguntado)) << r.errores.toStdString();
        // When preguntado is empty, the contains above is always true, so this check demands
        // instead that the question was not asked.
        if (c.preguntado.isEmpty()) {
            EXPECT_FALSE(r.errores.contains(pregunta));
        }
        // The refused run leaves the header ungenerated and no .txt or .tmp file in the program
        // folder.
        EXPECT_EQ(Cabecera("201402"), s("00/N/00000000"));
        EXPECT_TRUE(QDir(e.programa).entryList({s("*.txt"), s("*.tmp")}, QDir::Files).isEmpty());

        const Salida listado = Corro(Base({s("errores")}));
        // errores lists the generation's findings in the same number, tab, message form as an
        // import's errors.
        EXPECT_EQ(listado.estado, lote::kRechazado);
        EXPECT_EQ(listado.salida, c.listado);
    }
}

TEST_F(Lote, GenerarSeRehusaSinDeclaracionYFallaSiElDestinoNoSirve)
{
    // Records exist in 201402, so the 201401 refusal comes from the missing declaration alone.
    Guardo({{Tipo::Sujetos, "N1"}, {Tipo::Retribuciones, "N1"}});
    Salida r = Corro(Base({s("generar"), s("--periodo"), s("201401")}));
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_TRUE(r.errores.contains(s("No existe la declaración del período 01/2014.")))
        << r.errores.toStdString();
    EXPECT_TRUE(r.salida.isEmpty());

    // The destination cannot be created: the presentation stays written and its path told,
    // the failure is the system's.
    const QString imposible = e.carpeta.EscriboArchivo(s("un-archivo"), "x") + s("/destino");
    // --sin-colocaciones answers the February question Yes, so the run gets as far as the copy.
    r = Corro(Base({s("generar"), s("--periodo"), s("201402"), s("--sin-colocaciones"),
                    s("--destino"), imposible}));
    EXPECT_EQ(r.estado, lote::kFalla) << r.errores.toStdString();
    EXPECT_FALSE(r.errores.trimmed().isEmpty());
    // Exactly one line, the submission's path; the copy's failure goes to standard error.
    EXPECT_EQ(r.salida.count(u'\n'), 1) << r.salida.toStdString();
    EXPECT_TRUE(QFileInfo(r.salida.trimmed()).isFile());
}

TEST_F(Lote, GenerarConDestinoCopiaElArchivoAPresentarYDiceDonde)
{
    Guardo({{Tipo::Sujetos, "N1"}, {Tipo::Retribuciones, "N1"}});
    const QString destino = e.carpeta.path(s("destino"));
    ASSERT_TRUE(QDir().mkpath(destino));
    const Salida r = Corro(Base({s("generar"), s("--periodo"), s("201402"), s("--destino"),
                                 destino, s("--sin-colocaciones")}));
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    // Two lines: the submission in the program folder, then the file copied to the destination.
    const QStringList lineas = r.salida.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 2) << r.salida.toStdString();
    EXPECT_TRUE(QFileInfo(lineas[0]).isFile()) << lineas[0].toStdString();
    const QFileInfo soporte(lineas[1]);
    EXPECT_TRUE(soporte.isFile()) << lineas[1].toStdString();
    EXPECT_EQ(soporte.absolutePath(), QFileInfo(destino).absoluteFilePath());
    // The copy is a zip archive, and a zip file starts with "PK".
    EXPECT_EQ(soporte.suffix().toLower(), s("zip"));
    EXPECT_EQ(Comienzo(lineas[1], 2), QByteArray("PK"));
    EXPECT_TRUE(Cabecera("201402").endsWith(s("/20140310")));
    // The submission reached its destination: the filed version is recorded delivered.
    EXPECT_EQ(Consulta(s("SELECT group_concat(Entregada) FROM Presentaciones"), {}).toString(),
              s("1"));
    // Without a destination nothing is delivered.
    EXPECT_EQ(Corro(Base({s("generar"), s("--periodo"), s("201402"), s("--sin-colocaciones")}))
                  .estado,
              lote::kHecho);
    // Ordered by Id, so the second generation's row, made without a destination, comes second as
    // 0.
    EXPECT_EQ(Consulta(s("SELECT group_concat(Entregada) FROM (SELECT Entregada FROM "
                         "Presentaciones ORDER BY Id)"),
                       {})
                  .toString(),
              s("1,0"));
}

TEST_F(Lote, ElEjecutableProduceElFormularioEnUnPdf)
{
    // The template must sit in the program folder before the run.
    CopioPlantillaFormulario();
    Declaro("201311", "S");
    // Records exist only in 201402; 201311 is declared without movements.
    Guardo({{Tipo::Sujetos, "N1"}, {Tipo::Retribuciones, "N1"}, {Tipo::Colocaciones, "N1"}});
    const QString destino = e.carpeta.path(s("destino"));
    ASSERT_TRUE(QDir().mkpath(destino));
    const QString formularios = e.carpeta.path(s("formularios"));
    ASSERT_TRUE(QDir().mkpath(formularios));
    // A folder as --formulario: the form takes the name of its declaration inside it.
    const struct {
        const char* periodo;
        bool conDestino;
        const char* pdf;
        const char* carpeta;  // given instead of the file, when set
    } casos[] = {
        {"201402", false, "con movimientos.pdf", nullptr},
        {"201311", true, "sin movimientos.pdf", nullptr},
        {"201311", false, "formularios/F4500-30712345671-201311-00.pdf", "formularios"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pdf);
        // pdf is where the form must appear. In the folder case it is the name the command builds
        // from the CUIT, the period and sequence 00.
        const QString pdf = e.carpeta.path(s(c.pdf));
        QStringList orden = {s("generar"), s("--periodo"), s(c.periodo), s("--formulario"),
                             c.carpeta ? e.carpeta.path(s(c.carpeta)) : pdf};
        if (c.conDestino)
            orden << s("--destino") << destino;
        const Salida r = Ejecutable(Base(orden));
        EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
        // With --destino, a second line names the copy.
        EXPECT_EQ(r.salida.count(u'\n'), c.conDestino ? 2 : 1) << r.salida.toStdString();
        // A PDF file starts with "%PDF", and more than 1000 bytes rules out an empty file.
        EXPECT_EQ(Comienzo(pdf, 4), QByteArray("%PDF"));
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
}

TEST_F(Lote, SinLaPlantillaDelFormularioLaPresentacionQuedaYTerminaConDos)
{
    Guardo({{Tipo::Sujetos, "N1"}, {Tipo::Retribuciones, "N1"}, {Tipo::Colocaciones, "N1"}});
    const QString pdf = e.carpeta.path(s("f.pdf"));
    const Salida r =
        Ejecutable(Base({s("generar"), s("--periodo"), s("201402"), s("--formulario"), pdf}));
    // The failure names the template file the program looked for.
    EXPECT_EQ(r.estado, lote::kFalla) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(s("f4500.Rpt"))) << r.errores.toStdString();
    // The submission is still written and its path reported, but no PDF is left behind.
    EXPECT_TRUE(QFileInfo(r.salida.trimmed()).isFile()) << r.salida.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(Lote, ElEjecutableTrabajaSinElProgramaDeVentanasYRespetaElUsoExclusivo)
{
    // With no arguments at all, the first fault reported is the missing CUIT.
    Salida r = Ejecutable({});
    EXPECT_EQ(r.estado, lote::kFalla);
    EXPECT_TRUE(r.errores.contains(s("Falta la opción --cuit."))) << r.errores.toStdString();

    // --ayuda needs no CUIT.
    r = Ejecutable({s("--ayuda")});
    EXPECT_EQ(r.estado, lote::kHecho);
    EXPECT_TRUE(r.salida.startsWith(s("Uso: quelnor-lote"))) << r.salida.toStdString();

    // The dashed CUIT, as the host suite may pass it.
    const QStringList base = {s("--cuit"), s("30-71234567-1"), s("--carpeta"), e.programa};
    // The bad file is refused as a whole and stores nothing.
    r = Ejecutable(base + QStringList{s("importar"), s("--periodo"), s("201402"), s("--tipo"),
                                      s("1"), s("--archivo"), ArchivoMalo()});
    EXPECT_EQ(r.estado, lote::kRechazado) << r.errores.toStdString();
    r = Ejecutable(base + QStringList{s("errores")});
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_EQ(r.salida, s("2\tEL CAMPO TIPO PERSONA NO PUEDE SER CERO (0)\n4\t") +
                            importacion::kLongitudDistinta + u'\n');
    // No --reemplazar is needed: the refused import stored nothing, so the replace question does
    // not arise.
    r = Ejecutable(base + QStringList{s("importar"), s("--periodo"), s("201402"), s("--tipo"),
                                      s("1"), s("--archivo"), ArchivoLimpio()});
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    EXPECT_EQ(Sujetos(), 2);

    // Another process holds the database: refused, nothing read or written.
    e.AbroBases();
    for (const QStringList& orden :
         {QStringList{s("errores")},
          QStringList{s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("1"),
                      s("--archivo"), ArchivoMalo(), s("--reemplazar")}}) {
        r = Ejecutable(base + orden);
        EXPECT_EQ(r.estado, lote::kFalla) << orden.join(u' ').toStdString();
        EXPECT_TRUE(r.errores.contains(db::kMensajeEnUso)) << r.errores.toStdString();
    }
    e.CierroBases();
    // The refused import with --reemplazar did not replace the two subjects.
    EXPECT_EQ(Sujetos(), 2);
}

TEST_F(Lote, CompactarConservaLosDatosYFallaSinTocarLaBase)
{
    const QStringList importar = {s("importar"), s("--periodo"), s("201402"), s("--tipo"),
                                  s("1"),        s("--archivo"), ArchivoLimpio()};
    Salida r = Corro(Base(importar));
    // ASSERT, because every later check compares against this imported state.
    ASSERT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    const QString ruta = db::RutaLocal(e.programa);
    // The compaction's working copy sits in the program folder under the name
    // db::kArchivoCompactacion.
    const QString copia = QDir(e.programa).filePath(QString::fromLatin1(db::kArchivoCompactacion));
    const QString cabecera = Cabecera("201402");

    // Done: the records and the header stay, and no copy is left beside the database.
    r = Ejecutable(Base({s("compactar")}));
    // A successful compaction prints nothing on standard output.
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    EXPECT_TRUE(r.salida.isEmpty());
    EXPECT_EQ(Sujetos(), 2);
    EXPECT_EQ(Cabecera("201402"), cabecera);
    EXPECT_FALSE(QFileInfo::exists(copia));
    // SQLite's integrity check answers "ok" for a sound database.
    EXPECT_EQ(Consulta(s("PRAGMA integrity_check")).toString(), s("ok"));

    // A copy left by an earlier attempt: refused with status 1, the database as it was and
    // the copy not touched.
    {
        // A file of five plain bytes, which is not a database the program can open.
        QFile resto(copia);
        ASSERT_TRUE(resto.open(QIODevice::WriteOnly));
        resto.write("resto");
    }
    // The start sequence rewrites the stored queries at every start, so the file's bytes may
    // change; its records and the file itself (not replaced) must not.
    const auto Contenido = [&] {
        return Consulta(s("SELECT group_concat(NIF || '/' || ApynRsoc, ';') FROM (SELECT NIF, "
                          "ApynRsoc FROM R2_Sujetos ORDER BY NIF)"))
                   .toString() +
               u'|' + Cabecera("201402");
    };
    const QString antes = Contenido();
    const QFileInfo archivoAntes(ruta);
    const qint64 tamanio = archivoAntes.size();
    // Run in process. It is refused with kRechazado, and the message names the copy's path in
    // native separators.
    r = Corro(Base({s("compactar")}));
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_TRUE(r.errores.contains(s("No se pudo compactar la base de datos."))) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(QDir::toNativeSeparators(copia))) << r.errores.toStdString();
    EXPECT_EQ(Contenido(), antes);
    // The size must also stay the same, so the database file was not rebuilt.
    EXPECT_EQ(QFileInfo(ruta).size(), tamanio);
    EXPECT_EQ(Comienzo(copia, 100), QByteArray("resto"));
    // Removed by hand before the next case.
    ASSERT_TRUE(QFile::remove(copia));
    EXPECT_EQ(Sujetos(), 2);

    // A copy of the program's own (it opens with the key), left by a compaction that was
    // killed: removed, and the compaction done.
    {
        // Created with the test key and holding one table with one row, so the program can open
        // it.
        db::Database resto = db::Database::create(copia, test::kClavePrueba);
        resto.exec(s("CREATE TABLE R2_Sujetos (NIF TEXT); INSERT INTO R2_Sujetos VALUES ('X');"));
    }
    r = Ejecutable(Base({s("compactar")}));
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    // The leftover copy is removed and the compaction completes with the data unchanged.
    EXPECT_FALSE(QFileInfo::exists(copia));
    EXPECT_EQ(Contenido(), antes);
    EXPECT_EQ(Consulta(s("PRAGMA integrity_check")).toString(), s("ok"));

    // Another process holds the database: refused as every order, nothing compacted.
    e.AbroBases();
    r = Ejecutable(Base({s("compactar")}));
    EXPECT_EQ(r.estado, lote::kFalla);
    EXPECT_TRUE(r.errores.contains(db::kMensajeEnUso)) << r.errores.toStdString();
    // Refused before any working copy is made.
    EXPECT_FALSE(QFileInfo::exists(copia));
    e.CierroBases();

    // The order takes no options; the usage text names it.
    r = Corro(Base({s("compactar"), s("--periodo"), s("201402")}));
    EXPECT_EQ(r.estado, lote::kFalla);
    EXPECT_TRUE(r.errores.contains(s("La orden compactar no admite la opción --periodo.")))
        << r.errores.toStdString();
    // The usage text lists compactar on a line of its own, with no options after it.
    EXPECT_TRUE(lote::Uso().contains(s("  compactar\n")));
    EXPECT_EQ(Sujetos(), 2);

    // A damaged file is not compacted, with the status its help gives for it.
    {
        QFile::remove(ruta + s("-cierre"));  // the start then reads every page
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        // 4096 bytes are overwritten from the middle of the file onward.
        f.write(QByteArray(4096, '\x5a'));
    }
    r = Ejecutable(Base({s("compactar")}));
    EXPECT_EQ(r.estado, lote::kFalla) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(s("dañada"))) << r.errores.toStdString();
    EXPECT_TRUE(lote::Ayuda(s("compactar")).contains(s("si la base está dañada o en uso, no se "
                                                       "compacta y es 2")));
    // No working copy is left after the run on a damaged file.
    EXPECT_FALSE(QFileInfo::exists(copia));
}

}  // namespace
