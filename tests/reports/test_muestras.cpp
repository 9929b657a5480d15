// Every printed document of the program rendered to PDF from realistic data: the three
// period listings, the error report, the summary form with and without movements, a code
// table and an import layout. The test checks that each file is a PDF with the expected
// number of pages. With QUELNOR_MUESTRAS set to a folder the files are left there, to be
// looked at (pdftoppm -png turns them into images).

#include "reports/core/DisenioRegistro.h"
#include "reports/core/DocumentoPdf.h"
#include "reports/core/Formulario4500.h"
#include "reports/core/Listados.h"
#include "reports/core/MotorReportes.h"
#include "reports/core/TablasSistema.h"
#include "reports/ui/Impresion.h"
#include "reports/ui/Reportes.h"
#include "tests/reports/EntornoReportes.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace quelnor;
using namespace quelnor::reportes;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Pages of a PDF written by Qt: its page objects.
int paginasPdf(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray b = f.readAll();
    if (!b.startsWith("%PDF-"))
        return -1;
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(b).count(pagina));
}

class Muestras : public test::EntornoReportes {
protected:
    void SetUp() override
    {
        EntornoReportes::SetUp();
        const QByteArray env = qgetenv("QUELNOR_MUESTRAS");
        // An unset or empty QUELNOR_MUESTRAS sends the files to a folder inside the test's own
        // carpeta; otherwise the given path is decoded with the local 8-bit encoding, as
        // environment bytes are.
        destino_ = env.isEmpty() ? carpeta.path(s("muestras")) : QString::fromLocal8Bit(env);
        // mkpath creates any missing parent folders and also succeeds when the folder already
        // exists, so a reused QUELNOR_MUESTRAS folder is fine.
        QDir().mkpath(destino_);
    }

    // Renders a template with the listing screen's formulas into destino/nombre.pdf.
    int listado(const QString& plantilla, const QString& titulo, const QString& nombre)
    {
        MotorReportes m;
        // The template and the data file are both resolved against the program folder, so
        // plantilla is a bare file name such as "Sujetos.rpt".
        m.setArchivoReporte(QDir(programa()).filePath(plantilla));
        m.setArchivoDatos(0, QDir(programa()).filePath(s("Quelnor.MDB")));
        m.setClave(test::kClavePrueba);
        // Destination 2 together with an output file makes the engine write a PDF, which the page
        // count at the end of this method reads.
        m.setDestino(2);
        m.setArchivoSalida(archivo(nombre));
        m.setFormula(0, MotorReportes::Formula(s("NombreSistema"), test::kTituloPrueba));
        m.setFormula(1, MotorReportes::Formula(s("TituloReporte"),
                                               titulo + s("02/2014 - CUIT INFORMANTE: 30-71234567-1")));
        // The listing's order, as the listing screen gives it.
        for (auto tipo : {TipoListado::Sujetos, TipoListado::Retribuciones, TipoListado::Colocaciones}) {
            // Only a template that matches one of the three listing definitions gets an order. For
            // any other template, such as the error report, no order is set here.
            if (Definicion(tipo).pReporte == plantilla)
                m.setOrden(Definicion(tipo).orden);
        }
        const int estado = m.imprimir();
        // EXPECT rather than ASSERT, so the page count below still runs and reports -1 when
        // nothing was written.
        EXPECT_EQ(estado, 0) << m.detalleError().toStdString();
        return paginasPdf(archivo(nombre));
    }

    // Every name gets ".pdf" inside destino_, so a sample written twice under one name overwrites
    // itself.
    QString archivo(const QString& nombre) const { return QDir(destino_).filePath(nombre + s(".pdf")); }

    // The PDF the program writes for a print when there is no printer, moved to destino.
    int recojo(const QString& escrito, const QString& nombre)
    {
        // QFile::rename fails when the target exists. With QUELNOR_MUESTRAS set, a file left by an
        // earlier run would otherwise block the move.
        QFile::remove(archivo(nombre));
        EXPECT_TRUE(QFile::rename(QDir(programa()).filePath(escrito), archivo(nombre))) << escrito.toStdString();
        return paginasPdf(archivo(nombre));
    }

    test::InteraccionGuionada ui;
    QString destino_;
};

// Indexed with i % 12, so the 48 subjects reuse each name four times. The mix of commas,
// apostrophes, ampersands, hyphens and accented letters exercises the listings' text handling.
const char* const kNombres[] = {
    "Müller, Hans-Peter",          "Globex Corporation Limited",  "Rossi, Giulia Francesca",
    "Nakamura Trading K.K.",       "O'Connor, Siobhan",           "Pacific Rim Investments LLC",
    "Dubois, Jean-Baptiste Marie", "Nordic Shipping AS",          "García Márquez, Gabriela",
    "Van der Berg Holding B.V.",   "Smith & Wesson Consulting",   "Ivanova, Yekaterina",
};

TEST_F(Muestras, CadaDocumentoSeImprimeEnPdf)
{
    // 48 subjects, each with one retribution and one placement. These counts produce the 3, 2 and
    // 2 pages expected below.
    for (int i = 0; i < 48; ++i) {
        // A letter cycling through A..Z plus a growing number. For example, i = 27 gives 'B' and
        // 9876543 + 27 * 7919 = 10090356, so "B-10090356".
        const QString nif = QStringLiteral("%1-%2").arg(QChar(u'A' + i % 26)).arg(9876543 + i * 7919);
        const QString nombre = s(kNombres[i % 12]);
        // Every third row (i % 3 == 0) is person type 2 with document type "02", no document
        // number and a date. The others are type 1 with "P" plus a number and no date. i % 4 == 0
        // leaves CDI empty and i % 5 == 0 adds a representative, so i = 0 hits all three.
        base().exec(
            s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
              "NroDoc_Descripcion, PaisExpidio, Nacionalidad, PaisResidencia, EstadoProvincia, "
              "CiudadLocalidad, Direccion, LugarNacimiento_Constitucion, FechaNacimiento_Constitucion, "
              "ResidenciaTributaria, CDI, CUITRepresentante, ApynRepresentante) "
              "VALUES (?, 201402, ?, ?, ?, ?, ?, '276', '276', '276', 'BAYERN', 'MÜNCHEN', "
              "'LEOPOLDSTRASSE 123, 4. OBERGESCHOSS, WOHNUNG 12', '276', ?, '276', ?, ?, ?)"),
            {test::kCuitPrueba, double(i % 3 == 0 ? 2 : 1), nif, nombre.toUpper(),
             i % 3 == 0 ? s("02") : s("01"), i % 3 == 0 ? s("") : QStringLiteral("P%1").arg(4500000 + i),
             i % 3 == 0 ? s("19981015") : s(""), i % 4 == 0 ? s("") : s("20123456786"),
             i % 5 == 0 ? 20301234561.0 : 0.0, i % 5 == 0 ? s("PÉREZ, JUAN CARLOS") : s("")});
        // Odd rows get "001" and even rows "014". Amounts grow with i + 1: i = 1 gives 250001 and
        // 87500.36.
        retribucion(nif, i % 2 ? s("001") : s("014"), 125000.5 * (i + 1), 43750.18 * (i + 1));
        colocacion(nif, s("04"), 1500000.75 * (i + 1));
    }
    EXPECT_EQ(listado(s("Sujetos.rpt"), s("DETALLE DE LOS SUJETOS NO RESIDENTES "), s("sujetos")), 3);
    EXPECT_EQ(listado(s("Retribuciones.rpt"),
                      s("DETALLE DE RETRIBUCIONES, GANANCIAS Y ENRIQUECIMIENTOS PAGADOS DEL PERIODO "),
                      s("retribuciones")),
              2);
    EXPECT_EQ(listado(s("Colocaciones.rpt"), s("DETALLE DE COLOCACIONES, INVERSIONES O TENENCIAS DEL PERIODO "),
                      s("colocaciones")),
              2);

    // Rows 9, 18, …, 63 (seven of them) carry a long message that has to wrap. The rest carry a
    // short one with code 900 + i, e.g. "Registro 1: … 901".
    for (int i = 1; i <= 70; ++i) {
        error(i, i % 9 == 0 ? s("El campo Dirección del registro supera el largo permitido de 50 caracteres; "
                                "se leyó «AVENIDA DEL LIBERTADOR GENERAL SAN MARTÍN 14.500, PISO 12, "
                                "DEPARTAMENTO B, TORRE NORTE». Corrija el archivo y vuelva a importarlo.")
                            : QStringLiteral("Registro %1: el código de país de residencia %2 no existe en la "
                                             "tabla de países.")
                                  .arg(i)
                                  .arg(900 + i));
    }
    EXPECT_EQ(listado(s("reporteerrores.rpt"),
                      s("Errores detectados en la importación del archivo: /home/usuario/datos/sujetos.txt "),
                      s("errores")),
              2);

    DatosFormulario4500 datos{48, 48, 48, QDir(programa()).filePath(s("4817F4500.zip"))};
    // ASSERT, because without a successful print there is no file to collect.
    ASSERT_EQ(ImprimoFormulario4500(sesion, datos, nullptr), 0);
    // The file name is derived from the session context, so it is computed only after printing,
    // from the same context.
    const QString pdf = NombreFormulario4500(sesion.contexto) + QStringLiteral(".pdf");
    EXPECT_EQ(recojo(pdf, s("f4500_con_movimientos")), 1);
    // Changing the context changes both the printed form and its file name, which is therefore
    // recomputed for the second collection.
    sesion.contexto.SinMovimientosActivo = s("S");
    sesion.contexto.SecuenciaActiva = s("03");
    ASSERT_EQ(ImprimoFormulario4500(sesion, datos, nullptr), 0);
    EXPECT_EQ(recojo(NombreFormulario4500(sesion.contexto) + QStringLiteral(".pdf"),
                     s("f4500_sin_movimientos")),
              1);

    // The country table as the tables screen prints it.
    std::vector<QStringList> filas;
    db::Statement paises = tablas().prepare(ConsultaTabla({s("Pais"), s("tblPais")}));
    while (paises.next())
        filas.push_back({paises.text(0), paises.text(1)});
    const auto lineas = ArmoLineas({s("Código"), s("Descripción")}, filas);
    // The fixed date keeps the header text the same on every run; '.' is the thousands separator
    // for page numbers.
    const auto tabla = PaginasTabla(lineas, s("Pais"), test::kTituloPrueba, QDate(2014, 3, 15), u'.');
    ASSERT_TRUE(GuardoPdf(tabla.ADocumento(), archivo(s("tabla_pais"))).ok);
    // The expected count comes from the layout itself, since the number of countries depends on
    // the table the program ships.
    EXPECT_EQ(paginasPdf(archivo(s("tabla_pais"))), int(tabla.paginas.size()));

    // The subjects' import layout as the import screen holds it.
    std::vector<CampoDisenio> campos;
    db::Statement disenio = tablas().prepare(
        s("SELECT Orden, Descripcion, Desde, Hasta, TipoDatos, Longitud, Formato FROM DisenioImportacion "
          "WHERE Tipo = '01' AND Orden > 0 ORDER BY Orden"));
    // Numeric columns are read with value() and text columns with text(), in the order
    // CampoDisenio takes them.
    while (disenio.next())
        campos.push_back({disenio.value(0), disenio.text(1), disenio.value(2), disenio.value(3),
                          disenio.text(4), disenio.text(5), disenio.text(6)});
    const auto hojas = PaginasDisenio(campos, s("Importación Sujetos No Residentes"), test::kTituloPrueba,
                                      QDate(2014, 3, 15), u'.');
    ASSERT_TRUE(GuardoPdf(hojas.ADocumento(), archivo(s("disenio_sujetos"))).ok);
    EXPECT_EQ(paginasPdf(archivo(s("disenio_sujetos"))), 1);
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object is created first and lives until the tests return; InitGoogleTest
    // then removes its own flags from argv.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
