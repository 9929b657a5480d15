// `quelnor-lote importar --formato csv` on the files a mistake or a hostile sender makes, as the
// real executable: a quote never closed, a row with no end and a file of zeros, each of 64 MiB,
// read with the memory of a one-row import and refused with one finding that names the row (or
// as a file that is not text), the period's records untouched; a sheet saved in UTF-16 refused
// naming its encoding, and a first row "sep=;" taken as the separator; a file without records,
// spreadsheet or fixed-width, refused without emptying the period.

#include "import/core/Importacion.h"
#include "lote/ComandoLote.h"
#include "tests/import/EntornoImportacion.h"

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
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        int estado;
        QString dice;  // on standard error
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
        // Last, as it replaces the stored retribution.
        {"sep=;", "sep=;\r\n" + kTitulos + otra, lote::kHecho, importacion::kMensajeExito},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Corrida r = Importo(e.carpeta.EscriboArchivo(s("planilla.csv"), c.bytes));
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

}  // namespace
