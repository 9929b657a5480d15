// The streamed listing's page arithmetic at its edges: no rows, exactly one full page, one
// row more than a page, totals carried across page breaks, the last page's totals, rows of
// several lines; and that a page laid out again on its own (the preview) is the very page
// the one-pass layout (PDF, printer) makes. Also a PDF export cancelled half-way, which must
// leave neither a partial file nor a changed earlier one.

#include "base/Reloj.h"
#include "db/Database.h"
#include "reports/core/DocumentoPdf.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/MotorReportes.h"
#include "reports/core/PaginasListado.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

using namespace quelnor;
using namespace quelnor::reportes;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const char* const kPlantilla = R"({
  "formato": "quelnor-reporte", "version": 1, "tipo": "listado", "descripcion": "Prueba",
  "hoja": {"papel": "A4", "orientacion": "vertical",
           "margenes": {"izquierdo": 10, "superior": 10, "derecho": 10, "inferior": 10}},
  "formulas": [],
  "encabezado": {"alto": 10, "elementos": [
      {"x": 0, "y": 0, "ancho": 190, "texto": "Página {Pagina} de {Paginas}", "puntos": 8}]},
  "origen": "Filas",
  "detalle": {"puntos": 8, "separacion": 2, "filas": [[
      {"campo": "N", "titulo": "N", "ancho": 20, "formato": "entero"},
      {"campo": "Importe", "titulo": "Importe", "ancho": 30, "alineacion": "derecha", "formato": "importe", "total": true},
      {"campo": "Texto", "titulo": "Texto", "ancho": 60, "lineas": %1}]]},
  "final": {"cantidad": "Filas: {Cantidad}", "totales": "Totales", "vacio": "Sin filas."}
})";

class Paginacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reloj::fijar(QDateTime(QDate(2014, 3, 15), QTime(10, 0)));
        base_ = carpeta.path(s("datos.db"));
        db::Database b = db::Database::create(base_, test::kClavePrueba);
        b.exec(s("CREATE TABLE Filas (N INTEGER, Importe DOUBLE, Texto TEXT)"));
    }
    void TearDown() override { Reloj::fijar({}); }

    // Rows 1..n, row i worth i pesos and i cents; every `largo`-th row with a long text.
    void filas(int n, int largo = 0)
    {
        db::Database b = db::Database::open(base_, test::kClavePrueba);
        db::Transaction tx(b);
        b.exec(s("DELETE FROM Filas"));
        db::Statement st = b.prepare(s("INSERT INTO Filas (N, Importe, Texto) VALUES (?, ?, ?)"));
        for (int i = 1; i <= n; ++i) {
            const bool esLargo = largo > 0 && i % largo == 0;
            st.bindAll({i, i + i / 100.0,
                        esLargo ? s("un texto bastante largo que no cabe en una sola línea de su "
                                    "columna y sigue en otras tres líneas más abajo")
                                : QStringLiteral("fila %1").arg(i)});
            st.exec();
            st.reset();
        }
        tx.commit();
    }

    std::shared_ptr<FuentePaginas> abro(bool envuelve = false)
    {
        const QString plantilla = carpeta.path(s("prueba.rpt"));
        QFile f(plantilla);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString::fromUtf8(kPlantilla).arg(envuelve ? 0 : 1).toUtf8());
        f.close();
        motor.setArchivoReporte(plantilla);
        motor.setArchivoDatos(0, base_);
        motor.setClave(test::kClavePrueba);
        motor.setOrden(s("ORDER BY N"));
        auto fuente = motor.abro();
        EXPECT_TRUE(fuente) << motor.detalleError().toStdString();
        return fuente;
    }

    // Rows a page holds, measured on a long listing.
    int filasPorPagina()
    {
        filas(400);
        auto f = abro();
        EXPECT_GT(f->paginas(), 2);
        return int(static_cast<PaginasListado&>(*f).inicio(1).fila);
    }

    static QStringList textos(const Pagina& p) { return p.todosLosTextos(); }
    // The numbers of the rows on a page (texts that are plain integers after the titles).
    static QList<int> numeros(const Pagina& p)
    {
        QList<int> out;
        for (const QString& t : p.todosLosTextos()) {
            bool ok = false;
            const int n = t.toInt(&ok);
            if (ok)
                out << n;
        }
        return out;
    }

    test::CarpetaPrueba carpeta;
    QString base_;
    MotorReportes motor;
};

TEST_F(Paginacion, SinFilasUnaPaginaConSuEncabezadoYElTextoDeVacio)
{
    filas(0);
    auto f = abro();
    ASSERT_EQ(f->paginas(), 1);
    const QStringList t = textos(f->pagina(0));
    EXPECT_TRUE(t.contains(s("Página 1 de 1")));
    EXPECT_TRUE(t.contains(s("Sin filas."))) << t.join(u'|').toStdString();
    EXPECT_FALSE(t.contains(s("Totales")));
}

TEST_F(Paginacion, LosBordesDeUnaPagina)
{
    const int r = filasPorPagina();
    ASSERT_GT(r, 10);
    struct Caso {
        int filas;
        int paginas;
        QList<int> ultimaPagina;  // the rows of the last page
        InicioPagina::Fase fase;  // what the last page begins with
    };
    // A full page leaves no room for the totals: they begin the second page.
    const std::vector<Caso> casos = {
        {r - 3, 1, {}, InicioPagina::Fase::Filas},
        {r, 2, {}, InicioPagina::Fase::Totales},
        {r + 1, 2, {r + 1}, InicioPagina::Fase::Filas},
        {2 * r + 1, 3, {2 * r + 1}, InicioPagina::Fase::Filas},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filas);
        filas(c.filas);
        auto f = abro();
        ASSERT_EQ(f->paginas(), c.paginas);
        auto& listado = static_cast<PaginasListado&>(*f);
        EXPECT_EQ(listado.filas(), c.filas);
        EXPECT_EQ(listado.inicio(c.paginas - 1).fase, c.fase);
        const Pagina ultima = f->pagina(c.paginas - 1);
        if (c.paginas > 1 || !c.ultimaPagina.isEmpty()) {
            EXPECT_EQ(numeros(ultima).mid(0, c.ultimaPagina.size()), c.ultimaPagina);
        }
        const QStringList t = textos(ultima);
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de %1").arg(c.paginas)));
        EXPECT_TRUE(t.contains(QStringLiteral("Filas: %1").arg(c.filas)));
        // 1 + 2 + … + n pesos, and as many cents: the totals of every row, on the last page.
        const double suma = c.filas * (c.filas + 1) / 2.0;
        const qint64 centavos = qint64(std::llround(suma * 100 + suma));
        const QString total = QStringLiteral("%1,%2")
                                  .arg(QLocale(QLocale::German).toString(centavos / 100))
                                  .arg(centavos % 100, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(t.contains(total))
            << total.toStdString() << " en " << t.join(u'|').toStdString();
    }
}

TEST_F(Paginacion, LosTotalesSeLlevanDePaginaEnPaginaYCadaPaginaSueltaEsLaDelRecorrido)
{
    // Rows of one line and of four, so the page breaks fall unevenly.
    filas(700, 7);
    auto f = abro(true);
    auto& listado = static_cast<PaginasListado&>(*f);
    const int total = f->paginas();
    ASSERT_GT(total, 5);

    std::vector<Pagina> enOrden;
    ASSERT_TRUE(f->recorro([&](int i, Pagina&& p) {
        EXPECT_EQ(i, int(enOrden.size()));
        enOrden.push_back(std::move(p));
        return true;
    }));
    ASSERT_EQ(int(enOrden.size()), total);

    qint64 antes = 0;
    for (int i = 0; i < total; ++i) {
        SCOPED_TRACE(i);
        // Where the page begins: the rows before it and what they add up to.
        const InicioPagina ini = listado.inicio(i);
        EXPECT_EQ(ini.fila, antes);
        ASSERT_EQ(ini.totales.size(), 1u);
        EXPECT_NEAR(ini.totales[0], antes * (antes + 1) / 2.0 * 1.01, 1e-6);
        antes += numeros(enOrden[size_t(i)]).size();
        // The page laid out on its own, last page first, is the one laid out in turn.
        const int j = total - 1 - i;
        EXPECT_EQ(textos(f->pagina(j)), textos(enOrden[size_t(j)]));
    }
    EXPECT_EQ(antes, 700);
}

TEST_F(Paginacion, UnPdfCanceladoNoDejaArchivoNiTocaElAnterior)
{
    filas(400);
    auto f = abro();
    const QString pdf = carpeta.path(s("salida/listado.pdf"));
    QDir().mkpath(QFileInfo(pdf).path());
    {
        QFile previo(pdf);
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write("el PDF de antes");
    }
    int vistas = 0;
    const ResultadoImpresion r = GuardoPdf(*f, pdf, [&](int hechas, int total) {
        EXPECT_EQ(total, f->paginas());
        vistas = hechas;
        return hechas < 2;
    });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(vistas, 2);
    QFile previo(pdf);
    ASSERT_TRUE(previo.open(QIODevice::ReadOnly));
    EXPECT_EQ(previo.readAll(), QByteArray("el PDF de antes"));
    EXPECT_EQ(QDir(QFileInfo(pdf).path()).entryList(QDir::Files), QStringList{s("listado.pdf")});

    // Through the engine: the status says cancelled and no file appears.
    const QString otro = carpeta.path(s("salida/otro.pdf"));
    motor.setDestino(2);
    motor.setArchivoSalida(otro);
    motor.setAvance([](int hechas, int total) { return total == 0 || hechas < 1; });
    EXPECT_EQ(motor.imprimir(), estado::kCancelado);
    EXPECT_FALSE(QFile::exists(otro));
    motor.setAvance({});
    EXPECT_EQ(motor.imprimir(), estado::kCorrecto);
    EXPECT_TRUE(QFile::exists(otro));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
