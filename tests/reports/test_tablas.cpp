// The code tables screen frmTablas: which tables it lists, the width of the codes, the print
// through tmpListado with its line packing and page model, and the export file's bytes.

#include "db/Apertura.h"
#include "reports/ui/FrmTablas.h"
#include "reports/ui/Reportes.h"
#include "reports/core/DocumentoPdf.h"
#include "reports/core/TablasSistema.h"
#include "tests/reports/EntornoReportes.h"
#include "tests/support/Permisos.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace quelnor;
using namespace quelnor::reportes;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class Tablas : public test::EntornoReportes {
protected:
    // The form is destroyed before the environment's teardown, because it was built on sesion,
    // which the environment owns.
    void TearDown() override
    {
        frm.reset();
        EntornoReportes::TearDown();
    }

    // SI010000.MDB is read-only for the program; the test changes its copy beside it.
    void cambio(const std::function<void(db::Database&)>& f)
    {
        db::Database rw = db::Database::open(db::RutaTablas(programa()), test::kClavePrueba);
        f(rw);
    }
    // Empties the table, then inserts each code/description pair as given. An empty list leaves
    // the table empty. Codes go in unpadded, e.g. "5", so the padding checked later comes from the
    // form.
    void reemplazo(const char* tabla, std::initializer_list<std::pair<const char*, QVariant>> filas)
    {
        cambio([&](db::Database& b) {
            // The table name is spliced into the SQL because identifiers cannot be bound; the
            // values are bound.
            b.exec(QStringLiteral("DELETE FROM %1").arg(s(tabla)));
            for (const auto& [codigo, descripcion] : filas)
                b.exec(QStringLiteral("INSERT INTO %1 (Codigo, Descripcion) VALUES (?, ?)").arg(s(tabla)),
                       {s(codigo), descripcion});
        });
    }

    void abro()
    {
        frm = std::make_unique<FrmTablas>(sesion);
        // Titulo is set before Preparo, and the window title checked in the first test equals it.
        frm->Titulo = s("Consulta de las tablas del sistema");
        frm->Preparo();
        frm->show();
        // Waiting for exposure lets the mouse clicks sent later reach the buttons.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    }
    QComboBox* combo() { return frm->findChild<QComboBox*>(s("cmbTablas")); }
    void elijo(const char* tabla)
    {
        // findText matches exactly and case-sensitively by default. An ASSERT inside a helper ends
        // only the helper, and the calling test goes on.
        const int i = combo()->findText(s(tabla));
        ASSERT_GE(i, 0) << tabla;
        combo()->setCurrentIndex(i);
        ASSERT_EQ(frm->tablaActual(), s(tabla));
    }
    QString celda(int fila, int columna)
    {
        return frm->modelo()->data(frm->modelo()->index(fila, columna)).toString();
    }
    // Buttons are found by object name. A renamed button makes findChild return null.
    void click(const char* boton) { QTest::mouseClick(frm->findChild<QPushButton*>(s(boton)), Qt::LeftButton); }

    test::InteraccionGuionada ui;
    std::unique_ptr<FrmTablas> frm;
};

// Of the four created tables, only "TblAgricola_Campania" must show up, as "Agricola_Campania":
// the prefix is dropped whatever its case. The catastral tables, "Otra" and DisenioImportacion
// stay out.
TEST_F(Tablas, ListaLasTablasDeCodigosMenosLasCatastrales)
{
    cambio([](db::Database& b) {
        for (const char* t : {"TBLCATASTRAL", "tblCodCatastral", "Otra", "TblAgricola_Campania"})
            b.exec(QStringLiteral("CREATE TABLE %1 (Codigo TEXT, Descripcion TEXT)").arg(s(t)));
    });
    abro();
    EXPECT_EQ(frm->windowTitle(), s("Consulta de las tablas del sistema"));
    QStringList items;
    for (int i = 0; i < combo()->count(); ++i)
        items << combo()->itemText(i);
    for (const char* t : {"Pais", "Provincias", "TipoPersona", "TipoMoneda", "Documentos"})
        EXPECT_TRUE(items.contains(s(t))) << t;
    // Case-insensitive, so no capitalisation of an excluded name may slip through.
    for (const char* t : {"CATASTRAL", "CodCatastral", "Otra", "DisenioImportacion"})
        EXPECT_FALSE(items.contains(s(t), Qt::CaseInsensitive)) << t;
    // In the order the database lists them: the table made last comes last.
    EXPECT_EQ(items.last(), s("Agricola_Campania"));
    // Opening selects the first item and already loads its rows.
    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(frm->tablaActual(), items.first());
    EXPECT_GT(frm->modelo()->rowCount(), 0);
    EXPECT_EQ(combo()->accessibleName(), s("Tabla"));
}

TEST_F(Tablas, CadaTablaMuestraSusCodigosConSuAncho)
{
    reemplazo("tblProvincias", {{"5", s("Catamarca")}});
    reemplazo("tblTipoPersona", {{"1", s("Persona física")}});
    reemplazo("tblPais", {{"32", s("Argentina")}});
    reemplazo("tblTipoMoneda", {{"PES", s("Pesos")}});
    reemplazo("tblDocumentos", {{"7", s("Cédula")}});
    reemplazo("tblSituacion_IVA", {{"3", s("Exento")}});
    abro();
    struct Caso {
        const char* tabla;
        const char* codigo;
        const char* descripcion;
    };
    // Codes are padded per table: "5" becomes "05" for provinces and documents, "32" becomes "032"
    // for countries. TipoPersona, TipoMoneda and Situacion_IVA stay as stored. Descriptions are
    // upper-cased, accented letters included.
    for (const Caso& c : {Caso{"Provincias", "05", "CATAMARCA"}, Caso{"TipoPersona", "1", "PERSONA FÍSICA"},
                          Caso{"Pais", "032", "ARGENTINA"}, Caso{"TipoMoneda", "PES", "PESOS"},
                          Caso{"Documentos", "07", "CÉDULA"}, Caso{"Situacion_IVA", "3", "EXENTO"}}) {
        elijo(c.tabla);
        EXPECT_EQ(celda(0, 0), s(c.codigo)) << c.tabla;
        EXPECT_EQ(celda(0, 1), s(c.descripcion)) << c.tabla;
    }
}

// Labels are upper-cased with a colon, trimmed ("Descripción " loses its space), and values are
// trimmed and upper-cased (" corta " becomes "CORTA"). Each field is followed by five spaces. The
// 190-character description does not fit beside the code, so the row takes two lines that share
// its number.
TEST(LineasDeTabla, UnaFilaLargaSaleEnDosLineasConElMismoNumero)
{
    const QString larga = QString(190, u'X');
    const auto lineas = ArmoLineas({s("Código"), s("Descripción ")},
                                   {{s("001"), larga}, {s("002"), s(" corta ")}});
    ASSERT_EQ(lineas.size(), 3u);
    EXPECT_EQ(lineas[0].linea, s("001"));
    EXPECT_EQ(lineas[0].detalle, s("CÓDIGO: 001     "));
    EXPECT_EQ(lineas[1].linea, s("001"));
    EXPECT_EQ(lineas[1].detalle, s("DESCRIPCIÓN: ") + larga + s("     "));
    EXPECT_EQ(lineas[2].linea, s("002"));
    EXPECT_EQ(lineas[2].detalle, s("CÓDIGO: 002     DESCRIPCIÓN: CORTA     "));
}

TEST(PaginasDeTabla, LaLinea62EmpiezaUnaPaginaNuevaConSuEncabezado)
{
    std::vector<LineaListado> lineas;
    for (int i = 1; i <= 62; ++i)
        lineas.push_back({QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("DETALLE %1").arg(i)});
    const auto imp = PaginasTabla(lineas, s("Pais"), test::kTituloPrueba, QDate(2014, 3, 15), u'.');
    ASSERT_EQ(imp.paginas.size(), 2u);
    // The page number and date sit 15 columns from the right edge.
    const int derecha = kColumnasPagina - 15;
    for (int p = 0; p < 2; ++p) {
        const PaginaCaracteres& pg = imp.paginas[size_t(p)];
        ASSERT_TRUE(pg.en(0, 2) && pg.en(derecha, 2) && pg.en(0, 3) && pg.en(derecha, 3)) << p;
        EXPECT_EQ(pg.en(0, 2)->texto, test::kTituloPrueba + QString(10, u' '));
        EXPECT_TRUE(pg.en(0, 2)->negrita);
        EXPECT_EQ(pg.en(derecha, 2)->texto, QStringLiteral("Página: %1").arg(p + 1));
        EXPECT_EQ(pg.en(0, 3)->texto, s("          Tablas del Sistema (PAIS)"));
        EXPECT_EQ(pg.en(derecha, 3)->texto, s("15/03/2014"));
        ASSERT_EQ(pg.reglas.size(), 1u);
        EXPECT_EQ(pg.reglas[0].linea, 4);
    }
    const PaginaCaracteres& uno = imp.paginas[0];
    ASSERT_TRUE(uno.en(0, 5) && uno.en(0, 65));
    EXPECT_EQ(uno.en(0, 5)->texto, s("DETALLE 1          "));
    EXPECT_EQ(uno.en(0, 65)->texto, s("DETALLE 61          "));
    EXPECT_EQ(uno.en(0, 66), nullptr);
    const PaginaCaracteres& dos = imp.paginas[1];
    ASSERT_TRUE(dos.en(0, 5));
    EXPECT_EQ(dos.en(0, 5)->texto, s("DETALLE 62          "));
    EXPECT_EQ(dos.linea(6).size(), 0u);
    // The page number format groups thousands with the given separator.
    EXPECT_EQ(FormatoPagina(1234, u'.'), s("1.234"));
}

TEST_F(Tablas, LaImpresionPasaPorTmpListadoYSinImpresoraDejaUnPdf)
{
    const QString larga = s("Descripción muy larga ") + QString(170, u'z');
    // The third description is 192 characters long, too long to share a line with its code.
    reemplazo("tblPais", {{"32", s("Argentina")}, {"380", s("Italia d'Oltremare")}, {"999", larga}});
    abro();
    elijo("Pais");
    ui.limpiar();
    click("BtnSi");

    std::vector<std::pair<QString, QString>> filas;
    db::Statement st = base().prepare(s("SELECT Linea, Detalle FROM tmpListado ORDER BY rowid"));
    while (st.next())
        filas.emplace_back(st.text(0), st.text(1));
    // Linea is the row's sequence in three digits, not its code: codes 032, 380 and 999 become
    // 001, 002 and 003. The long row's two lines both carry 003.
    const std::vector<std::pair<QString, QString>> esperadas{
        {s("001"), s("CÓDIGO: 032     DESCRIPCIÓN: ARGENTINA     ")},
        {s("002"), s("CÓDIGO: 380     DESCRIPCIÓN: ITALIA D'OLTREMARE     ")},
        {s("003"), s("CÓDIGO: 999     ")},
        {s("003"), s("DESCRIPCIÓN: ") + larga.toUpper() + s("     ")},
    };
    EXPECT_EQ(filas, esperadas);
    // With no printer, the listing ends as a PDF in the program folder, named after the table.
    const QString pdf = QDir(programa()).filePath(s("Tabla Pais.pdf"));
    EXPECT_TRUE(QFile::exists(pdf));
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_TRUE(ui.mensajes[0].texto.contains(QDir::toNativeSeparators(pdf)));
    EXPECT_EQ(ui.mensajes[1].titulo, s("INFORMACION"));
    EXPECT_EQ(ui.mensajes[1].texto, s("La impresión finalizó correctamente."));

    // Printing again replaces the work table.
    click("BtnSi");
    // A second print replaces the work table: still four rows, not eight.
    EXPECT_EQ(base().scalar(s("SELECT count(*) FROM tmpListado")).toInt(), 4);
}

TEST_F(Tablas, LaExportacionEscribeLosBytesEsperados)
{
    // Inserted out of order with a null description, to check the export's ordering, padding,
    // character mapping and empty field.
    reemplazo("tblPais", {{"810", s("País (ex U.R.S.S.)")},
                          {"32", s("Argentina")},
                          {"5", s("Curaçao – Ñandú")},
                          {"999", QVariant()}});
    abro();
    elijo("Pais");
    const QString carpetaDestino = carpeta.path(s("exportaciones"));
    QDir().mkpath(carpetaDestino);
    const QString archivo = QDir(carpetaDestino).filePath(s("Pais.txt"));
    carpeta.EscriboArchivo(s("exportaciones/Pais.txt"), "contenido anterior que debe desaparecer");

    ui.limpiar();
    ui.archivos.push_back(carpetaDestino);
    click("btnExp");
    EXPECT_EQ(ui.pickers, QStringList{s("Indique destino...")});
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Rows come out in code order with CRLF endings. Ñ and Ú lose their accents, while Ç, the
    // dash, parentheses and dots become spaces. The null description gives an empty field, and the
    // earlier contents are gone.
    EXPECT_EQ(f.readAll(), QByteArray("CDGO;DENO\r\n"
                                      "005;CURA AO   NANDU\r\n"
                                      "032;ARGENTINA\r\n"
                                      "810;PAIS  EX U R S S  \r\n"
                                      "999;\r\n"));
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].texto, s("La exportación de la tabla Pais se ha realizado con éxito."));
}

// The export and a printed listing saved as PDF may carry the informant's data: each is left
// readable and writable by its owner only, whatever the umask, also where an earlier file of
// the same name was open to everyone.
TEST_F(Tablas, LaExportacionYElPdfQuedanSoloParaSuDuenio)
{
    const test::UmaskAbierta umask;
    const QString destino = carpeta.path(s("salida"));
    QDir().mkpath(destino);
    const QString exportado = QDir(destino).filePath(s("Pais.txt"));
    const QString pdf = QDir(destino).filePath(s("listado.pdf"));
    const auto lineas = ArmoLineas({s("Código"), s("Descripción")}, {{s("032"), s("ARGENTINA")}});
    const Documento documento =
        PaginasTabla(lineas, s("Pais"), test::kTituloPrueba, QDate(2014, 3, 15), u'.').ADocumento();

    // The first pass writes new files. The second first puts files open to everyone in their
    // place, and both outputs must again end as 0600.
    for (const bool existia : {false, true}) {
        SCOPED_TRACE(existia ? "reemplaza un archivo abierto a todos" : "archivo nuevo");
        if (existia) {
            ASSERT_TRUE(test::EscriboAbierto(exportado, "anterior"));
            ASSERT_TRUE(test::EscriboAbierto(pdf, "anterior"));
        }
        QString archivo;
        QString error;
        // Called directly, without the form; the file is named after the table's display name plus
        // ".txt".
        ASSERT_TRUE(ExportoTabla(tablas(), {s("Pais"), s("tblPais")}, destino, &archivo, &error))
            << error.toStdString();
        EXPECT_EQ(archivo, exportado);
        EXPECT_EQ(test::ModoArchivo(exportado), 0600);
        const ResultadoImpresion r = GuardoPdf(documento, pdf);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(test::ModoArchivo(pdf), 0600);
    }
}

TEST_F(Tablas, UnaCarpetaCanceladaNoExportaYUnaTablaVaciaDejaSoloLosNombres)
{
    reemplazo("tblProvincias", {});
    abro();
    elijo("Provincias");
    ui.limpiar();
    // An empty answer stands for a cancelled folder choice: nothing is written and no message
    // appears.
    ui.archivos.push_back(QString());
    click("btnExp");
    EXPECT_TRUE(ui.mensajes.empty());
    EXPECT_FALSE(QFile::exists(QDir(programa()).filePath(s("Provincias.txt"))));

    ui.archivos.push_back(carpeta.raiz());
    click("btnExp");
    QFile f(carpeta.path(s("Provincias.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An empty table still gets the header line.
    EXPECT_EQ(f.readAll(), QByteArray("CDGO;DENO\r\n"));
}

}  // namespace

int main(int argc, char** argv)
{
    // The widget tests need a QApplication, which must exist before any form is built and outlive
    // all tests.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
