// The user guide as the build makes it: the written guide of data/ayuda with its generated
// parts, made from a program folder's SI010000.MDB (built from the real data folder). Every
// message the rule catalogue lists has its entry, with cause and remedy, under its anchor;
// the layout tables show the 17, 11 and 9 fields of the three record types; every field of an
// entry screen's table stands for rule fields and carries the anchors F1 opens; every order
// of the batch command has its section. Then the files the build laid out in the program
// folder, and the manual page as `man -l` renders it.

#include "base/Version.h"
#include "lote/ComandoLote.h"
#include "lote/ManualLote.h"
#include "tests/support/TestSupport.h"
#include "tools/GuiaAyuda.h"
#include "validation/CatalogoMensajes.h"
#include "validation/MotorValidacion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <map>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Leo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of the guide from an anchor to the next chapter or topic heading.
QString Tramo(const QString& html, const QString& ancla)
{
    const qsizetype desde = html.indexOf(s("name=\"%1\"").arg(ancla));
    if (desde < 0)
        return {};
    static const QRegularExpression siguiente(s("<h[23]>"));
    const qsizetype hasta = html.indexOf(siguiente, desde);
    return html.mid(desde, hasta < 0 ? -1 : hasta - desde);
}

class GuiaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        carpeta = new test::CarpetaPrueba;
        const QString programa = carpeta->ArmoCarpetaPrograma();
        db::Database tablas =
            db::Database::open(QDir(programa).filePath(s("SI010000.MDB")), test::kClavePrueba);
        QString error;
        guia = new QString(tools::ArmoGuia(
            Leo(test::CarpetaDatos() + s("/ayuda/QuelnorAyuda.html")), tablas, &error));
        ASSERT_FALSE(guia->isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete guia;
        delete carpeta;
    }
    static inline test::CarpetaPrueba* carpeta = nullptr;
    static inline QString* guia = nullptr;
};

TEST_F(GuiaTest, CadaMensajeDelMotorTieneSuEntradaConCausaYRemedio)
{
    ASSERT_FALSE(HallazgosPosibles().empty());
    for (const HallazgoPosible& h : HallazgosPosibles()) {
        const QString entrada = Tramo(*guia, tools::AnclaMensaje(h.codigo, int(h.sufijo)));
        const QString mensaje = MensajeRegla(h.codigo, h.sufijo);
        ASSERT_FALSE(entrada.isEmpty()) << "sin entrada: " << mensaje.toStdString();
        const qsizetype fin = entrada.indexOf(s("</dd>"));
        const QString propia = entrada.left(fin);
        EXPECT_TRUE(propia.contains(mensaje.toHtmlEscaped())) << mensaje.toStdString();
        EXPECT_TRUE(propia.contains(CausaHallazgo(h.codigo, h.sufijo).toHtmlEscaped()));
        EXPECT_TRUE(propia.contains(RemedioHallazgo(h.codigo, h.sufijo).toHtmlEscaped()));
    }
    for (const FallaPosible& f : FallasEjecucion())
        EXPECT_TRUE(guia->contains(f.descripcion.toHtmlEscaped())) << f.descripcion.toStdString();
    EXPECT_FALSE(guia->contains(s("generado:"))) << "una marca quedó sin reemplazar";
}

TEST_F(GuiaTest, LosDiseniosMuestran17_11Y9Campos)
{
    const struct {
        const char* ancla;
        int campos;
        int largo;
    } casos[] = {{"disenio-01", 17, 268}, {"disenio-02", 11, 172}, {"disenio-03", 9, 139}};
    for (const auto& c : casos) {
        const QString tabla = Tramo(*guia, s(c.ancla));
        ASSERT_FALSE(tabla.isEmpty()) << c.ancla;
        // One header row and one row per field.
        EXPECT_EQ(tabla.count(s("<tr>")), c.campos + 1) << c.ancla;
        EXPECT_TRUE(
            tabla.contains(s("%1 caracteres por línea, %2 campos").arg(c.largo).arg(c.campos)))
            << c.ancla;
    }
    // A row: position, width, kind and remark of the subjects' NIF.
    EXPECT_TRUE(
        Tramo(*guia, s("disenio-01"))
            .contains(
                s("<td align=\"right\">2</td><td align=\"right\">2</td><td align=\"right\">21</td>"
                  "<td align=\"right\">20</td><td>Alfanumérico</td>")));
}

TEST_F(GuiaTest, CadaPantallaTieneSuTemaYCadaCampoSusAnclasYMensajes)
{
    const std::map<QString, int> campos = {{s("01"), 17}, {s("02"), 11}, {s("03"), 9}};
    ASSERT_EQ(tools::PantallasConCampos().size(), 3u);
    for (const tools::PantallaCampos& p : tools::PantallasConCampos()) {
        const std::string nombre = p.pantalla.toStdString();
        EXPECT_TRUE(guia->contains(s("<h2><a name=\"%1\"></a>").arg(p.pantalla))) << nombre;
        const QString tabla = Tramo(*guia, p.pantalla + s("-campos"));
        QStringList filas = tabla.split(s("<tr>"));
        filas.removeFirst();  // before the table
        filas.removeFirst();  // the header row
        ASSERT_EQ(filas.size(), campos.at(p.tipoDisenio)) << nombre;
        for (const QString& fila : filas) {
            // Every field of the layout stands for a rule field: it has its anchor and
            // links to its messages.
            EXPECT_TRUE(fila.contains(s("name=\"campo-%1-").arg(p.tipoDisenio)))
                << nombre << ": " << fila.toStdString();
            EXPECT_TRUE(fila.contains(s("href=\"#msg-"))) << nombre << ": " << fila.toStdString();
        }
        for (const tools::ControlCampo& c : p.controles) {
            EXPECT_TRUE(tabla.contains(s("name=\"%1.%2\"").arg(p.pantalla, c.control)))
                << nombre << "." << c.control.toStdString();
        }
    }
    // A field with a code table says which.
    EXPECT_TRUE(Tramo(*guia, s("frmCgaSujetos-campos"))
                    .contains(s("Tabla de códigos de Tipo de Entidad: Tipos de Entidad.")));
}

TEST_F(GuiaTest, ElCapituloDelLoteTieneCadaOrdenYSusOpciones)
{
    const std::vector<lote::AyudaOrden> ordenes = lote::AyudaOrdenes();
    ASSERT_GE(ordenes.size(), 5u);
    for (const lote::AyudaOrden& o : ordenes) {
        const QString seccion = Tramo(*guia, s("lote-") + o.nombre);
        ASSERT_FALSE(seccion.isEmpty()) << o.nombre.toStdString();
        EXPECT_TRUE(seccion.contains(o.sinopsis.toHtmlEscaped())) << o.nombre.toStdString();
        for (const auto& [forma, significado] : o.opciones)
            EXPECT_TRUE(seccion.contains(forma.toHtmlEscaped())) << forma.toStdString();
    }
    EXPECT_TRUE(guia->contains(lote::EstadosSalida().toHtmlEscaped()));
}

TEST_F(GuiaTest, UnaMarcaDesconocidaEsUnError)
{
    db::Database tablas = db::Database::open(
        QDir(carpeta->raiz()).filePath(s("Quelnor/SI010000.MDB")), test::kClavePrueba);
    QString error;
    EXPECT_TRUE(tools::ArmoGuia(s("<p><!-- generado: nada --></p>"), tablas, &error).isEmpty());
    EXPECT_TRUE(error.contains(s("Marca desconocida"))) << error.toStdString();
    error.clear();
    EXPECT_TRUE(tools::ArmoGuia(s("<!-- generado: disenio 07 -->"), tablas, &error).isEmpty());
    EXPECT_TRUE(error.contains(s("tipo 07"))) << error.toStdString();
}

// What the build laid out beside the program: the same guide, and the manual page that
// man renders with every order.
TEST_F(GuiaTest, LaConstruccionDejaLaAyudaYLaPaginaDeManualJuntoAlPrograma)
{
    const QString programa = qEnvironmentVariable("QUELNOR_SUITE_DIR") + s("/Quelnor");
    EXPECT_EQ(Leo(programa + s("/QuelnorAyuda.html")), *guia);
    const QString pagina = programa + s("/quelnor-lote.1");
    ASSERT_TRUE(QFile::exists(pagina));
    EXPECT_EQ(Leo(pagina), lote::PaginaManual(VersionPrograma()));

    const QString man = QStandardPaths::findExecutable(s("man"));
    if (man.isEmpty())
        GTEST_SKIP() << "man no está instalado";
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(s("MANPAGER"), s("cat"));
    entorno.insert(s("MANWIDTH"), s("100"));
    p.setProcessEnvironment(entorno);
    p.start(man, {s("-l"), pagina});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << errores.toStdString();
    EXPECT_FALSE(errores.contains(s("warning"))) << errores.toStdString();
    for (const char* seccion : {"NOMBRE", "SINOPSIS", "ÓRDENES", "ESTADO DE SALIDA", "EJEMPLOS"})
        EXPECT_TRUE(salida.contains(s(seccion))) << seccion << "\n" << salida.toStdString();
    for (const lote::AyudaOrden& o : lote::AyudaOrdenes())
        EXPECT_TRUE(salida.contains(o.sinopsis.section(u' ', 0, 1))) << o.nombre.toStdString();
    EXPECT_TRUE(salida.contains(s("--periodo AAAAMM"))) << salida.toStdString();
}

}  // namespace
