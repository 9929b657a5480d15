/*
 * Builds the world a screen's test runs in and answers two questions about what the test stored.
 * The constructor lays out the program folder, prepares and opens its databases, fills the session
 * context for the demo informant, hands the session the open databases and a status label, and
 * fixes the clock; the destructor lets the clock run again. Filas and Ultimo query the local
 * database by the context's CUIT and active period, so with Declaracion::Ninguna the empty period
 * converts to 0.
 */
#include "tests/support/EntornoPantalla.h"

#include "base/Reloj.h"
#include "tools/SuiteDemo.h"

namespace quelnor::test {

EntornoPantalla::EntornoPantalla(Declaracion declaracion)
{
    // The folder must exist before anything else: the local database is prepared inside the path
    // it returns, and a layout failure throws out of this constructor.
    const QString programa = carpeta.ArmoCarpetaPrograma();
    db::PreparoBaseLocal(programa, kClavePrueba);
    bases = std::make_unique<db::Bases>(db::AbroBases(programa, kClavePrueba));
    ContextoEjecucion& ctx = sesion.contexto;
    // The CUIT is kept both as a number, which is what Filas and Ultimo bind, and as its text of
    // digits.
    ctx.CuitContribuyente = tools::kCuitDemoDigitos.toDouble();
    ctx.CuitTexto = tools::kCuitDemoDigitos;
    ctx.NombreContribuyente = tools::kNombreDemo;
    // Only an active declaration sets period, sequence and no-movement flag; with Ninguna they
    // keep their initial values.
    if (declaracion == Declaracion::Activa) {
        ctx.PeriodoActivo = QStringLiteral("201402");
        ctx.SecuenciaActiva = QStringLiteral("00");
        ctx.SinMovimientosActivo = QStringLiteral("N");
    }
    ctx.SeparadorDecimal = u',';
    ctx.SeparadorMiles = u'.';
    ctx.CarpetaSuite = carpeta.raiz() + u'/';
    ctx.ClaveBaseDatos = kClavePrueba;
    // The session keeps plain pointers into objects this one owns, so it must not outlive them.
    sesion.BaseLocal = &bases->local;
    sesion.BaseTablas = &bases->tablas;
    panel = std::make_unique<QLabel>();
    sesion.panelEstado = panel.get();
    Reloj::fijar(QDateTime(QDate(2014, 3, 15), QTime(10, 0)));
}

EntornoPantalla::~EntornoPantalla()
{
    Reloj::fijar({});
}

qint64 EntornoPantalla::Filas(const char* tabla)
{
    const ContextoEjecucion& ctx = sesion.contexto;
    // A table name cannot be bound, so it is spliced into the SQL text; the period is bound as a
    // number, "201402" as 201402.
    return base()
        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CUIT = ? AND Periodo = ?")
                    .arg(QString::fromLatin1(tabla)),
                {ctx.CuitContribuyente, ctx.PeriodoActivo.toDouble()})
        .toLongLong();
}

QVariant EntornoPantalla::Ultimo(const char* tabla, const char* columna)
{
    const ContextoEjecucion& ctx = sesion.contexto;
    // rowid DESC LIMIT 1 picks the row inserted last among the active declaration's rows.
    return base().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CUIT = ? AND Periodo = ? "
                                        "ORDER BY rowid DESC LIMIT 1")
                             .arg(QString::fromLatin1(columna), QString::fromLatin1(tabla)),
                         {ctx.CuitContribuyente, ctx.PeriodoActivo.toDouble()});
}

}  // namespace quelnor::test
