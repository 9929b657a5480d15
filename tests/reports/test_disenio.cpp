// The printed import layout: the page model (59 fields a page, the header of each page, the
// columns and their cuts) and the print from tmpImportacion through the session.

#include "reports/core/DisenioRegistro.h"
#include "reports/ui/Reportes.h"
#include "tests/reports/EntornoReportes.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

using namespace quelnor;
using namespace quelnor::reportes;

namespace {

// The literals carry accented UTF-8 text, decoded explicitly rather than through the default
// conversion.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Field i spans columns 2i-1 to 2i, so field 3 is 5 to 6; the type text and the size "1234" are
// longer than their columns, which lets the column test see them cut.
std::vector<CampoDisenio> campos(int n)
{
    std::vector<CampoDisenio> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({double(i), QStringLiteral("Campo %1").arg(i), i * 2 - 1, i * 2, s("Alfanumérico largo"),
                       s("1234"), QStringLiteral("Observación %1").arg(i)});
    return out;
}

ImpresionCaracteres paginas(int n)
{
    return PaginasDisenio(campos(n), s("Importación Sujetos No Residentes"), test::kTituloPrueba,
                          QDate(2014, 3, 15), u'.');
}

TEST(PaginasDeDisenio, CincuentaYNueveCamposLlenanUnaPagina)
{
    const auto imp = paginas(59);
    ASSERT_EQ(imp.paginas.size(), 1u);
    const PaginaCaracteres& p = imp.paginas[0];
    ASSERT_TRUE(p.en(2, 7) && p.en(2, 65));
    EXPECT_EQ(p.en(2, 7)->texto, s("01"));
    EXPECT_EQ(p.en(2, 65)->texto, s("59"));
}

TEST(PaginasDeDisenio, ElCampo60EmpiezaLaSegundaPaginaConSuEncabezado)
{
    const auto imp = paginas(60);
    ASSERT_EQ(imp.paginas.size(), 2u);
    const int derecha = kColumnasPagina - 15;
    for (int n = 0; n < 2; ++n) {
        const PaginaCaracteres& p = imp.paginas[size_t(n)];
        ASSERT_TRUE(p.en(0, 2) && p.en(derecha, 2) && p.en(0, 3) && p.en(derecha, 3));
        EXPECT_EQ(p.en(0, 2)->texto, test::kTituloPrueba);
        EXPECT_EQ(p.en(derecha, 2)->texto, QStringLiteral("Página: %1").arg(n + 1));
        EXPECT_EQ(p.en(0, 3)->texto, s("Diseño de registro de Importación Sujetos No Residentes"));
        EXPECT_EQ(p.en(derecha, 3)->texto, s("15/03/2014"));
        QStringList titulos;
        for (const Celda& c : p.linea(5))
            titulos << c.texto;
        EXPECT_EQ(titulos, (QStringList{s("N°"), s("Nombre del Campo"), s("Dsde"), s("Hsta"), s("Tipo de dato"),
                                        s("Tam"), s("Observaciones")}));
    }
    const PaginaCaracteres& dos = imp.paginas[1];
    ASSERT_TRUE(dos.en(2, 7));
    EXPECT_EQ(dos.en(2, 7)->texto, s("60"));
    EXPECT_EQ(dos.en(2, 8), nullptr);
}

TEST(PaginasDeDisenio, CadaColumnaEnSuLugarConSusCortes)
{
    const PaginaCaracteres p = paginas(1).paginas[0];
    std::vector<std::pair<int, QString>> fila;
    for (const Celda& c : p.linea(7))
        fila.emplace_back(c.columna, c.texto);
    const std::vector<std::pair<int, QString>> esperada{
        {2, s("01")},    {6, s("Campo 1")},       {45, s("001")},  {52, s("002")},
        {58, s("Alfanumérico")}, {73, s("123")}, {79, s("Observación 1")}};
    EXPECT_EQ(fila, esperada);
    EXPECT_EQ(p.en(79, 7)->puntos, 7);
    EXPECT_EQ(p.en(6, 7)->puntos, 7);
    // The headings' bars stand where the rows' bars do, and every row is ruled above and the
    // last one below.
    std::vector<double> encabezado, renglon;
    for (const Barra& b : p.barras)
        (b.desde == 5 ? encabezado : renglon).push_back(b.columna);
    EXPECT_EQ(encabezado, renglon);
    std::vector<double> reglas;
    for (const Regla& r : p.reglas)
        reglas.push_back(r.linea);
    EXPECT_EQ(reglas, (std::vector<double>{4, 6, 7, 8}));
}

TEST(PaginasDeDisenio, LasObservacionesLargasSiguenEnOtrasLineasALaMismaLetra)
{
    // Remarks as the master layout holds them, one of them a single word longer than the
    // column.
    const QString larga = s("Formato AAAAMMDD. Completar con ceros a la izquierda hasta su "
                            "longitud, sin separadores ni blancos intermedios.");
    const QString palabra = s("https://www.kavrel.gob.ar/sujetos-no-residentes/diseños");
    std::vector<CampoDisenio> lista = campos(3);
    lista[0].formato = larga;
    lista[1].formato = palabra;
    const auto imp = PaginasDisenio(lista, s("Importación Sujetos No Residentes"),
                                    test::kTituloPrueba, QDate(2014, 3, 15), u'.');
    ASSERT_EQ(imp.paginas.size(), 1u);
    const PaginaCaracteres& p = imp.paginas[0];
    // The remarks column runs from column 79 to the page's last column, in points.
    const double ancho = (kColumnasPagina - 79) * kPuntosColumna;

    // Each field's remarks: its lines, from the row's first line down, all at the listing's
    // size, each within the column, together the whole text.
    int linea = 7;
    for (size_t i = 0; i < lista.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(p.en(2, linea));
        EXPECT_EQ(p.en(2, linea)->texto, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        QString junto;
        int lineas = 0;
        // Remark cells are gathered down column 79 until the next field's number appears in column
        // 2, which ends the row.
        for (const Celda* c = p.en(79, linea); c && (lineas == 0 || !p.en(2, linea + lineas));
             c = p.en(79, linea + lineas)) {
            EXPECT_EQ(c->puntos, kPuntosDisenio);
            EXPECT_EQ(c->lineas, 1);
            EXPECT_LE(AnchoTexto(c->texto, c->puntos, false), ancho) << qPrintable(c->texto);
            // The second field's text is one word cut across lines, so its pieces join with no
            // blank; the others were wrapped at blanks.
            junto += (junto.isEmpty() || i == 1 ? QString() : s(" ")) + c->texto;
            ++lineas;
        }
        EXPECT_EQ(junto, lista[i].formato);
        EXPECT_GE(lineas, i < 2 ? 3 : 1);
        // The row's bars run down all its lines, and the next row is ruled under them.
        for (const Barra& b : p.barras) {
            if (b.desde == linea) {
                EXPECT_EQ(b.hasta, linea + lineas);
            }
        }
        linea += lineas;
        EXPECT_NE(std::find_if(p.reglas.begin(), p.reglas.end(),
                               [&](const Regla& r) { return r.linea == linea; }),
                  p.reglas.end());
    }

    // Nothing in the page model shrinks them when painted.
    const Documento doc = imp.ADocumento();
    for (const Texto& t : doc.paginas[0].textos)
        EXPECT_GE(t.puntos, kPuntosDisenio) << qPrintable(t.texto);
}

TEST(PaginasDeDisenio, UnaFilaNoSeParteEntrePaginas)
{
    // Fields of several remark lines, one more than a page holds whole: the page's last
    // lines stay empty rather than cut a row, and the next field opens the second page.
    const QString observacion =
        s("Completar con ceros a la izquierda hasta su longitud total, sin blancos.");
    // alto is how many lines one row takes; the page holds filas whole rows, and filas + 1 fields
    // force a second page. If a page had 59 lines and alto were 3, filas would be 19, and the last
    // row on page one would start 54 lines below the first.
    const int alto = int(LineasObservaciones(observacion).size());
    ASSERT_GE(alto, 2);
    const int lineasPagina = kUltimaLineaDisenio - kPrimeraLineaDisenio + 1;
    // If rows filled the page exactly, no lines would be left empty and the case would not show
    // that a row is never split.
    ASSERT_NE(lineasPagina % alto, 0) << "the case needs a page that a row does not fill";
    const int filas = lineasPagina / alto;
    std::vector<CampoDisenio> lista = campos(filas + 1);
    for (CampoDisenio& c : lista)
        c.formato = observacion;
    const auto imp = PaginasDisenio(lista, s("Importación Sujetos No Residentes"),
                                    test::kTituloPrueba, QDate(2014, 3, 15), u'.');
    ASSERT_EQ(imp.paginas.size(), 2u);
    const int ultima = kPrimeraLineaDisenio + (filas - 1) * alto;
    ASSERT_TRUE(imp.paginas[0].en(2, ultima));
    auto numero = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    EXPECT_EQ(imp.paginas[0].en(2, ultima)->texto, numero(filas));
    // The line after the last whole row on page one has no remark cell, so the leftover lines stay
    // blank.
    EXPECT_EQ(imp.paginas[0].en(79, ultima + alto), nullptr);
    ASSERT_TRUE(imp.paginas[1].en(2, 7));
    EXPECT_EQ(imp.paginas[1].en(2, 7)->texto, numero(filas + 1));
    // On page two, the extra field's last remark line is still present at column 79.
    EXPECT_TRUE(imp.paginas[1].en(79, 7 + alto - 1));
}

class Disenio : public test::EntornoReportes {
protected:
    // Collects the messages the print shows, read back as titulo and texto through ui.mensajes.
    test::InteraccionGuionada ui;
};

TEST_F(Disenio, ImprimeTmpImportacionEnSuOrdenYSinImpresoraDejaUnPdf)
{
    {
        db::Transaction tx(base());
        // Rows go in with Orden 2, 1 and 3 inside one transaction, and each description has an
        // apostrophe passed as a bound value.
        for (int orden : {2, 1, 3})
            base().exec(s("INSERT INTO tmpImportacion (Orden, Descripcion, Desde, Hasta, TipoDatos, Longitud, "
                          "Formato) VALUES (?, ?, 1, 1, 'Numérico', '1', '')"),
                        {double(orden), QStringLiteral("Campo %1 de D'Angelo").arg(orden)});
        tx.commit();
    }
    const auto leidos = LeoDisenio(base());
    ASSERT_EQ(leidos.size(), 3u);
    // The first row read is the first one inserted, Orden 2, not the lowest Orden.
    EXPECT_EQ(leidos[0].descripcion, s("Campo 2 de D'Angelo"));

    ImprimoDisenio(sesion, s("Importación Sujetos No Residentes"), nullptr);
    const QString pdf = QDir(programa()).filePath(s("DisenioRegistro.pdf"));
    EXPECT_TRUE(QFile::exists(pdf));
    // One message names the PDF by its native path, and the second reports success.
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_TRUE(ui.mensajes[0].texto.contains(QDir::toNativeSeparators(pdf)));
    EXPECT_EQ(ui.mensajes[1].titulo, s("INFORMACION"));
    EXPECT_EQ(ui.mensajes[1].texto, s("La impresión finalizó correctamente."));
}

TEST_F(Disenio, UnaFallaSeMuestraConSuNumero)
{
    // Without the table the read fails, and a single ERROR message is expected, starting with a
    // fixed text and CRLF and closing with ')'.
    base().exec(s("DROP TABLE tmpImportacion"));
    ImprimoDisenio(sesion, s("Importación Sujetos No Residentes"), nullptr);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_TRUE(ui.mensajes[0].texto.startsWith(
        s("No se puede imprimir el diseño de registro, se ha producido el error \r\n")));
    EXPECT_TRUE(ui.mensajes[0].texto.endsWith(u')'));
}

}  // namespace

int main(int argc, char** argv)
{
    // The QApplication is built before the tests run, since they paint pages and open widgets.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
