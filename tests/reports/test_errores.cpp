// The error report: every row of TblErrores in the listing screen, rows whole on one page,
// under the error screen's caption whoever asks for it.

#include "reports/ui/FrmListado.h"
#include "reports/ui/MotorReportesPantalla.h"
#include "reports/ui/Reportes.h"
#include "tests/reports/EntornoReportes.h"
#include "tests/support/InteraccionGuionada.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace quelnor;
using namespace quelnor::reportes;
using quelnor::test::TextoCorrido;

namespace {

// Checks the error listing from end to end. Rows go into TblErrores through the fixture, and
// ListadoErrores runs under test::ConListado. While the screen is up, the fixture keeps its
// caption, its view state and every page the engine's last source hands over. The tests then read
// those pages for the page count, each page's header and footer, descriptions cut by a page break,
// the evidence lines under a message and the text of an empty list.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class ReporteErrores : public test::EntornoReportes {
protected:
    // Runs the report and keeps what the screen showed.
    void listo(const QString& titulo)
    {
        // ConListado runs the command in the first lambda and gives the screen to the second. Its
        // result is kept in abrio, which every test asserts before it reads anything else.
        abrio = test::ConListado([&] { ListadoErrores(sesion, titulo, nullptr); },
                                 [&](FrmListado& frm) {
                                     caption = frm.windowTitle();
                                     estado = frm.estadoVista();
                                     // Every page, as the printer would get them.
                                     if (auto d = frm.motor().ultimaFuente()) {
                                         // The document starts from the source's hoja() and then
                                         // takes the pages one by one. The callback answers true
                                         // each time, so every page recorro offers is moved in.
                                         documento = d->hoja();
                                         d->recorro([this](int, Pagina&& p) {
                                             documento.paginas.push_back(std::move(p));
                                             return true;
                                         });
                                     }
                                 });
    }

    test::InteraccionGuionada ui;
    bool abrio = false;
    QString caption;
    // A value of -1 means the screen never reported a state; a successful view leaves 0.
    int estado = -1;
    Documento documento;
};

TEST_F(ReporteErrores, CadaFilaDeLaListaSaleEnteraEnUnaPagina)
{
    QStringList descripciones;
    {
        db::Transaction tx(base());
        // These 130 numbered rows, plus the row numbered 0 below, make the 131 checked at the end.
        for (int i = 1; i <= 130; ++i) {
            QString d =
                QStringLiteral("Registro %1: el código de país %2 no existe.").arg(i).arg(900 + i);
            // Rows 10, 20, ..., 130 take this branch, thirteen rows in all.
            if (i % 10 == 0) {
                // As long as the column allows, wrapped over several lines.
                d = QStringLiteral("Registro %1: ").arg(i);
                // Each word carries the length reached so far, so no word repeats. From "Registro
                // 10: " (13 characters), the first word added is "palabra13 ".
                while (d.size() < 250)
                    d += QStringLiteral("palabra%1 ").arg(d.size());
                // The loop stops once the text reaches 250 characters. left(255) keeps at most
                // 255, and trimmed() drops the blank the last word ended with.
                d = d.left(255).trimmed();
            }
            error(i, d);
            descripciones << d;
        }
        error(0, s("La declaración no tiene Sujetos No Residentes con Retribuciones de O'Brien."));
        descripciones << s(
            "La declaración no tiene Sujetos No Residentes con Retribuciones de O'Brien.");
        tx.commit();
    }
    // This title appears in the page header, followed by period and CUIT, while the caption stays
    // the error screen's own.
    listo(s("Errores detectados en la generación"));
    ASSERT_TRUE(abrio);
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(caption, s("Listado de errores de importación"));
    ASSERT_FALSE(ui.mensajes.empty());
    EXPECT_EQ(ui.mensajes.front().texto,
              s("Se va proceder a visualizar el reporte Listado de errores de importación"));

    const int paginas = int(documento.paginas.size());
    ASSERT_GE(paginas, 3);
    for (int p = 0; p < paginas; ++p) {
        const QString texto = documento.paginas[size_t(p)].todosLosTextos().join(u' ');
        // The footer numbering and the header line must be on every page, not only the first.
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas))) << p;
        EXPECT_TRUE(texto.contains(
            s("Errores detectados en la generación 02/2014 - CUIT INFORMANTE: 30-71234567-1")))
            << p;
    }
    // Every description, whole within one page.
    for (const QString& d : descripciones) {
        // A page's texts are joined with single blanks, so a description wrapped at its blanks
        // still matches whole. One cut by a page break matches on no page, and one printed twice
        // matches on two; both give a count other than 1.
        int en = 0;
        for (const Pagina& p : documento.paginas)
            en += p.todosLosTextos().join(u' ').contains(d) ? 1 : 0;
        EXPECT_EQ(en, 1) << d.toStdString();
    }
    EXPECT_TRUE(TextoCorrido(documento).contains(s("Cantidad de errores: 131")));
}

// A row with its evidence prints, under its message, the field, its columns and the value
// read (trailing blanks as dots); a row without evidence prints its message alone.
TEST_F(ReporteErrores, BajoCadaMensajeSaleElCampoSusColumnasYElValorLeido)
{
    // As the error list writes them (validation/ListaErrores).
    const char* const inserto = "INSERT INTO TblErrores (NREG_ERR, DESC_ERR, CAMPO_ERR, DESDE_ERR, "
                                "HASTA_ERR, VALOR_ERR, EVID_ERR) VALUES (?, ?, ?, ?, ?, ?, ?)";
    // The stored evidence separates its parts with two blanks, while the checks below look for
    // one.
    base().exec(s(inserto), {2.0, s("EL CAMPO FECHA DE PAGO ES INVÁLIDO"), s("Fecha de Pago"), 24,
                             31, s("20140231"),
                             s("Campo: Fecha de Pago  Columnas: 24–31  Valor leído: «20140231»")});
    // The value read ends in two blanks, which the evidence shows as the two dots after X.
    base().exec(s(inserto), {3.0, s("EL CAMPO TIPO DE MONEDA ES INVÁLIDO O NO EXISTE"),
                             s("Tipo de Moneda"), 47, 49, s("X  "),
                             s("Campo: Tipo de Moneda  Columnas: 47–49  Valor leído: «X··»")});
    // This is the third row, so the total reads 3 while only two rows carry "Campo:".
    error(0, s("LA DECLARACIÓN NO TIENE SUJETOS."));
    listo(s("Errores detectados en la importación del archivo: retribuciones.txt"));
    ASSERT_TRUE(abrio);
    EXPECT_EQ(estado, 0);
    const QString texto = TextoCorrido(documento);
    EXPECT_TRUE(texto.contains(s("Campo: Fecha de Pago Columnas: 24–31 Valor leído: «20140231»")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(s("Campo: Tipo de Moneda Columnas: 47–49 Valor leído: «X··»")))
        << texto.toStdString();
    EXPECT_EQ(texto.count(s("Campo:")), 2);
    EXPECT_TRUE(texto.contains(s("Cantidad de errores: 3")));
}

TEST_F(ReporteErrores, UnaListaVaciaLoDice)
{
    // No row is written, yet the listing still opens with estado 0 and a header.
    listo(s("Errores detectados en la importación del archivo: /datos/sujetos.txt"));
    ASSERT_TRUE(abrio);
    EXPECT_EQ(estado, 0);
    const QString texto = TextoCorrido(documento);
    EXPECT_TRUE(texto.contains(s("No hay errores registrados.")));
    // The header is compared only up to "CUIT INFORMANTE: ", so the informant number itself is
    // left out here.
    EXPECT_TRUE(
        texto.contains(s("Errores detectados en la importación del archivo: /datos/sujetos.txt "
                         "02/2014 - CUIT INFORMANTE: ")));
}

}  // namespace

// The QApplication must exist before any listing screen's widgets are built. InitGoogleTest then
// takes its own flags out of argv.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
