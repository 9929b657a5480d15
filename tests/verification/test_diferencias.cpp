// The differences between two filed versions, computed from the filed files: a table of
// changes made between an original and its rectifying declaration (subjects, retributions and
// placements added, removed and changed, a NIF whose letter case changed, nothing changed),
// the rectifying declaration that cleared the period's records compared after the period was
// deleted, and a version whose bytes no longer match their digest.

#include "db/EsquemaPresentaciones.h"
#include "periods/core/Cabeceras.h"
#include "tests/generation/AlteroVersion.h"
#include "tests/generation/DeclaracionPrueba.h"
#include "verification/core/DiferenciasPresentacion.h"

#include <functional>

using namespace quelnor;
using namespace quelnor::generacion;
using namespace quelnor::test;
using verificacion::Diferencia;

namespace {

// A finding as compared here: class, type, key (or its beginning, ending in "/"), field,
// old and new value.
struct Esperada {
    const char* clase;
    const char* tipo;
    const char* clave;
    const char* campo = "";
    const char* antes = "";
    const char* despues = "";
};

QString Texto(const Diferencia& d)
{
    return verificacion::NombreClase(d.clase) + u'|' + d.tipo + u'|' + d.clave + u'|' + d.campo +
           u'|' + d.antes + u'|' + d.despues;
}

class Diferencias : public DeclaracionPrueba {
protected:
    void SetUp() override
    {
        DeclaracionPrueba::SetUp();
        // SetUp of the base fixture runs first so that base() is ready before the presentation
        // tables are built on it; every test here files versions into those tables.
        db::ArmoPresentaciones(base());
    }

    // The original of February 2015: two subjects, a retribution each, one placement; filed.
    void Original()
    {
        declaracion(QStringLiteral("201502"));
        sujeto(QStringLiteral("NIF-A"));
        sujeto(QStringLiteral("NIF-B"));
        retribucion(QStringLiteral("NIF-A"), 100.0);
        retribucion(QStringLiteral("NIF-B"), 200.0);
        colocacion(QStringLiteral("NIF-A"), 10.0);
        Genero();
    }

    // The rectifying declaration 01 of the period, with the records as they stand, filed an
    // hour later.
    void Rectificativa(const QString& sinMovimientos = QStringLiteral("N"))
    {
        // The UPDATE has no WHERE, so every Cabecera row turns into sequence 01 with the given
        // SinMovimientos flag. The context gets the same sequence and flag so that generation
        // files this as version 01 beside the original 00.
        base().exec(QStringLiteral("UPDATE Cabecera SET Secuencia = '01', FechaGeneracion = "
                                   "'00000000', SinMovimientos = ?"),
                    {sinMovimientos});
        ctx.SecuenciaActiva = QStringLiteral("01");
        ctx.SinMovimientosActivo = sinMovimientos;
        Reloj::fijar(kAhora.addSecs(3600));
        Genero();
    }

    // Counts the rows in each record table as they stand at this moment and passes them as the
    // declared quantities; the filing must succeed for the comparison to have two versions.
    void Genero()
    {
        Cantidades cant;
        cant.sujetos = Cuenta("R2_Sujetos");
        cant.retribuciones = Cuenta("R3_Retribuciones");
        cant.colocaciones = Cuenta("R4_Colocaciones");
        const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), cant, opciones());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }

    qint64 Cuenta(const char* tabla)
    {
        return base()
            .scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(tabla)))
            .toLongLong();
    }

    // Looks up versions 00 and 01 of period 201502 for the test CUIT and collects the findings in
    // the order the callback receives them. When a result is asked for, it also gets the totals
    // the comparison reports.
    std::vector<Diferencia> Comparo(verificacion::ResultadoDiferencias* resultado = nullptr)
    {
        const auto a =
            VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("00"));
        const auto b =
            VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("01"));
        EXPECT_TRUE(a && b);
        std::vector<Diferencia> v;
        const auto r = verificacion::ComparoVersiones(base(), bases->tablas, *a, *b,
                                                      [&](const Diferencia& d) { v.push_back(d); });
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        if (resultado)
            *resultado = r;
        return v;
    }

    // The order matters: the i-th finding is checked against the i-th expected one. The size check
    // comes first so that indexing stays in range, and every failure prints the whole list of
    // findings.
    static void Coinciden(const std::vector<Diferencia>& halladas,
                          const std::vector<Esperada>& esperadas)
    {
        std::string todas;
        for (const Diferencia& d : halladas)
            todas += Texto(d).toStdString() + "\n";
        ASSERT_EQ(halladas.size(), esperadas.size()) << todas;
        for (std::size_t i = 0; i < esperadas.size(); ++i) {
            const Esperada& e = esperadas[i];
            const Diferencia& d = halladas[i];
            const QString clave = QString::fromUtf8(e.clave);
            EXPECT_EQ(verificacion::NombreClase(d.clase), QString::fromUtf8(e.clase)) << todas;
            EXPECT_EQ(d.tipo, QString::fromUtf8(e.tipo)) << todas;
            // A key ending in "/" is checked only as a prefix. For example, "NIF-B/002/" accepts
            // any retribution key that starts with the subject and the type 002, whatever follows.
            if (clave.endsWith(u'/'))
                EXPECT_TRUE(d.clave.startsWith(clave)) << todas;
            else
                EXPECT_EQ(d.clave, clave) << todas;
            EXPECT_EQ(d.campo, QString::fromUtf8(e.campo)) << todas;
            EXPECT_EQ(d.antes, QString::fromUtf8(e.antes)) << todas;
            EXPECT_EQ(d.despues, QString::fromUtf8(e.despues)) << todas;
        }
    }
};

TEST_F(Diferencias, EachChangeBetweenTheOriginalAndItsRectificationIsFound)
{
    // Each case names itself, gives the SQL run between the original and its rectification, and
    // gives the findings expected in order. An empty statement list must give no finding at all.
    const struct Caso {
        const char* nombre;
        std::vector<const char*> sentencias;
        std::vector<Esperada> esperadas;
    } casos[] = {
        {"nada cambió", {}, {}},
        {"alta de un sujeto",
         {"INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc) VALUES "
          "(30712345671, 201502, 1, 'NIF-C', 'Sujeto NIF-C')"},
         {{"ALTA", "02", "NIF-C"}}},
        {"baja de un sujeto con su retribución",
         {"DELETE FROM R3_Retribuciones WHERE NIF = 'NIF-B'",
          "DELETE FROM R2_Sujetos WHERE NIF = 'NIF-B'"},
         {{"BAJA", "02", "NIF-B"}, {"BAJA", "03", "NIF-B/"}}},
        {"cambio del nombre de un sujeto",
         {"UPDATE R2_Sujetos SET ApynRsoc = 'OTRO NOMBRE' WHERE NIF = 'NIF-A'"},
         {{"CAMBIO", "02", "NIF-A", "Apellido y Nombre / Denominación o Razón Social",
           "Sujeto NIF-A", "OTRO NOMBRE"}}},
        {"cambio del monto de una retribución",
         {"UPDATE R3_Retribuciones SET MontoPesos = 150.5 WHERE NIF = 'NIF-A'"},
         {{"CAMBIO", "03", "NIF-A/", "Monto en Pesos", "100.00", "150.50"}}},
        {"cambio de una colocación",
         {"UPDATE R4_Colocaciones SET ValorFinal = 12.34 WHERE NIF = 'NIF-A'"},
         {{"CAMBIO", "04", "NIF-A/", "Valor Final", "10.00", "12.34"}}},
        {"alta de una retribución y baja de la colocación",
         {"INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, MontoPesos, "
          "TipoMoneda) VALUES (30712345671, 201502, 'NIF-B', '2', 5, 'PES')",
          "DELETE FROM R4_Colocaciones"},
         {{"ALTA", "03", "NIF-B/002/"}, {"BAJA", "04", "NIF-A/"}}},
        // The key compares texts as the program does: a NIF typed in small letters is the
        // same subject, whose NIF field changed.
        {"NIF en minúsculas",
         {"UPDATE R2_Sujetos SET NIF = 'nif-b' WHERE NIF = 'NIF-B'",
          "UPDATE R3_Retribuciones SET NIF = 'nif-b' WHERE NIF = 'NIF-B'"},
         {{"CAMBIO", "02", "nif-b",
           "Número de Identificación Tributaria en el país de Residencia (NIF)", "NIF-B", "nif-b"},
          {"CAMBIO", "03", "nif-b/",
           "Número de Identificación Tributaria en el país de Residencia (NIF)", "NIF-B",
           "nif-b"}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Presentations, header and records are cleared, so versions 00 and 01 of this case are
        // the only ones filed. The clock is set back to kAhora so that every original is filed at
        // the same moment.
        base().exec(QStringLiteral("DELETE FROM Presentaciones"));
        base().exec(QStringLiteral("DELETE FROM Cabecera"));
        for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
            base().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        Reloj::fijar(kAhora);
        Original();
        // These statements change the records after the original is filed, so only the
        // rectification carries their effect.
        for (const char* sql : caso.sentencias)
            base().exec(QString::fromUtf8(sql));
        // The rectification is filed with SinMovimientos 'N' and whatever records the case left
        // behind.
        Rectificativa();
        Coinciden(Comparo(), caso.esperadas);
    }
}

TEST_F(Diferencias, ARectificationThatClearedThePeriodIsComparedAfterThePeriodIsDeleted)
{
    Original();
    // The records are deleted with placements and retributions before subjects, emptying the
    // period before a rectification marked SinMovimientos 'S' is filed.
    for (const char* t : {"R4_Colocaciones", "R3_Retribuciones", "R2_Sujetos"})
        base().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    Rectificativa(QStringLiteral("S"));
    // The period's records are deleted, so the findings can come only from the two filed files and
    // not from the working tables.
    periodos::BorroPeriodo(base(), kCuitPrueba, QStringLiteral("201502"));

    verificacion::ResultadoDiferencias r;
    // The original held two subjects, two retributions and one placement, so the comparison yields
    // exactly five removals: subjects under 02 first, then 03, then 04.
    Coinciden(Comparo(&r), {{"BAJA", "02", "NIF-A"},
                            {"BAJA", "02", "NIF-B"},
                            {"BAJA", "03", "NIF-A/"},
                            {"BAJA", "03", "NIF-B/"},
                            {"BAJA", "04", "NIF-A/"}});
    // The totals in the result must agree with the findings passed to the callback: five removals
    // and no additions or changes.
    EXPECT_EQ(r.bajas, 5);
    EXPECT_EQ(r.altas + r.cambios, 0);
}

// The screen's and the report's table: every finding in order, whichever record type comes
// first, and nothing left of an earlier comparison.
TEST_F(Diferencias, TheFindingsAreWrittenToTheWorkTableInOrder)
{
    Original();
    base().exec(QStringLiteral("UPDATE R2_Sujetos SET ApynRsoc = 'OTRO' WHERE NIF = 'NIF-A'"));
    base().exec(QStringLiteral("UPDATE R3_Retribuciones SET MontoPesos = 7 WHERE NIF = 'NIF-B'"));
    base().exec(QStringLiteral("DELETE FROM R4_Colocaciones"));
    Rectificativa();
    const auto a = VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("00"));
    const auto b = VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("01"));
    // The comparison is stored twice. The second pass must replace the rows of the first, not add
    // to them, so both reads give the same three rows.
    for (int vez = 0; vez < 2; ++vez) {
        const auto r = verificacion::GuardoDiferencias(base(), bases->tablas, *a, *b);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        db::Statement st = base().prepare(verificacion::ConsultaDiferencias());
        QStringList filas;
        // Columns 0, 1 and 3 give class, type and field; the placement removal has no field, so
        // its row ends in an empty text.
        while (st.next())
            filas << st.text(0) + u'|' + st.text(1) + u'|' + st.text(3);
        EXPECT_EQ(filas, (QStringList{QStringLiteral("CAMBIO|02|Apellido y Nombre / "
                                                     "Denominación o Razón Social"),
                                      QStringLiteral("CAMBIO|03|Monto en Pesos"),
                                      QStringLiteral("BAJA|04|")}));
    }
}

TEST_F(Diferencias, TheProgressCoversEveryByteReadAndACancelLeavesNoFinding)
{
    Original();
    base().exec(QStringLiteral("UPDATE R2_Sujetos SET ApynRsoc = 'OTRO' WHERE NIF = 'NIF-A'"));
    Rectificativa();
    const auto a = VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("00"));
    const auto b = VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("01"));
    // Both values start at -1, so the first progress call with any non-negative count passes the
    // strictly-increasing check.
    qint64 ultimo = -1, total = -1;
    auto r = verificacion::GuardoDiferencias(base(), bases->tablas, *a, *b,
                                             [&](qint64 leidos, qint64 t) {
                                                 // Each call must report more bytes read than the
                                                 // call before it.
                                                 EXPECT_GT(leidos, ultimo);
                                                 ultimo = leidos;
                                                 total = t;
                                                 return true;
                                             });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The last report must reach the total. That total equals three times the sizes of both
    // versions together; for example, versions of 1000 and 1200 bytes would give 6600.
    EXPECT_EQ(ultimo, total);
    EXPECT_EQ(total, 3 * (a->tamanio + b->tamanio));
    // Only the changed name of NIF-A differs between the versions, so exactly one row is stored.
    EXPECT_EQ(Cuenta("tmpDiferencias"), 1);

    // Stopped while the newer version is read: nothing is kept, not even the earlier findings.
    r = verificacion::GuardoDiferencias(base(), bases->tablas, *a, *b,
                                        [&](qint64 leidos, qint64 t) { return leidos < t / 2; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, verificacion::kMensajeDiferenciasCanceladas);
    // The work table is empty afterwards, so the single row left by the first comparison was
    // removed as well.
    EXPECT_EQ(Cuenta("tmpDiferencias"), 0);
}

TEST_F(Diferencias, AVersionWhoseBytesNoLongerMatchTheirDigestGivesNoFinding)
{
    Original();
    // Removing NIF-B means a correct comparison would report findings, so finding none below
    // depends only on the altered bytes.
    base().exec(QStringLiteral("DELETE FROM R2_Sujetos WHERE NIF = 'NIF-B'"));
    Rectificativa();
    const auto a = VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("00"));
    const auto b = VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("01"));
    // The stored bytes of version 01 have NIF-A replaced by NIF-Z, so they no longer match the
    // digest kept for that version.
    test::AlteroVersion(base(), b->id, QByteArrayLiteral("NIF-A"), QByteArrayLiteral("NIF-Z"));
    int halladas = 0;
    const auto r = verificacion::ComparoVersiones(base(), bases->tablas, *a, *b,
                                                  [&](const Diferencia&) { ++halladas; });
    EXPECT_FALSE(r.ok);
    // The failure names SHA-256, and the callback is never called, so no partial finding reaches
    // the caller.
    EXPECT_TRUE(r.error.contains(QStringLiteral("SHA-256"))) << r.error.toStdString();
    EXPECT_EQ(halladas, 0);
}

}  // namespace
