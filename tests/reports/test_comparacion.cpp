// Every printed document of the program compared with how it looked when its pages were
// recorded: the three period listings, the error report, a code table and an import layout,
// for a small declaration that crosses page breaks. Each page is painted at 50 dpi in grey
// and compared with the recorded image in tests/reports/paginas/, and the texts of each page
// with the recorded text, so a change in titles, columns, totals, "Página N de M" or the
// issue date shows up here.
//
// To record the pages again after a wanted change of look, run the test with
// QUELNOR_GRABA_PAGINAS=1 and look at the new images before committing them.

#include "reports/core/DisenioRegistro.h"
#include "reports/core/Documento.h"
#include "reports/core/FuentePaginas.h"
#include "reports/core/Listados.h"
#include "reports/core/MotorReportes.h"
#include "reports/core/TablasSistema.h"
#include "tests/reports/EntornoReportes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

using namespace quelnor;
using namespace quelnor::reportes;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr double kDpi = 50;

QImage imagen(const Pagina& pagina, const Documento& hoja)
{
    const QSizeF papel = hoja.papelPuntos();
    QImage img(int(papel.width() * kDpi / 72 + 0.5), int(papel.height() * kDpi / 72 + 0.5),
               QImage::Format_Grayscale8);
    const int dpm = int(kDpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    PintoPagina(p, pagina, hoja);
    p.end();
    return img;
}

// Pixels that differ by more than a quarter of the grey scale.
qint64 diferentes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qint64(a.width()) * a.height() + 1;
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* fa = a.constScanLine(y);
        const uchar* fb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            n += std::abs(int(fa[x]) - int(fb[x])) > 64;
    }
    return n;
}

class Comparacion : public test::EntornoReportes {
protected:
    static QString carpetaGrabada() { return QStringLiteral(QUELNOR_PAGINAS_DIR); }
    static bool grabo() { return !qgetenv("QUELNOR_GRABA_PAGINAS").isEmpty(); }

    // Each page of the source against its recorded image and texts.
    void comparo(const QString& nombre, FuentePaginas& fuente)
    {
        QString textos;
        const int total = fuente.paginas();
        ASSERT_GT(total, 0) << nombre.toStdString();
        for (int i = 0; i < total; ++i) {
            const Pagina pg = fuente.pagina(i);
            textos += QStringLiteral("--- página %1\n").arg(i + 1) +
                      pg.todosLosTextos().join(u'\n') + u'\n';
            const QImage img = imagen(pg, fuente.hoja());
            const QString png =
                QDir(carpetaGrabada()).filePath(QStringLiteral("%1-%2.png").arg(nombre).arg(i + 1));
            if (grabo()) {
                ASSERT_TRUE(img.save(png)) << png.toStdString();
                continue;
            }
            QImage grabada(png);
            ASSERT_FALSE(grabada.isNull()) << "falta " << png.toStdString();
            grabada = grabada.convertToFormat(QImage::Format_Grayscale8);
            EXPECT_LE(diferentes(img, grabada), 20) << png.toStdString();
        }
        const QString txt = QDir(carpetaGrabada()).filePath(nombre + QStringLiteral(".txt"));
        if (grabo()) {
            QFile f(txt);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(textos.toUtf8());
            return;
        }
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << txt.toStdString();
        EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), textos.toStdString())
            << nombre.toStdString();
        // No recorded page is left over.
        EXPECT_FALSE(
            QFile::exists(QDir(carpetaGrabada())
                              .filePath(QStringLiteral("%1-%2.png").arg(nombre).arg(total + 1))));
    }

    // A listing filled as the listing screen fills it.
    void listado(const QString& nombre, const PedidoListado& pedido)
    {
        MotorReportes m;
        CargoListado(m, sesion.contexto, pedido, test::kTituloPrueba);
        auto fuente = m.abro();
        ASSERT_TRUE(fuente) << m.detalleError().toStdString();
        comparo(nombre, *fuente);
    }
};

const char* const kNombres[] = {
    "Müller, Hans-Peter",          "Globex Corporation Limited", "Rossi, Giulia Francesca",
    "Nakamura Trading K.K.",       "O'Connor, Siobhan",          "Pacific Rim Investments LLC",
    "Dubois, Jean-Baptiste Marie", "Nordic Shipping AS",
};

TEST_F(Comparacion, CadaDocumentoSeVeComoSeGrabo)
{
    for (int i = 0; i < 40; ++i) {
        const QString nif =
            QStringLiteral("%1-%2").arg(QChar(u'A' + i % 26)).arg(9876543 + i * 7919);
        const QString nombre = s(kNombres[i % 8]);
        base().exec(
            s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
              "NroDoc_Descripcion, PaisExpidio, Nacionalidad, PaisResidencia, EstadoProvincia, "
              "CiudadLocalidad, Direccion, LugarNacimiento_Constitucion, "
              "FechaNacimiento_Constitucion, "
              "ResidenciaTributaria, CDI, CUITRepresentante, ApynRepresentante) "
              "VALUES (?, 201402, ?, ?, ?, ?, ?, '276', '276', '276', 'BAYERN', 'MÜNCHEN', "
              "'LEOPOLDSTRASSE 123, 4. OBERGESCHOSS, WOHNUNG 12', '276', ?, '276', ?, ?, ?)"),
            {test::kCuitPrueba, double(i % 3 == 0 ? 2 : 1), nif, nombre.toUpper(),
             i % 3 == 0 ? s("02") : s("01"),
             i % 3 == 0 ? s("") : QStringLiteral("P%1").arg(4500000 + i),
             i % 3 == 0 ? s("19981015") : s(""), i % 4 == 0 ? s("") : s("20123456786"),
             i % 5 == 0 ? 20301234561.0 : 0.0, i % 5 == 0 ? s("PÉREZ, JUAN CARLOS") : s("")});
        // Retributions enough to put their totals on a page of their own.
        for (int k = 0; k < 2; ++k)
            retribucion(nif, i % 2 ? s("001") : s("014"), 125000.5 * (i + 1) + k,
                        43750.18 * (i + 1));
        colocacion(nif, s("04"), 1500000.75 * (i + 1));
    }
    for (int i = 1; i <= 70; ++i) {
        error(
            i,
            i % 9 == 0
                ? s("El campo Dirección del registro supera el largo permitido de 50 caracteres; "
                    "se leyó «AVENIDA DEL LIBERTADOR GENERAL SAN MARTÍN 14.500, PISO 12, "
                    "DEPARTAMENTO B, TORRE NORTE». Corrija el archivo y vuelva a importarlo.")
                : QStringLiteral("Registro %1: el código de país de residencia %2 no existe en la "
                                 "tabla de países.")
                      .arg(i)
                      .arg(900 + i));
    }
    listado(s("sujetos"), PedidoDe(TipoListado::Sujetos));
    listado(s("retribuciones"), PedidoDe(TipoListado::Retribuciones));
    listado(s("colocaciones"), PedidoDe(TipoListado::Colocaciones));
    listado(
        s("errores"),
        PedidoErrores(s(
            "Errores detectados en la importación del archivo: /home/usuario/datos/sujetos.txt")));

    // The country table as the tables screen prints it.
    std::vector<QStringList> filas;
    db::Statement paises = tablas().prepare(ConsultaTabla({s("Pais"), s("tblPais")}));
    while (paises.next())
        filas.push_back({paises.text(0), paises.text(1)});
    const auto lineas = ArmoLineas({s("Código"), s("Descripción")}, filas);
    PaginasDocumento tabla(
        PaginasTabla(lineas, s("Pais"), test::kTituloPrueba, QDate(2014, 3, 15), u'.')
            .ADocumento());
    comparo(s("tabla_pais"), tabla);

    // The subjects' import layout as the import screen holds it.
    std::vector<CampoDisenio> campos;
    db::Statement disenio =
        tablas().prepare(s("SELECT Orden, Descripcion, Desde, Hasta, TipoDatos, Longitud, Formato "
                           "FROM DisenioImportacion "
                           "WHERE Tipo = '01' AND Orden > 0 ORDER BY Orden"));
    while (disenio.next())
        campos.push_back({disenio.value(0), disenio.text(1), disenio.value(2), disenio.value(3),
                          disenio.text(4), disenio.text(5), disenio.text(6)});
    PaginasDocumento hojas(PaginasDisenio(campos, s("Importación Sujetos No Residentes"),
                                          test::kTituloPrueba, QDate(2014, 3, 15), u'.')
                               .ADocumento());
    comparo(s("disenio_sujetos"), hojas);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
