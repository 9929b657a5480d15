// The board of what is due: the last period and its sequence, generated or not and when (the
// latest filed version, or the header's date for one generated before versions were kept), and
// the months of the last twelve without a generated declaration, on a fixture of several
// informants, periods, rectifying declarations and versions; the search and sort of its grid.

#include "suite/core/Tablero.h"
#include "suite/ui/ModeloTablero.h"
#include "tests/suite/FixtureSuite.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>

using namespace quelnor;
using namespace quelnor::test;

namespace {

// A fixed day keeps the window repeatable: on 13/12/2026 the twelve months are 12/2025 to 11/2026,
// and the current month is left out.
const QDate kHoy(2026, 12, 13);

QStringList Meses(std::initializer_list<const char*> meses)
{
    QStringList l;
    for (const char* m : meses)
        l << u8(m);
    return l;
}

}  // namespace

TEST(Tablero, TheLastTwelveMonthsAreTheOnesBeforeTodaysFromJanuary2013On)
{
    EXPECT_EQ(suite::UltimosDoceMeses(kHoy),
              Meses({"202512", "202601", "202602", "202603", "202604", "202605", "202606", "202607",
                     "202608", "202609", "202610", "202611"}));
    // From 1 April 2013 only 01 to 03/2013 come back, because the window never reaches before
    // January 2013.
    EXPECT_EQ(suite::UltimosDoceMeses(QDate(2013, 4, 1)), Meses({"201301", "201302", "201303"}));
    EXPECT_EQ(suite::TextoPendientes(Meses({"202511", "202602"})), u8("11/2025, 02/2026"));
    EXPECT_EQ(suite::TextoPendientes({}), u8("Ninguno"));
    EXPECT_EQ(suite::TextoPendientes(suite::UltimosDoceMeses(kHoy)), u8("12/2025 a 11/2026"));
    // Runs of three or more consecutive months collapse into "a" ranges, so 02, 03 and 04/2026
    // become "02/2026 a 04/2026". The two adjacent months 11 and 12/2025 stay comma-separated.
    EXPECT_EQ(suite::TextoPendientes(Meses({"202511", "202512", "202602", "202603", "202604",
                                            "202606"})),
              u8("11/2025, 12/2025, 02/2026 a 04/2026, 06/2026"));
    // Sequence "00" reads as the original; any other is shown as a rectifying declaration with its
    // number.
    EXPECT_EQ(suite::TextoSecuencia(u8("00")), u8("Original"));
    EXPECT_EQ(suite::TextoSecuencia(u8("02")), u8("Rectificativa 02"));
}

TEST(Tablero, EachInformantsLastDeclarationAndPendingMonths)
{
    SuiteVacia s;
    suite::RegistroInformantes registro = s.Registro();
    ASSERT_TRUE(registro.Agrego(Valido("20-12345678-6", "Al Día")).ok);
    ASSERT_TRUE(registro.Agrego(Valido("30-70000000-8", "Rectificó")).ok);
    ASSERT_TRUE(registro.Agrego(Valido("27-30000000-8", "Sin Declarar")).ok);
    ASSERT_TRUE(registro.Agrego(Valido("33-50000000-2", "Antiguo")).ok);
    {
        db::Database local = s.Local();
        // Al Día: every month of the year generated (versions), the last one twice.
        for (int m = 202512; m <= 202611; m = (m % 100 == 12) ? m + 89 : m + 1) {
            Cabecera(local, 20123456786, m, "00", "20261201");
            Version(local, 20123456786, m, "00", "2026-12-01 09:00:00");
        }
        // A later version of the same period, so the board must pick the newest FechaHora (checked
        // as 05/12/2026 17:45 below).
        Version(local, 20123456786, 202611, "00", "2026-12-05 17:45:10");
        // Rectificó: 10/2026 original generated, then its rectifying 01 not yet generated;
        // 11/2026 declared but never generated.
        Cabecera(local, 30700000008, 202610, "01");
        Version(local, 30700000008, 202610, "00", "2026-11-02 10:00:00");
        Cabecera(local, 30700000008, 202611, "00");
        // Antiguo: generated before versions were kept (the header's date only), long ago, and
        // one month of this year.
        Cabecera(local, 33500000002, 201402, "00", "20140310");
        Cabecera(local, 33500000002, 202603, "00", "20260405");
        // Someone else's declarations never show.
        Cabecera(local, 20444444445, 202611, "00", "20261201");
    }

    const suite::Tablero t = suite::ArmoTablero(registro, kHoy);
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    ASSERT_TRUE(t.aviso.isEmpty()) << t.aviso.toStdString();
    // Rows come in CUIT order (20-, 27-, 30-, 33-), not in the order the informants were added.
    ASSERT_EQ(t.filas.size(), 4u);
    const auto& alDia = t.filas[0];
    const auto& sinDeclarar = t.filas[1];
    const auto& rectifico = t.filas[2];
    const auto& antiguo = t.filas[3];
    EXPECT_EQ(alDia.informante.nombre, u8("Al Día"));
    EXPECT_EQ(alDia.ultimoPeriodo, u8("202611"));
    EXPECT_EQ(alDia.secuencia, u8("00"));
    EXPECT_TRUE(alDia.generada);
    EXPECT_EQ(alDia.fechaGeneracion, u8("05/12/2026 17:45"));
    EXPECT_TRUE(alDia.pendientes.isEmpty());

    EXPECT_TRUE(sinDeclarar.ultimoPeriodo.isEmpty());
    EXPECT_FALSE(sinDeclarar.generada);
    // With no headers at all, every month of the window is pending.
    EXPECT_EQ(sinDeclarar.pendientes.size(), 12);

    EXPECT_EQ(rectifico.ultimoPeriodo, u8("202611"));
    EXPECT_FALSE(rectifico.generada);
    EXPECT_TRUE(rectifico.fechaGeneracion.isEmpty());
    // 10/2026 had a generated (original) declaration: it is not pending.
    EXPECT_FALSE(rectifico.pendientes.contains(u8("202610")));
    EXPECT_TRUE(rectifico.pendientes.contains(u8("202611")));
    // Twelve months minus 10/2026, whose original was generated, leaves 11.
    EXPECT_EQ(rectifico.pendientes.size(), 11);

    EXPECT_EQ(antiguo.ultimoPeriodo, u8("202603"));
    EXPECT_TRUE(antiguo.generada);
    // Without a version, the header's date 20260405 is shown as a date only, with no time.
    EXPECT_EQ(antiguo.fechaGeneracion, u8("05/04/2026"));
    // Only 202603 falls inside the window; 201402 lies outside it, so 12 minus 1 gives 11.
    EXPECT_EQ(antiguo.pendientes.size(), 11);
}

TEST(Tablero, AQuelnorDatabaseThatCannotBeReadLeavesTheRegistryShownWithAWarning)
{
    SuiteVacia s;
    suite::RegistroInformantes registro = s.Registro();
    ASSERT_TRUE(registro.Agrego(Valido()).ok);
    s.carpeta.EscriboArchivo(QStringLiteral("Quelnor/Quelnor.MDB"), QByteArray(4096, 'x'));
    const suite::Tablero t = suite::ArmoTablero(registro, kHoy);
    EXPECT_TRUE(t.error.isEmpty());
    EXPECT_TRUE(t.aviso.contains(u8("No se pudieron leer las declaraciones")))
        << t.aviso.toStdString();
    EXPECT_TRUE(MensajeDelPrograma(t.aviso)) << t.aviso.toStdString();
    ASSERT_EQ(t.filas.size(), 1u);
    // When declarations cannot be read, the informant still shows, with the whole window pending.
    EXPECT_EQ(t.filas[0].pendientes.size(), 12);
}

TEST(Tablero, TheGridSearchesCuitOrNameAndSortsEachColumnByItsOwnOrder)
{
    std::vector<suite::FilaTablero> filas(3);
    filas[0].informante = Valido("20-12345678-6", "Núñez, Ángel");
    filas[0].ultimoPeriodo = u8("202611");
    filas[0].pendientes = Meses({"202601"});
    filas[1].informante = Valido("30-70000000-8", "Zeta S.A.");
    filas[1].ultimoPeriodo = u8("201402");
    filas[1].pendientes = Meses({"202601", "202602", "202603"});
    filas[2].informante = Valido("27-30000000-8", "Alfa");

    suite::ModeloTablero modelo;
    // Contract breaches of the model are reported as warnings rather than failing the test.
    QAbstractItemModelTester probador(&modelo,
                                      QAbstractItemModelTester::FailureReportingMode::Warning);
    modelo.Cargo(filas);
    suite::FiltroTablero filtro;
    filtro.setSourceModel(&modelo);

    // A row with no last period shows "Ninguno" in the Periodo column.
    EXPECT_EQ(modelo.index(2, suite::ModeloTablero::Periodo).data().toString(), u8("Ninguno"));
    EXPECT_EQ(modelo.index(0, suite::ModeloTablero::Periodo).data().toString(), u8("11/2026"));
    EXPECT_EQ(modelo.index(1, suite::ModeloTablero::Pendientes).data().toString(),
              u8("01/2026 a 03/2026"));

    struct Busqueda {
        const char* texto;
        int filas;
    };
    // Matching ignores case and accents ("nunez" and "ÁNGEL" find Núñez, Ángel) and dashes in the
    // CUIT ("307000" finds 30-70000000-8). "a" appears in all three names, while "20-9" matches
    // none.
    for (const Busqueda& b :
         {Busqueda{"nunez", 1}, Busqueda{"ÁNGEL", 1}, Busqueda{"30-7000", 1}, Busqueda{"307000", 1},
          Busqueda{"a", 3}, Busqueda{"20-9", 0}, Busqueda{"", 3}}) {
        filtro.Busco(u8(b.texto));
        EXPECT_EQ(filtro.rowCount(), b.filas) << b.texto;
    }
    // The search is cleared first so each sort sees all three rows.
    filtro.Busco({});
    auto primero = [&] { return filtro.index(0, suite::ModeloTablero::Nombre).data().toString(); };
    filtro.sort(suite::ModeloTablero::Nombre, Qt::AscendingOrder);
    EXPECT_EQ(primero(), u8("Alfa"));
    filtro.sort(suite::ModeloTablero::Periodo, Qt::DescendingOrder);
    EXPECT_EQ(primero(), u8("Núñez, Ángel"));  // 11/2026 before 02/2014, never "Ninguno"
    filtro.sort(suite::ModeloTablero::Pendientes, Qt::DescendingOrder);
    EXPECT_EQ(primero(), u8("Zeta S.A."));  // three months before one
    // Sorting by CUIT ascending puts 20-12345678-6 ahead of 27- and 30-.
    filtro.sort(suite::ModeloTablero::Cuit, Qt::AscendingOrder);
    EXPECT_EQ(primero(), u8("Núñez, Ángel"));
}
