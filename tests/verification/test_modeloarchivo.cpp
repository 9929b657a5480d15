// The file viewer's core: which layout a file's first line calls for, how lines end as each
// reader ends them, a large file indexed a slice at a time read back at random rows, lines of
// every size read back through the sparse index, millions of empty lines indexed in little
// memory, a line longer than 2 GiB, the error list's rows placed on their fields, and the
// import screen's layout left as it was.

#include "import/core/DisenioImportacion.h"
#include "import/core/Importacion.h"
#include "tests/import/EntornoImportacion.h"
#include "verification/core/DisenioVisor.h"
#include "verification/core/ErroresArchivo.h"
#include "verification/core/ModeloArchivo.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QRandomGenerator>

#include <limits>

using namespace quelnor;
using importacion::Tipo;
using verificacion::ClaseArchivo;
using verificacion::ModeloArchivo;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class Visor : public ::testing::Test {
protected:
    verificacion::DisenioVisor Disenio(ClaseArchivo c)
    {
        QString error;
        auto d = verificacion::CargoDisenioVisor(e.local(), e.tablas(), c, error);
        EXPECT_TRUE(d.has_value()) << error.toStdString();
        return d.value_or(verificacion::DisenioVisor{});
    }

    QString Escribo(const char* nombre, const QByteArray& bytes)
    {
        return e.carpeta.EscriboArchivo(s(nombre), bytes);
    }

    QString Celda(const ModeloArchivo& m, int fila, int columna)
    {
        return m.data(m.index(fila, columna)).toString();
    }

    test::EntornoImportacion e;
};

TEST_F(Visor, LaPrimeraLineaDiceQueArchivoEs)
{
    const int largos[] = {Disenio(ClaseArchivo::Sujetos).registros[0].largo,
                          Disenio(ClaseArchivo::Retribuciones).registros[0].largo,
                          Disenio(ClaseArchivo::Colocaciones).registros[0].largo};
    EXPECT_EQ(largos[0], 268);
    EXPECT_EQ(largos[1], 172);
    EXPECT_EQ(largos[2], 139);
    const std::array<int, 3> l{largos[0], largos[1], largos[2]};
    struct Caso {
        QByteArray linea;
        std::optional<ClaseArchivo> clase;
    };
    const Caso casos[] = {
        {"HEAD10 01 01 000002\r\n", ClaseArchivo::Presentacion},
        {QByteArray(268, 'A') + "\r\n", ClaseArchivo::Sujetos},
        {QByteArray(172, 'A') + "\n", ClaseArchivo::Retribuciones},
        {QByteArray(139, 'A'), ClaseArchivo::Colocaciones},
        {QByteArray(150, 'A') + "\r\n", std::nullopt},  // no layout is that long: the user says
        {QByteArray(), std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(verificacion::ReconozcoArchivo(c.linea, l), c.clase) << c.linea.size();
}

// An import file ends its lines as the import does (CR, LF or CR LF); a presentation file
// only at LF, a CR alone being a byte that is not text there. A CR LF pair split between two
// blocks of the reading is still one end.
TEST_F(Visor, LasLineasTerminanComoLasLeeElLectorDeCadaArchivo)
{
    using F = ModeloArchivo;
    struct Caso {
        const char* nombre;
        ClaseArchivo clase;
        QByteArray bytes;
        std::vector<std::pair<QString, int>> lineas;  // text shown and end
        bool noTexto;
    };
    const QByteArray largo(1 << 20, 'x');
    const Caso casos[] = {
        {"CR LF",
         ClaseArchivo::Sujetos,
         "A\r\nB\r\n",
         {{s("A"), F::FinCrLf}, {s("B"), F::FinCrLf}},
         false},
        {"LF y sin fin",
         ClaseArchivo::Sujetos,
         "A\nB",
         {{s("A"), F::FinLf}, {s("B"), F::SinFin}},
         false},
        {"CR en importación",
         ClaseArchivo::Sujetos,
         "A\rB\r\n",
         {{s("A"), F::FinCr}, {s("B"), F::FinCrLf}},
         false},
        {"línea vacía",
         ClaseArchivo::Sujetos,
         "A\r\n\r\n",
         {{s("A"), F::FinCrLf}, {s(""), F::FinCrLf}},
         false},
        {"vacío", ClaseArchivo::Sujetos, "", {}, false},
        {"CR en presentación",
         ClaseArchivo::Presentacion,
         "A\rB\r\n",
         {{s("A\uFFFDB"), F::FinCrLf}},
         true},
        {"CR al final de presentación",
         ClaseArchivo::Presentacion,
         "A\r",
         {{s("A\uFFFD"), F::SinFin}},
         true},
        {"byte indefinido",
         ClaseArchivo::Sujetos,
         "A\x81Z\r\n",
         {{s("A\uFFFDZ"), F::FinCrLf}},
         true},
        {"texto Windows-1252",
         ClaseArchivo::Sujetos,
         "\xD1\x80\r\n",
         {{s("Ñ€"), F::FinCrLf}},
         false},
    };
    for (const Caso& c : casos) {
        ModeloArchivo m;
        QString error;
        ASSERT_TRUE(m.Abro(Escribo("fines.txt", c.bytes), Disenio(c.clase), error)) << c.nombre;
        while (!m.Indexo(1000)) {
        }
        ASSERT_EQ(m.rowCount(), int(c.lineas.size())) << c.nombre;
        for (int i = 0; i < m.rowCount(); ++i) {
            EXPECT_EQ(m.TextoLinea(i), c.lineas[std::size_t(i)].first) << c.nombre << " " << i;
            const char* fines[] = {"CR LF", "LF", "CR", "ninguno"};
            EXPECT_EQ(Celda(m, i, m.columnaFin()),
                      QString::fromLatin1(fines[c.lineas[std::size_t(i)].second]))
                << c.nombre << " " << i;
        }
        EXPECT_EQ(m.resumen().conNoTexto > 0, c.noTexto) << c.nombre;
    }

    // The pair CR LF straddling the first block of a million bytes and more.
    ModeloArchivo m;
    QString error;
    ASSERT_TRUE(m.Abro(Escribo("borde.txt", largo.left((1 << 20) - 1) + "\r\nB"),
                       Disenio(ClaseArchivo::Sujetos), error));
    while (!m.Indexo(1000)) {
    }
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(Celda(m, 0, m.columnaFin()), s("CR LF"));
    EXPECT_EQ(m.TextoLinea(1), s("B"));
    EXPECT_EQ(m.resumen().crlf, 1);
    EXPECT_EQ(m.resumen().cr, 0);
}

// A file of 100 000 lines of every kind (ends, lengths, a byte that is not text), indexed a
// slice at a time, reads back the right text, length and end at random rows.
TEST_F(Visor, UnArchivoGrandeDevuelveCadaLineaPorSuPosicion)
{
    const verificacion::DisenioVisor d = Disenio(ClaseArchivo::Retribuciones);
    const int largo = d.registros[0].largo;
    constexpr int kLineas = 100000;
    QByteArray bytes;
    std::vector<int> largos(kLineas), fines(kLineas);
    std::vector<bool> malos(kLineas);
    const char* const finBytes[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < kLineas; ++i) {
        QByteArray linea = QByteArray::number(i).rightJustified(8, '0');
        linea = linea.repeated(largo / 8 + 1).left(largo);
        if (i % 97 == 0)
            linea.chop(i % 13);  // short
        if (i % 89 == 0)
            linea.append("EXTRA");  // long
        if (i % 101 == 0 && linea.size() > 20)
            linea[20] = char(0x9D);
        largos[std::size_t(i)] = int(linea.size());
        malos[std::size_t(i)] = i % 101 == 0;
        fines[std::size_t(i)] = i % 7 == 0 ? 1 : i % 11 == 0 ? 2 : 0;
        bytes += linea;
        // A CR followed by the next line's LF would be one end: LF-ending lines are never
        // followed by nothing else than a digit, as every line starts with one.
        bytes += finBytes[fines[std::size_t(i)]];
    }
    ModeloArchivo m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
    QString error;
    ASSERT_TRUE(m.Abro(Escribo("grande.txt", bytes), d, error));
    int tramos = 0;
    while (!m.Indexo(1))
        ++tramos;
    EXPECT_EQ(m.rowCount(), kLineas);
    EXPECT_EQ(m.bytesLeidos(), bytes.size());

    const char* const nombresFin[] = {"CR LF", "LF", "CR"};
    QRandomGenerator azar(19);
    for (int k = 0; k < 2000; ++k) {
        const int i = k < 3 ? std::array<int, 3>{0, kLineas - 1, 97 * 101}[std::size_t(k)]
                            : int(azar.bounded(kLineas));
        const QString numero = QString::number(i).rightJustified(8, u'0');
        const QString texto = m.TextoLinea(i);
        ASSERT_EQ(texto.size(), largos[std::size_t(i)]) << i;
        EXPECT_EQ(texto.left(8), numero.left(std::min(8, largos[std::size_t(i)]))) << i;
        EXPECT_EQ(Celda(m, i, m.columnaFin()), s(nombresFin[fines[std::size_t(i)]])) << i;
        const bool distinto = largos[std::size_t(i)] != largo;
        EXPECT_EQ(Celda(m, i, m.columnaLargo()),
                  distinto
                      ? QStringLiteral("%1 (debe ser %2)").arg(largos[std::size_t(i)]).arg(largo)
                      : QString::number(largo))
            << i;
        EXPECT_EQ(m.data(m.index(i, m.columnaLargo()), ModeloArchivo::RolMarca).toInt(),
                  distinto ? ModeloArchivo::Anomalia : ModeloArchivo::Normal)
            << i;
        if (malos[std::size_t(i)]) {
            const int campo = m.ColumnaDeCaracter(i, 21);
            ASSERT_GE(campo, 0);
            EXPECT_EQ(m.data(m.index(i, campo), ModeloArchivo::RolMarca).toInt(),
                      ModeloArchivo::Anomalia)
                << i;
            EXPECT_TRUE(m.data(m.index(i, campo), Qt::ToolTipRole)
                            .toString()
                            .contains(s("Columna 21: el byte 0x9D no es texto Windows-1252.")))
                << i;
        }
    }
    EXPECT_EQ(m.resumen().lineas, kLineas);
    EXPECT_EQ(m.resumen().conNoTexto, (kLineas + 100) / 101);
    EXPECT_EQ(m.resumen().primeraNoTexto, 1);
}

// A kibibyte-long line, lines of 300 KiB and 200 KiB (a stretch of the index of their own, and
// one that ends the stretch by its bytes) among short ones, each kind of end, in an import file
// and in a presentation file: every row reads back its own text, length and end.
TEST_F(Visor, LasLineasDeCualquierLargoSeLeenPorElIndiceDisperso)
{
    for (const ClaseArchivo clase : {ClaseArchivo::Sujetos, ClaseArchivo::Presentacion}) {
        SCOPED_TRACE(int(clase));
        const bool presentacion = clase == ClaseArchivo::Presentacion;
        QByteArray bytes;
        std::vector<std::pair<QByteArray, int>> lineas;  // bytes and end
        const auto agrego = [&](const QByteArray& linea, int fin) {
            lineas.emplace_back(linea, fin);
            bytes += linea + (fin == ModeloArchivo::FinCrLf ? "\r\n"
                              : fin == ModeloArchivo::FinLf ? "\n"
                              : fin == ModeloArchivo::FinCr ? "\r"
                                                            : "");
        };
        for (int i = 0; i < 2000; ++i) {
            QByteArray linea = QByteArray::number(i).rightJustified(6, '0');
            if (i == 300)
                linea += QByteArray(300 * 1024, 'L');
            else if (i == 310)
                linea += QByteArray(200 * 1024, 'M');
            else if (i % 250 == 7)
                linea += QByteArray(1024, 'K');
            // A CR alone ends a line of an import file only.
            const int fin = i % 5 == 0                    ? ModeloArchivo::FinLf
                            : i % 7 == 0 && !presentacion ? ModeloArchivo::FinCr
                                                          : ModeloArchivo::FinCrLf;
            agrego(linea, i == 1999 ? int(ModeloArchivo::SinFin) : fin);
        }
        ModeloArchivo m;
        QString error;
        ASSERT_TRUE(m.Abro(Escribo("tramos.txt", bytes), Disenio(clase), error));
        while (!m.Indexo(1000)) {
        }
        ASSERT_EQ(m.rowCount(), int(lineas.size()));
        const char* const fines[] = {"CR LF", "LF", "CR", "ninguno"};
        // Backwards and then at random, so stretches are read again out of order.
        QRandomGenerator azar(7);
        for (int k = 0; k < 2 * m.rowCount(); ++k) {
            const int i = k < m.rowCount() ? m.rowCount() - 1 - k : int(azar.bounded(m.rowCount()));
            const auto& [linea, fin] = lineas[std::size_t(i)];
            ASSERT_EQ(m.TextoLinea(i), QString::fromLatin1(linea.left(8192))) << i;
            ASSERT_EQ(Celda(m, i, m.columnaFin()), s(fines[fin])) << i;
            ASSERT_TRUE(Celda(m, i, m.columnaLargo()).startsWith(QString::number(linea.size())))
                << i;
        }
    }
}

// Peak memory of this process since the last Reinicio, in KiB, beside what it held then: the
// kernel's high-water mark is reset through clear_refs.
struct Memoria {
    static qint64 Dato(const char* nombre)
    {
        QFile f(s("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& l : f.readAll().split('\n')) {
            if (l.startsWith(nombre))
                return l.mid(qstrlen(nombre)).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }
    void Reinicio()
    {
        QFile f(s("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly))
            f.write("5");
        antes = Dato("VmRSS:");
    }
    qint64 Crecimiento() const { return Dato("VmHWM:") - antes; }
    qint64 antes = 0;
};

// Six million empty lines: the first kMaxFilas are rows, the rest are counted; the index of
// them all takes little memory (a dense index took 16 bytes a line).
TEST_F(Visor, MillonesDeLineasVaciasOcupanPocaMemoria)
{
    constexpr qint64 kLineas = 6'000'000;
    const QString ruta = Escribo("vacias.txt", QByteArray(kLineas, '\n'));
    Memoria memoria;
    memoria.Reinicio();
    ModeloArchivo m;
    QString error;
    ASSERT_TRUE(m.Abro(ruta, Disenio(ClaseArchivo::Sujetos), error));
    while (!m.Indexo(1000)) {
    }
    // A dense index would take 96 MiB here. AddressSanitizer's allocator keeps freed memory in
    // quarantine and pads every block, so the bound is looser there, still far below that.
#ifdef __SANITIZE_ADDRESS__
    EXPECT_LT(memoria.Crecimiento(), 48 * 1024);
#else
    EXPECT_LT(memoria.Crecimiento(), 16 * 1024);
#endif
    EXPECT_EQ(m.resumen().lineas, kLineas);
    EXPECT_EQ(m.resumen().lf, kLineas);
    ASSERT_EQ(m.rowCount(), ModeloArchivo::kMaxFilas);
    for (const int fila : {0, 12345, ModeloArchivo::kMaxFilas - 1}) {
        EXPECT_EQ(m.TextoLinea(fila), QString()) << fila;
        EXPECT_EQ(Celda(m, fila, m.columnaFin()), s("LF")) << fila;
        EXPECT_EQ(Celda(m, fila, m.columnaLargo()), s("0 (debe ser 268)")) << fila;
    }
}

// A line of more than 2 GiB (a sparse file: zeros, bytes that are not text) keeps its length,
// and the line after it is read at its offset.
TEST_F(Visor, UnaLineaDeMasDeDosGiBConservaSuLargo)
{
    const qint64 largo = qint64(std::numeric_limits<qint32>::max()) + 10;
    const QString ruta = e.carpeta.path(s("enorme.txt"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A\n");
        ASSERT_TRUE(f.resize(2 + largo));
        ASSERT_TRUE(f.seek(2 + largo));
        f.write("\nB");
    }
    ModeloArchivo m;
    QString error;
    ASSERT_TRUE(m.Abro(ruta, Disenio(ClaseArchivo::Sujetos), error));
    while (!m.Indexo(1000)) {
    }
    QFile::remove(ruta);
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(Celda(m, 1, m.columnaLargo()), s("2147483657 (debe ser 268)"));
    EXPECT_EQ(m.resumen().conNoTexto, 1);
    EXPECT_EQ(m.TextoLinea(2), s("B"));
    EXPECT_EQ(Celda(m, 2, m.columnaFin()), s("ninguno"));
}

// The error rows of an import land on the field they name; a short line's row on its length,
// and rows of other lines nowhere else.
TEST_F(Visor, CadaErrorSeMarcaEnSuCampoConSuMensaje)
{
    e.GuardoSujeto(s("N1"));
    test::Valores v = test::RetribucionValida(s("N1"));
    const QString buena = e.Linea(Tipo::Retribuciones, v);
    v[2] = s("20140231");
    const QString ruta =
        e.Archivo(s("r.txt"), {buena, e.Linea(Tipo::Retribuciones, v), s("03ABC")});
    ASSERT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), Tipo::Retribuciones), QString());
    importacion::Pedido pedido;
    pedido.tipo = Tipo::Retribuciones;
    pedido.ruta = ruta;
    pedido.confirmo = [](const QString&) { return true; };
    ASSERT_EQ(importacion::Importo(e.local(), e.tablas(), e.contexto, pedido).estado,
              importacion::Estado::ConErrores);

    verificacion::ErroresArchivo errores(e.local());
    errores.Cargo();
    ModeloArchivo m;
    QString error;
    ASSERT_TRUE(m.Abro(ruta, Disenio(ClaseArchivo::Retribuciones), error));
    m.UsoErrores(&errores);
    ASSERT_EQ(m.rowCount(), 3);

    const int fecha = m.ColumnaDeCaracter(1, 24);
    EXPECT_EQ(m.headerData(fecha, Qt::Horizontal).toString(), s("Fecha de Pago"));
    EXPECT_EQ(Celda(m, 1, fecha), s("20140231"));
    for (int c = 0; c < m.columnCount(); ++c) {
        const int marca = m.data(m.index(1, c), ModeloArchivo::RolMarca).toInt();
        EXPECT_EQ(marca, c == fecha ? ModeloArchivo::Error : ModeloArchivo::Normal) << c;
        EXPECT_EQ(m.data(m.index(0, c), ModeloArchivo::RolMarca).toInt(), ModeloArchivo::Normal);
    }
    const QString tip = m.data(m.index(1, fecha), Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.startsWith(s("EL CAMPO FECHA DE PAGO"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(s("Campo: Fecha de Pago  Columnas: 24–31  Valor leído: «20140231»")))
        << tip.toStdString();

    // The short line: its row is about the whole line, marked on its length.
    const auto [a, b] = errores.DeLinea(3);
    ASSERT_EQ(b - a, 1);
    EXPECT_EQ(m.ColumnaDeError(a), m.columnaLargo());
    EXPECT_EQ(m.data(m.index(2, m.columnaLargo()), ModeloArchivo::RolMarca).toInt(),
              ModeloArchivo::Error);
    EXPECT_EQ(Celda(m, 2, m.columnaLargo()), s("5 (debe ser 172)"));
}

// Reading other layouts (the viewer, the presentation check) leaves the import screen's own
// in tmpImportacion: the import cuts its lines by it.
TEST_F(Visor, ElDisenioDeLaPantallaDeImportacionQuedaComoEstaba)
{
    ASSERT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), Tipo::Retribuciones), QString());
    const importacion::Disenio antes = importacion::LeoDisenio(e.local());
    Disenio(ClaseArchivo::Presentacion);
    Disenio(ClaseArchivo::Sujetos);
    const importacion::Disenio despues = importacion::LeoDisenio(e.local());
    EXPECT_EQ(despues.largoTotal, antes.largoTotal);
    EXPECT_EQ(despues.campos.size(), antes.campos.size());
}

// A presentation file: each record's own fields, the header's captions following the row.
TEST_F(Visor, UnArchivoDePresentacionMuestraLosCamposDeCadaRegistro)
{
    const QByteArray r01 = "01307123456712014020" + QByteArray("0") + QByteArray(200, 'N') +
                           "1000000103010" + "12345" + "4500" + "00100" + "00" + "000001";
    const QByteArray sujeto = "02" + e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))).toLatin1();
    const QByteArray r90 =
        "90" + QByteArray(150, 'D') + "000001000000000000" + "01/01/2014 10:00:00 " + "20140310";
    const QString ruta =
        Escribo("p.txt", "HEAD10 01 01 000003\r\n" + r01 + "\r\n" + sujeto + "\r\n" + r90 + "\r\n");
    ModeloArchivo m;
    QString error;
    ASSERT_TRUE(m.Abro(ruta, Disenio(ClaseArchivo::Presentacion), error));
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.resumen().largoDistinto, 0);
    m.setFilaEncabezado(0);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), s("Cantidad de registros"));
    EXPECT_EQ(Celda(m, 0, 1), s("000003"));
    m.setFilaEncabezado(1);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), s("CUIT del informante"));
    EXPECT_EQ(Celda(m, 1, 1), s("30712345671"));
    EXPECT_EQ(Celda(m, 1, 7), s("12345"));   // the verification number, as long as it is
    EXPECT_EQ(Celda(m, 1, 9), s("000001"));  // the detail count, from the end
    m.setFilaEncabezado(2);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(),
              s("Número de Identificación Tributaria en el país de Residencia (NIF)"));
    EXPECT_EQ(Celda(m, 2, 2).trimmed(), s("N1"));
    m.setFilaEncabezado(3);
    EXPECT_EQ(Celda(m, 3, 2), s("000001"));
    EXPECT_EQ(Celda(m, 3, 6), s("20140310"));
}

}  // namespace
