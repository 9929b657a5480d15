// An import file of arbitrary bytes, read line by line and checked field by field as the
// import does it: the line reader (LectorLineas) on its own, then the whole import
// (importacion::Importo: cleaning, cutting by the layout, the rule engine in import origin,
// the error list, the staging and the replace) on a real program folder.
//
// The folder is made once, in LLVMFuzzerInitialize, as the tests make theirs: SI010000.MDB
// built from the data folder by tools::ConstruyoTablas, Quelnor.MDB created and opened by the
// program's own start steps, keyed with the tests' password; the demo informant's declaration
// of 02/2014 with today fixed at 10/03/2014. The host suite's exception lists are left out
// (each import would open sistema.mdb, a key derivation per input). Every input is written
// to the same file, and before each import the period's records are put back to three
// stored subjects (NIF0001, NIF0002, NIF0003), so each input runs from the same state.
//
// Input: byte 0 chooses the record type ('1' subjects, '2' retributions, '3' placements;
// any byte does, modulo 3), the rest is the file.
//
// Properties:
//   reader  the lines are the bytes between the end markers (CR, LF, CR LF), decoded by the
//           code page, cleaned to ASCII letters, digits and blanks when asked; a NUL or one of
//           the five bytes the code page leaves undefined stops it (ByteInvalido) at that
//           line; Leidos() counts every byte consumed
//   import  ends Exito, ConErrores, FormatoInvalido or SinRegistros (never a failure of the
//           database, a question it should not ask, or an exception); FormatoInvalido exactly
//           when the reader stops on a byte, the file begins as UTF-16 or UTF-32, or a line is
//           valid UTF-8 with a byte above 0x7F (the lines before it are read), SinRegistros
//           exactly when it reads no line (the stored records untouched); every line read is
//           counted; with Exito there are no errors (notes only, one per row that begins
//           "NOTA: ") and the period holds exactly the file's records, stored cleaned;
//           otherwise there are errors and no note, and the stored records are untouched;
//           every error row names a line of the file (or 0, a duplicate); a line shorter than
//           the layout has its length row

#include "base/ContextoEjecucion.h"
#include "base/Reloj.h"
#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "db/Apertura.h"
#include "fuzz/Propiedad.h"
#include "import/core/BloqueLectura.h"
#include "import/core/DisenioImportacion.h"
#include "import/core/Importacion.h"
#include "import/core/LectorLineas.h"
#include "tests/support/TestSupport.h"
#include "tools/ConstruyoTablas.h"
#include "tools/SuiteDemo.h"
#include "validation/ListaErrores.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace quelnor;
using importacion::Estado;
using importacion::LectorLineas;
using importacion::Tipo;

namespace {

constexpr double kCuit = 30712345671.0;  // the demo informant
const QString kPeriodo = QStringLiteral("201402");
const QString kNifs[] = {QStringLiteral("NIF0001"), QStringLiteral("NIF0002"),
                         QStringLiteral("NIF0003")};

[[noreturn]] void Muero(const QString& motivo)
{
    std::fprintf(stderr, "fuzz_linea_importacion: %s\n", motivo.toLocal8Bit().constData());
    std::abort();
}

// The program folder and its open databases, for the whole run.
struct Entorno {
    std::unique_ptr<QTemporaryDir> dir;
    QString programa;
    QString archivo;
    std::unique_ptr<db::Bases> bases;
    ContextoEjecucion contexto;
    int tipoCargado = 0;
    importacion::Disenio disenio[3];
};

Entorno* entorno = nullptr;

QString CarpetaDatos()
{
    const QByteArray env = qgetenv("QUELNOR_DATA_DIR");
    return env.isEmpty() ? QStringLiteral(QUELNOR_FUZZ_DATOS) : QString::fromLocal8Bit(env);
}

void Armo()
{
    auto* e = new Entorno;
    // On a memory file system when there is one: the import commits a transaction per input.
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm")
                             : QDir::tempPath();
    e->dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quelnor-fuzz-XXXXXX"));
    if (!e->dir->isValid())
        Muero(QStringLiteral("no se pudo crear la carpeta temporal"));
    e->programa = e->dir->filePath(QStringLiteral("Quelnor"));
    QDir().mkpath(e->programa);
    const QString clave = test::kClavePrueba;
    QString error;
    if (!tools::ConstruyoTablas(CarpetaDatos(), db::RutaTablas(e->programa), clave, &error))
        Muero(error);
    try {
        db::PreparoBaseLocal(e->programa, clave);
        e->bases = std::make_unique<db::Bases>(db::AbroBases(e->programa, clave));
        db::Database& local = e->bases->local;
        local.exec(QStringLiteral("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, "
                                  "FechaGeneracion, SinMovimientos) VALUES (?, ?, '00', "
                                  "'00000000', 'N')"),
                   {kCuit, kPeriodo.toDouble()});
        for (int t = 1; t <= 3; ++t) {
            const QString falla = importacion::CargoDisenio(local, e->bases->tablas, Tipo(t));
            if (!falla.isEmpty())
                Muero(falla);
            e->disenio[t - 1] = importacion::LeoDisenio(local);
        }
    } catch (const db::DbError& err) {
        Muero(err.message());
    }
    e->contexto.CuitContribuyente = kCuit;
    e->contexto.CuitTexto = tools::kCuitDemoDigitos;
    e->contexto.NombreContribuyente = tools::kNombreDemo;
    e->contexto.PeriodoActivo = kPeriodo;
    e->contexto.SecuenciaActiva = QStringLiteral("00");
    e->contexto.SinMovimientosActivo = QStringLiteral("N");
    e->contexto.CarpetaPrograma = e->programa + u'/';
    e->contexto.ClaveBaseDatos = clave;
    e->contexto.SeparadorDecimal = u',';
    e->contexto.SeparadorMiles = u'.';
    Reloj::fijar(QDateTime(QDate(2014, 3, 10), QTime(9, 0)));
    e->archivo = e->dir->filePath(QStringLiteral("importacion.txt"));
    entorno = e;
}

// The lines of the bytes as the reader must give them, and whether (and after how many
// lines) a byte no text file holds stops it.
struct Referencia {
    std::vector<QByteArray> lineas;  // complete lines before the stop
    bool invalido = false;
};

bool ByteInvalido(unsigned char b)
{
    return b == 0 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

Referencia Corto(const QByteArray& bytes)
{
    Referencia r;
    QByteArray actual;
    bool empezada = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b == '\r' || b == '\n') {
            r.lineas.push_back(actual);
            actual.clear();
            empezada = false;
            if (b == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                ++i;
            continue;
        }
        if (ByteInvalido(b)) {
            r.invalido = true;
            return r;
        }
        actual += char(b);
        empezada = true;
    }
    if (empezada)
        r.lineas.push_back(actual);
    return r;
}

// A line the import refuses as written in UTF-8: a byte above 0x7F, and valid UTF-8 as Qt's
// strict decoder reads it.
bool EnUtf8(const QByteArray& linea)
{
    if (std::none_of(linea.begin(), linea.end(),
                     [](char b) { return static_cast<unsigned char>(b) >= 0x80; }))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(linea);  // converts here, not lazily
    (void)texto;
    return !utf8.hasError();
}

bool Limpio(const QString& t)
{
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
              u == u' '))
            return false;
    }
    return true;
}

// The reader over the bytes in memory, against the reference.
void Reviso(const QByteArray& bytes, const Referencia& ref, bool limpio)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LectorLineas lector(buffer, limpio);
    QString linea;
    std::size_t n = 0;
    for (;;) {
        const LectorLineas::Estado estado = lector.Siguiente(linea);
        if (estado == LectorLineas::Estado::Fin) {
            EXIJO(!ref.invalido);
            EXIJO(n == ref.lineas.size());
            EXIJO(lector.Leidos() == bytes.size());
            return;
        }
        if (estado == LectorLineas::Estado::ByteInvalido) {
            EXIJO(ref.invalido);
            EXIJO(n == ref.lineas.size());
            return;
        }
        EXIJO(estado == LectorLineas::Estado::Linea);
        EXIJO(n < ref.lineas.size());
        const QString esperada = DesdeWindows1252(ref.lineas[n]);
        EXIJO(linea == (limpio ? LimpioTexto(esperada) : esperada));
        if (limpio)
            EXIJO(Limpio(linea));
        EXIJO(lector.Leidos() <= bytes.size());
        ++n;
    }
}

qint64 Cuento(db::Database& local, const char* tabla)
{
    return local
        .scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(tabla) +
                    QStringLiteral(" WHERE CUIT = ? AND Periodo = ?"),
                {kCuit, kPeriodo.toDouble()})
        .toLongLong();
}

// The period's records back to the three stored subjects.
void Restauro(db::Database& local)
{
    for (const char* tabla : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"}) {
        local.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabla) +
                       QStringLiteral(" WHERE CUIT = ? AND Periodo = ?"),
                   {kCuit, kPeriodo.toDouble()});
    }
    for (const QString& nif : kNifs) {
        local.exec(QStringLiteral("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, "
                                  "ApynRsoc) VALUES (?, ?, 1, ?, 'GUARDADO')"),
                   {kCuit, kPeriodo.toDouble(), nif});
    }
}

// Every text the period's records of the table store is cleaned (imported lines are).
void RevisoGuardados(db::Database& local, const char* tabla)
{
    db::Statement st = local.prepare(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(tabla) +
                                     QStringLiteral(" WHERE CUIT = ? AND Periodo = ?"));
    st.bindAll({kCuit, kPeriodo.toDouble()});
    while (st.next()) {
        for (int c = 0; c < st.columnCount(); ++c) {
            const QVariant v = st.value(c);
            if (v.typeId() == QMetaType::QString)
                EXIJO(Limpio(v.toString()));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Armo();
    // The folder goes when the run ends normally (a crash leaves it, for a look).
    std::atexit([] {
        delete entorno;
        entorno = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const Tipo tipo = Tipo(1 + (data[0] + 2) % 3);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const Referencia ref = Corto(bytes);
    Reviso(bytes, ref, false);
    Reviso(bytes, ref, true);

    Entorno& e = *entorno;
    db::Database& local = e.bases->local;
    const char* tabla = tipo == Tipo::Sujetos         ? "R2_Sujetos"
                        : tipo == Tipo::Retribuciones ? "R3_Retribuciones"
                                                      : "R4_Colocaciones";
    try {
        Restauro(local);
        if (e.tipoCargado != int(tipo)) {
            EXIJO(importacion::CargoDisenio(local, e.bases->tablas, tipo).isEmpty());
            e.tipoCargado = int(tipo);
        }
    } catch (const db::DbError& err) {
        Muero(err.message());
    }
    const qint64 antes = Cuento(local, tabla);

    QFile archivo(e.archivo);
    EXIJO(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXIJO(archivo.write(bytes) == bytes.size());
    archivo.close();

    importacion::Pedido pedido;
    pedido.tipo = tipo;
    pedido.ruta = e.archivo;
    pedido.confirmo = [](const QString&) { return true; };
    const importacion::Resultado r =
        importacion::Importo(local, e.bases->tablas, e.contexto, pedido);
    if (r.estado != Estado::Exito && r.estado != Estado::ConErrores &&
        r.estado != Estado::FormatoInvalido && r.estado != Estado::SinRegistros) {
        Muero(
            QStringLiteral("estado %1: %2 / %3").arg(int(r.estado)).arg(r.mensaje, r.avisoReglas));
    }
    if (qEnvironmentVariableIsSet("QUELNOR_FUZZ_VERBOSO")) {
        // For a look at one input: fuzz_linea_importacion ARCHIVO with the variable set.
        std::fprintf(stderr, "tipo %d, estado %d, registros %g, errores %lld: %s\n", int(tipo),
                     int(r.estado), r.registros, static_cast<long long>(r.errores),
                     r.mensaje.toLocal8Bit().constData());
        db::Statement st =
            local.prepare(QStringLiteral("SELECT NREG_ERR, DESC_ERR FROM TblErrores"));
        while (st.next())
            std::fprintf(stderr, "  %g %s\n", st.number(0), st.text(1).toLocal8Bit().constData());
    }
    EXIJO(r.avisoReglas.isEmpty());
    // The lines the import reads: none of a file in UTF-16 or UTF-32, those before the first
    // written in UTF-8, otherwise all the reader gives.
    const bool ajena = !importacion::CodificacionAjena(bytes.left(4)).isEmpty();
    std::size_t leidas = ajena ? 0 : ref.lineas.size();
    bool utf8 = false;
    for (std::size_t i = 0; !ajena && i < ref.lineas.size(); ++i) {
        if (EnUtf8(ref.lineas[i])) {
            leidas = i;
            utf8 = true;
            break;
        }
    }
    const bool rechazada = ajena || utf8 || ref.invalido;
    EXIJO((r.estado == Estado::FormatoInvalido) == rechazada);
    EXIJO((r.estado == Estado::SinRegistros) == (!rechazada && ref.lineas.empty()));
    EXIJO(r.registros == double(leidas));

    // The error list: rows of the file's lines (0 for a duplicate).
    std::vector<std::pair<double, QString>> filas;
    {
        db::Statement st =
            local.prepare(QStringLiteral("SELECT NREG_ERR, DESC_ERR FROM TblErrores"));
        while (st.next())
            filas.emplace_back(st.number(0), st.text(1));
    }
    EXIJO(qint64(filas.size()) == r.errores + r.notas);
    EXIJO(r.notas == 0 || r.estado == Estado::Exito);
    EXIJO(std::count_if(filas.begin(), filas.end(),
                        [](const auto& f) { return f.second.startsWith(kPrefijoNota); }) ==
          r.notas);
    const double ultima = double(leidas) + (rechazada ? 1 : 0);
    for (const auto& [n, m] : filas) {
        EXIJO(n >= 0 && n <= ultima && n == std::floor(n));
        EXIJO(!m.isEmpty());
    }
    if (!rechazada) {
        const int largo = e.disenio[int(tipo) - 1].largoTotal;
        for (std::size_t i = 0; i < ref.lineas.size(); ++i) {
            if (ref.lineas[i].size() < largo) {
                bool hay = false;
                for (const auto& [n, m] : filas)
                    hay = hay || (n == double(i + 1) && m == importacion::kLongitudDistinta);
                EXIJO(hay);
            }
        }
    }

    const qint64 despues = Cuento(local, tabla);
    if (r.estado == Estado::Exito) {
        EXIJO(r.errores == 0);
        EXIJO(despues == qint64(ref.lineas.size()));
        RevisoGuardados(local, tabla);
    } else {
        EXIJO(r.errores > 0);
        EXIJO(despues == antes);
    }
    return 0;
}
