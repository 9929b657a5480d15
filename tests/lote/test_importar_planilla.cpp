// `quelnor-lote importar --formato csv` on the files a mistake or a hostile sender makes, as the
// real executable: a quote never closed, a row with no end and a file of zeros, each of 64 MiB,
// read with the memory of a one-row import and refused with one finding that names the row (or
// as a file that is not text), the period's records untouched; a sheet or a fixed-width file
// saved in UTF-16 or UTF-32 refused naming its encoding, a row or line in UTF-8 among
// Windows-1252 ones refused naming it, and a first row "sep=;" taken as the separator; a file
// without records, spreadsheet or fixed-width, refused without emptying the period; every value
// the cleaning of the text changes told in a note that fails nothing, in both formats; and a
// cell that cannot be read in its form told once, not again by the rules.

#include "import/core/Importacion.h"
#include "import/core/LectorPlanilla.h"
#include "lote/ComandoLote.h"
#include "tests/import/EntornoImportacion.h"
#include "validation/ListaErrores.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <functional>
#include <vector>

extern char** environ;

// Readable QStrings in the failures.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const QByteArray kTitulos =
    "NIF;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;MontoMonedaOriginal;"
    "ImpuestoRetenido;DenominacionEntidad;TipoCuenta;NumeroCuenta;PaisDestino\r\n";
const QByteArray kFila = "A1;1;15/02/2014;10;USD;10;0;Banco;Corriente;C1;840\r\n";

struct Corrida {
    int estado = -1;
    long picoKiB = 0;  // the process's peak resident memory
    QString salida;
    QString errores;
};

class ImportarPlanilla : public ::testing::Test {
protected:
    void SetUp() override
    {
        e.GuardoSujeto(s("A1"));
        e.GuardoRetribucion(s("A1"));
        e.CierroBases();  // the command opens them itself, with their exclusive use
    }

    // The real executable, waited for with its own resource usage.
    Corrida Ejecuto(const QStringList& argumentos)
    {
        const QByteArray salida = QFile::encodeName(e.carpeta.path(s("salida.txt")));
        const QByteArray errores = QFile::encodeName(e.carpeta.path(s("errores.txt")));
        std::vector<QByteArray> textos = {QByteArray(QUELNOR_LOTE_EXE)};
        for (const QString& a :
             QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), e.programa} + argumentos)
            textos.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& t : textos)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_addopen(&acciones, 1, salida.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&acciones, 2, errores.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Corrida r;
        pid_t pid = 0;
        const int fallo = posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&acciones);
        if (fallo != 0) {
            ADD_FAILURE() << "no se pudo ejecutar " << argv[0];
            return r;
        }
        int estado = 0;
        rusage uso{};
        if (wait4(pid, &estado, 0, &uso) != pid) {
            ADD_FAILURE() << "wait4";
            return r;
        }
        r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
        r.picoKiB = uso.ru_maxrss;
        QFile f(QFile::decodeName(salida));
        if (f.open(QIODevice::ReadOnly))
            r.salida = QString::fromUtf8(f.readAll());
        QFile g(QFile::decodeName(errores));
        if (g.open(QIODevice::ReadOnly))
            r.errores = QString::fromUtf8(g.readAll());
        return r;
    }

    Corrida Importo(const QString& ruta, const char* formato = "csv", const char* tipo = "2")
    {
        return Ejecuto({s("importar"), s("--periodo"), s("201402"), s("--tipo"), s(tipo),
                        s("--formato"), s(formato), s("--reemplazar"), s("--archivo"), ruta});
    }

    // Records of a type from their values: a spreadsheet in UTF-8 (a row of the columns'
    // short names, then a row per record) or the fixed-width lines of the layout, in
    // Windows-1252.
    QString Registros(const QString& nombre, importacion::Tipo tipo,
                      const std::vector<test::Valores>& registros, bool planilla)
    {
        if (!planilla) {
            QStringList lineas;
            for (const test::Valores& v : registros)
                lineas << e.Linea(tipo, v);
            return e.Archivo(nombre, lineas);
        }
        QStringList nombres;
        for (int i = 0; i < int(registros.front().size()); ++i)
            nombres << importacion::NombreCorto(tipo, i);
        QByteArray bytes = nombres.join(u';').toUtf8() + "\r\n";
        for (const test::Valores& v : registros)
            bytes += QStringList(v.begin(), v.end()).join(u';').toUtf8() + "\r\n";
        return e.carpeta.EscriboArchivo(nombre, bytes);
    }

    // A file written a mebibyte at a time: `principio`, then `cuerpo(i)` for i from 0 while the
    // file is under `largo` bytes.
    QString Genero(const QString& nombre, const QByteArray& principio, qint64 largo,
                   const std::function<QByteArray(int)>& cuerpo)
    {
        const QString ruta = e.carpeta.path(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(principio);
        for (int i = 0; f.size() < largo; ++i)
            f.write(cuerpo(i));
        return ruta;
    }

    // Every stored retribution of the period, as text. Opening the databases as a run does
    // empties the error list: read it before.
    QStringList Retribuciones()
    {
        e.AbroBases();
        QStringList filas;
        db::Statement st = e.local().prepare(
            s("SELECT NIF, MontoPesos, NumeroCuenta FROM R3_Retribuciones WHERE Periodo = 201402 "
              "ORDER BY rowid"));
        while (st.next())
            filas << st.text(0).trimmed() + u'/' + st.value(1).toString() + u'/' +
                         st.text(2).trimmed();
        e.CierroBases();
        return filas;
    }

    test::EntornoImportacion e;
};

TEST_F(ImportarPlanilla, ArchivosHostilesSeLeenConMemoriaAcotadaYNombranLaFila)
{
    // What a one-row import holds: the hostile files may not need much more.
    const Corrida referencia = Importo(e.carpeta.EscriboArchivo(s("una.csv"), kTitulos + kFila));
    ASSERT_EQ(referencia.estado, lote::kHecho) << referencia.errores.toStdString();
    const QStringList guardadas = Retribuciones();
    ASSERT_EQ(guardadas.size(), 1);

    constexpr qint64 kLargo = 64 << 20;
    const QByteArray lineaDeX = QByteArray(99, 'x') + '\n';
    const QByteArray mebibyte(1 << 20, 'y');
    // Each file is made when its case runs, and removed after it.
    struct Caso {
        const char* nombre;
        std::function<QString()> archivo;
        QString errores;  // what `errores` lists; empty: a file that is not text
    };
    const Caso casos[] = {
        {"comillas sin cerrar",
         [&] {
             return Genero(
                 s("comillas.csv"),
                 kTitulos + kFila + "A1;1;15/02/2014;1;USD;1;0;\"Banco abierto;C;N;840\r\n", kLargo,
                 [&](int) { return lineaDeX.repeated(10000); });
         },
         s("2\tLAS COMILLAS QUE ABREN LA COLUMNA 8 (H) DE LA FILA 3 DE LA PLANILLA NO SE "
           "CIERRAN: EL RESTO DEL ARCHIVO QUEDARÍA DENTRO DE ESA CELDA\n")},
        {"fila sin fin",
         [&] {
             return Genero(s("sinfin.csv"), kTitulos + kFila + "A1;1;15/02/2014;1;USD;1;0;", kLargo,
                           [&](int) { return mebibyte; });
         },
         s("2\tLA FILA 3 DE LA PLANILLA TIENE MÁS DE 65.536 BYTES, EL LARGO MÁXIMO DE UNA "
           "FILA\n")},
        {"ceros",
         [&] {
             return Genero(s("ceros.csv"), {}, kLargo,
                           [](int) { return QByteArray(1 << 20, '\0'); });
         },
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = c.archivo();
        const Corrida r = Importo(ruta);
        EXPECT_EQ(r.estado, lote::kRechazado) << r.errores.toStdString();
        // The file is 64 MiB: holding it, or a cell of it, would show. Under AddressSanitizer
        // the peak is its allocator's (freed memory waits in a quarantine): there a refused
        // import peaks about 80 MiB over the one-row import even on the file of zeros, of
        // which it reads one byte, so only the outcome is checked.
#ifndef __SANITIZE_ADDRESS__
        EXPECT_LT(r.picoKiB, referencia.picoKiB + 32 * 1024)
            << "pico " << r.picoKiB << " KiB; referencia " << referencia.picoKiB << " KiB";
#endif
        if (c.errores.isEmpty()) {
            EXPECT_TRUE(r.errores.contains(importacion::kMensajeFormatoInvalido))
                << r.errores.toStdString();
        } else {
            EXPECT_EQ(Ejecuto({s("errores")}).salida, c.errores);
        }
        EXPECT_EQ(Retribuciones(), guardadas);
        QFile::remove(ruta);
    }
}

TEST_F(ImportarPlanilla, LaCodificacionYElSeparadorDeLaPrimeraFilaSeEntienden)
{
    const QStringList guardadas = Retribuciones();
    const QByteArray otra = "A1;1;15/02/2014;20;USD;20;0;Banco;Corriente;C2;840\r\n";
    const auto utf16 = [](QStringEncoder::Encoding codificacion, const QByteArray& utf8) {
        QStringEncoder a(codificacion);
        return QByteArray(a(QString::fromUtf8(utf8)));
    };
    const QString utf16Rechazado = importacion::MensajeCodificacionNoAdmitida(s("UTF-16"));
    const auto fijoRechazado = [](const char* codificacion) {
        return importacion::MensajeCodificacionNoAdmitida(s(codificacion),
                                                          importacion::Formato::AnchoFijo);
    };
    // A fixed-width record, with its bank's name in Windows-1252 or in UTF-8.
    const auto lineaFija = [&](const char* banco, bool utf8) {
        test::Valores v = test::RetribucionValida(s("A1"));
        v[7] = s(banco);
        const QString linea = e.Linea(importacion::Tipo::Retribuciones, v);
        QStringEncoder w1252("windows-1252");
        return (utf8 ? linea.toUtf8() : QByteArray(w1252(linea))) + "\r\n";
    };
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        int estado;
        QString dice;  // on standard error
        const char* formato = "csv";
    };
    const Caso casos[] = {
        {"UTF-16 LE con marca", "\xFF\xFE" + utf16(QStringEncoder::Utf16LE, kTitulos + otra),
         lote::kRechazado, utf16Rechazado},
        {"UTF-16 BE con marca", "\xFE\xFF" + utf16(QStringEncoder::Utf16BE, kTitulos + otra),
         lote::kRechazado, utf16Rechazado},
        {"UTF-16 LE sin marca", utf16(QStringEncoder::Utf16LE, kTitulos + otra), lote::kRechazado,
         utf16Rechazado},
        {"UTF-32 LE con marca",
         QByteArray("\xFF\xFE\0\0", 4) + utf16(QStringEncoder::Utf32LE, kTitulos + otra),
         lote::kRechazado, importacion::MensajeCodificacionNoAdmitida(s("UTF-32"))},
        // A row in UTF-8 after one in Windows-1252: its accented letters would be stored as
        // two wrong ones each.
        {"una fila en UTF-8 entre las de Windows-1252",
         kTitulos + "A1;1;15/02/2014;20;USD;20;0;Banco Jos\xC9;Corriente;C2;840\r\n" +
             "A1;1;15/02/2014;20;USD;20;0;Banco Mu\xC3\x91oz;Corriente;C3;840\r\n",
         lote::kRechazado, importacion::MensajeFilaUtf8(3, 2)},
        // A fixed-width file is read in Windows-1252: the others are told by name, not as
        // "formato inválido" for their zero bytes or shifted fields.
        {"ancho fijo en UTF-16 LE con marca",
         "\xFF\xFE" + utf16(QStringEncoder::Utf16LE, lineaFija("Banco", true)),
         lote::kRechazado, fijoRechazado("UTF-16"), "fijo"},
        {"ancho fijo en UTF-16 BE sin marca",
         utf16(QStringEncoder::Utf16BE, lineaFija("Banco", true)),
         lote::kRechazado, fijoRechazado("UTF-16"), "fijo"},
        {"ancho fijo en UTF-32 LE con marca",
         QByteArray("\xFF\xFE\0\0", 4) +
             utf16(QStringEncoder::Utf32LE, lineaFija("Banco", true)),
         lote::kRechazado, fijoRechazado("UTF-32"), "fijo"},
        {"ancho fijo en UTF-8 con marca", "\xEF\xBB\xBF" + lineaFija("Banco", false),
         lote::kRechazado, importacion::MensajeLineaUtf8(1), "fijo"},
        {"una línea de ancho fijo en UTF-8",
         lineaFija("Banco José", false) + lineaFija("Banco Muñoz", true), lote::kRechazado,
         importacion::MensajeLineaUtf8(2), "fijo"},
        // Last, as it replaces the stored retribution.
        {"sep=;", "sep=;\r\n" + kTitulos + otra, lote::kHecho, importacion::kMensajeExito},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const bool planilla = s(c.formato) == s("csv");
        const Corrida r = Importo(
            e.carpeta.EscriboArchivo(planilla ? s("planilla.csv") : s("fijo.txt"), c.bytes),
            c.formato);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_TRUE(r.errores.contains(c.dice)) << r.errores.toStdString();
        EXPECT_EQ(Retribuciones(),
                  c.estado == lote::kHecho ? QStringList{s("A1/20/C2")} : guardadas);
    }
    // Findings count the separator's row: the first record is row 3 of the sheet.
    const Corrida r = Importo(e.carpeta.EscriboArchivo(
        s("sep.csv"), "\"sep=,\"\n" + QByteArray(kTitulos).replace(';', ',') +
                          "A1,1,15/02/2014,+,USD,1,0,Banco,Corriente,C3,840\n"));
    EXPECT_EQ(r.estado, lote::kRechazado);
    // Read without a start, which would empty the error list.
    db::Database base = db::Database::open(db::RutaLocal(e.programa), test::kClavePrueba,
                                           db::Database::Mode::ReadOnly);
    EXPECT_EQ(base.scalar(s("SELECT EVID_ERR FROM TblErrores ORDER BY rowid LIMIT 1")).toString(),
              s("Columna 4 (D) «MontoPesos», fila 3 de la planilla  Valor leído: «+»"));
}

// A file without a single record replaces nothing: with --reemplazar, it would have emptied the
// period and said it succeeded.
TEST_F(ImportarPlanilla, UnArchivoSinRegistrosNoVaciaElPeriodo)
{
    const QStringList guardadas = Retribuciones();
    const struct {
        const char* nombre;
        QByteArray bytes;
        const char* formato;
        const char* tipo;
    } casos[] = {
        {"títulos solos", kTitulos, "csv", "2"},
        {"títulos y filas vacías, sin fin", "\xEF\xBB\xBF" + kTitulos + ";;;;\r\n\r\n;;", "csv",
         "2"},
        {"planilla vacía", "", "csv", "2"},
        {"ancho fijo vacío", "", "fijo", "2"},
        {"colocaciones, sin registros guardados",
         "NIF;TipoInversion;DescripcionTenencia;ClaveIdentificacionInversion;ValorFinal;"
         "ValorRenta;ValorDividendos;ValorOtrasRentas\n",
         "csv", "3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Corrida r =
            Importo(e.carpeta.EscriboArchivo(
                        s(c.formato) == s("csv") ? s("vacia.csv") : s("vacio.txt"), c.bytes),
                    c.formato, c.tipo);
        EXPECT_EQ(r.estado, lote::kRechazado);
        EXPECT_TRUE(r.errores.endsWith(importacion::kMensajeSinRegistros + u'\n'))
            << r.errores.toStdString();
        EXPECT_FALSE(r.errores.contains(importacion::kMensajeExito)) << r.errores.toStdString();
        EXPECT_EQ(Ejecuto({s("errores")}).salida, s("0\tEL ARCHIVO NO CONTIENE REGISTROS.\n"));
        EXPECT_EQ(Retribuciones(), guardadas);
    }
}

// A value the cleaning of the text changes is stored as the presentation file can carry it,
// and the user is told: a note per value (the row, the column, the value read and the value
// stored) that fails nothing, and the count in the final message. The same in both formats.
TEST_F(ImportarPlanilla, CadaValorQueLaLimpiezaCambiaSeDiceEnUnaNota)
{
    struct Caso {
        int campo;
        const char* escrito;
        const char* guardado;  // as stored, trailing blanks aside
    };
    const Caso casos[] = {
        {2, "JOÃO GONÇALVES", "JO O GON ALVES"},
        {10, "HAUPTSTRAßE 1", "HAUPTSTRA E 1"},
        {2, "O'HARA-SMITH", "O HARA SMITH"},
        {1, "12-3456789", "12 3456789"},
        {2, "Muñoz", "MUNOZ"},        // the plain letter, in capitals as the name is stored
        {4, "ab-1", "ab 1"},          // the document is stored trimmed, as written
        {14, "-", ""},                // a CDI of signs alone is stored as none
    };
    std::vector<test::Valores> registros;
    QString esperado;
    for (int k = 0; k < int(std::size(casos)); ++k) {
        test::Valores v = test::SujetoValido(QStringLiteral("N%1").arg(k + 1));
        v[std::size_t(casos[k].campo)] = s(casos[k].escrito);
        registros.push_back(v);
        esperado += QStringLiteral("%1\t").arg(k + 1) +
                    importacion::NotaLimpieza(s(casos[k].guardado)) + u'\n';
    }
    for (const bool planilla : {true, false}) {
        SCOPED_TRACE(planilla ? "planilla" : "ancho fijo");
        const QString ruta = Registros(planilla ? s("limpieza.csv") : s("limpieza.txt"),
                                       importacion::Tipo::Sujetos, registros, planilla);
        const Corrida r = Importo(ruta, planilla ? "csv" : "fijo", "1");
        EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(importacion::kMensajeExito + u'\n' +
                                       importacion::TextoNotas(qint64(std::size(casos))) + u'\n'))
            << r.errores.toStdString();
        // Notes alone: the list says so with its status.
        const Corrida lista = Ejecuto({s("errores")});
        EXPECT_EQ(lista.estado, lote::kHecho);
        EXPECT_EQ(lista.salida, esperado);
        // Each note's evidence: the field and the value as the file holds it.
        const QStringList filas = Ejecuto({s("errores"), s("--detalle")}).salida.split(u'\n');
        ASSERT_EQ(filas.size(), qsizetype(std::size(casos)) + 1);
        for (int k = 0; k < int(std::size(casos)); ++k) {
            const QStringList columnas = filas[k].split(u'\t');
            ASSERT_EQ(columnas.size(), 5) << filas[k].toStdString();
            EXPECT_EQ(columnas[4].trimmed(), s(casos[k].escrito).trimmed());
            if (planilla) {
                EXPECT_EQ(columnas[2], importacion::NombreCorto(importacion::Tipo::Sujetos,
                                                                casos[k].campo));
                EXPECT_EQ(columnas[3], QStringLiteral("%1-%1").arg(casos[k].campo + 1));
            }
        }
        // The notes tell the truth: the records hold those values.
        e.AbroBases();
        for (int k = 0; k < int(std::size(casos)); ++k) {
            const QString columna =
                importacion::NombreCorto(importacion::Tipo::Sujetos, casos[k].campo);
            const QString nif = casos[k].campo == 1 ? s(casos[k].guardado)
                                                    : QStringLiteral("N%1").arg(k + 1);
            QString guardado =
                e.local()
                    .scalar(QStringLiteral("SELECT %1 FROM R2_Sujetos WHERE Periodo = 201402 "
                                           "AND rtrim(NIF) = ?")
                                .arg(columna),
                            {nif})
                    .toString();
            while (guardado.endsWith(u' '))
                guardado.chop(1);
            EXPECT_EQ(guardado, s(casos[k].guardado)) << columna.toStdString();
        }
        e.CierroBases();
    }
}

// A cell that cannot be read in its form is told once: the rules do not judge the blank or the
// zeros left in its place, nor the checks that depend on its value; a fault of another field of
// the same row is still told.
TEST_F(ImportarPlanilla, CadaCausaSeDiceUnaSolaVez)
{
    const QByteArray sujetos =
        "TipoPersona;NIF;ApynRsoc;TipoDoc_Ent;NroDoc_Descripcion;PaisExpidio;Nacionalidad;"
        "PaisResidencia;LugarNacimiento_Constitucion;FechaNacimiento_Constitucion;"
        "ResidenciaTributaria;EstadoProvincia;CiudadLocalidad;Direccion\r\n";
    const struct {
        const char* nombre;
        const char* tipo;
        QByteArray bytes;
        QString errores;  // what the order `errores` lists
    } casos[] = {
        {"retribuciones", "2",
         kTitulos +
             // An amount with three decimals: not "debe ser mayor a cero" for the zeros left.
             "A1;1;15/02/2014;12,345;USD;10;0;Banco;Corriente;C1;840\r\n"
             // A date in no known form: not "únicamente con números" for the blank left.
             "A1;1;31-02-2014x;10;USD;10;0;Banco;Corriente;C2;840\r\n"
             // A text too long: not "debe ser informado".
             "A1;1;15/02/2014;10;USD;10;0;" + QByteArray(31, 'B') + ";Corriente;C3;840\r\n"
             // A code too long: not "debe ser informado" for the country.
             "A1;1;15/02/2014;10;USD;10;0;Banco;Corriente;C4;8400\r\n"
             // An amount that does not fit its field.
             "A1;1;15/02/2014;99999999999999999;USD;10;0;Banco;Corriente;C5;840\r\n"
             // A NIF too long: neither "debe ser informado" nor the missing subject.
             "A123456789012345678901;1;15/02/2014;10;USD;10;0;Banco;Corriente;C6;840\r\n"
             // Two causes in one row: both told.
             "A1;1;15/02/2014;+;XXX;10;0;Banco;Corriente;C7;840\r\n"
             // The amount in pesos is compared with no amount in the original currency that
             // could not be read.
             "A1;1;15/02/2014;10;PES;1.234;0;Banco;Corriente;C8;840\r\n",
         s("1\tEL IMPORTE TIENE MÁS DE DOS DECIMALES\n"
           "2\tLA FECHA DEBE ESCRIBIRSE DD/MM/AAAA, AAAA-MM-DD O AAAAMMDD\n"
           "3\tEL VALOR TIENE 31 CARACTERES Y EL CAMPO ADMITE 30\n"
           "4\tEL CÓDIGO TIENE 4 DÍGITOS Y EL CAMPO ADMITE 3\n"
           "5\tEL IMPORTE NO CABE EN EL CAMPO (15 DÍGITOS CON LOS CENTAVOS)\n"
           "6\tEL VALOR TIENE 22 CARACTERES Y EL CAMPO ADMITE 20\n"
           "7\tEL IMPORTE DEBE ESCRIBIRSE CON DÍGITOS, COMA O PUNTO DECIMAL Y, SI SE QUIERE, "
           "SEPARADOR DE MILES\n"
           "7\tEL CAMPO TIPO DE MONEDA ES INVÁLIDO O NO EXISTE\n"
           "8\tEL IMPORTE TIENE MÁS DE DOS DECIMALES\n")},
        {"sujetos", "1",
         sujetos +
             // A country code too long: not "es inválido o no existe" for the blank left.
             "1;N1;Perez;01;AB1;1234;724;840;076;12/04/1975;840;NY;NY;Calle 1\r\n"
             // A legal person's kind of entity too long: nor its description judged.
             "2;J1;Empresa SA;123;;000;000;840;840;15/03/2001;840;Delaware;Wilmington;Orange "
             "1\r\n"
             // A legal person's nationality: not "únicamente con números" by its own check.
             "2;J2;Empresa SA;01;;000;1234;840;840;15/03/2001;840;Delaware;Wilmington;Orange "
             "1\r\n",
         s("1\tEL CÓDIGO TIENE 4 DÍGITOS Y EL CAMPO ADMITE 3\n"
           "2\tEL CÓDIGO TIENE 3 DÍGITOS Y EL CAMPO ADMITE 2\n"
           "3\tEL CÓDIGO TIENE 4 DÍGITOS Y EL CAMPO ADMITE 3\n")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Corrida r =
            Importo(e.carpeta.EscriboArchivo(s("causas.csv"), c.bytes), "csv", c.tipo);
        EXPECT_EQ(r.estado, lote::kRechazado) << r.errores.toStdString();
        EXPECT_EQ(Ejecuto({s("errores")}).salida, c.errores);
    }
}

}  // namespace
