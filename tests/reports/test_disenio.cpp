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

using namespace quelnor;
using namespace quelnor::reportes;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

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
    EXPECT_EQ(p.en(79, 7)->puntos, 5);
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

class Disenio : public test::EntornoReportes {
protected:
    test::InteraccionGuionada ui;
};

TEST_F(Disenio, ImprimeTmpImportacionEnSuOrdenYSinImpresoraDejaUnPdf)
{
    {
        db::Transaction tx(base());
        for (int orden : {2, 1, 3})
            base().exec(s("INSERT INTO tmpImportacion (Orden, Descripcion, Desde, Hasta, TipoDatos, Longitud, "
                          "Formato) VALUES (?, ?, 1, 1, 'Numérico', '1', '')"),
                        {double(orden), QStringLiteral("Campo %1 de D'Angelo").arg(orden)});
        tx.commit();
    }
    const auto leidos = LeoDisenio(base());
    ASSERT_EQ(leidos.size(), 3u);
    EXPECT_EQ(leidos[0].descripcion, s("Campo 2 de D'Angelo"));

    ImprimoDisenio(sesion, s("Importación Sujetos No Residentes"), nullptr);
    const QString pdf = QDir(programa()).filePath(s("DisenioRegistro.pdf"));
    EXPECT_TRUE(QFile::exists(pdf));
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_TRUE(ui.mensajes[0].texto.contains(QDir::toNativeSeparators(pdf)));
    EXPECT_EQ(ui.mensajes[1].titulo, s("INFORMACION"));
    EXPECT_EQ(ui.mensajes[1].texto, s("La impresión finalizó correctamente."));
}

TEST_F(Disenio, UnaFallaSeMuestraConSuNumero)
{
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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
