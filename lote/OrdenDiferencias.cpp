/*
 * Runs the batch order diferencias. Diferencias validates the period and opens the databases.
 * Comparo then finds the two filed versions, streams each finding to `salida` through a callback
 * and writes a summary of counts and totals to `errores`. The newer version is the one named by
 * --secuencia, or else the period's latest. The older is the one named by --contra, or else the
 * latest before the newer's sequence. Each case with nothing to compare ends in kRechazado; bad
 * sequence text, database errors and a failed comparison end in kFalla.
 */
#include "lote/OrdenDiferencias.h"

#include "base/Importes.h"
#include "generation/core/VersionesPresentadas.h"
#include "verification/core/DiferenciasPresentacion.h"

namespace quelnor::lote {

using generacion::VersionPresentada;

namespace {

// The totals' lines are read by a person: amounts in the program's notation. The lines of
// differences on the standard output keep 1234.56, for the programs that read them.
QString Importe(qint64 centavos) { return FormatoCentavos(centavos); }

struct PedidoDiferencias {
    QString periodo;
    QString secuencia;  // empty: the highest filed one
    QString contra;     // empty: the highest filed one below `secuencia`
};

int Comparo(const ContextoEjecucion& contexto, db::Bases& bases, const PedidoDiferencias& pedido,
            QTextStream& salida, QTextStream& errores)
{
    // Only sequences that were given are checked, so an absent option never fails here.
    for (const QString& s : {pedido.secuencia, pedido.contra}) {
        if (!s.isEmpty() && !SecuenciaNN(s, errores))
            return kFalla;
    }
    const double cuit = contexto.CuitContribuyente;
    std::optional<VersionPresentada> nueva, anterior;
    try {
        // With no --secuencia the latest version is taken; with one, exactly that sequence. A
        // missing version is a refusal, not a failure.
        nueva = pedido.secuencia.isEmpty()
                    ? generacion::UltimaVersion(bases.local, cuit, pedido.periodo)
                    : generacion::VersionDe(bases.local, cuit, pedido.periodo, pedido.secuencia);
        if (!nueva) {
            errores << (pedido.secuencia.isEmpty()
                            ? QStringLiteral("No hay presentaciones registradas del período %1.")
                                  .arg(pedido.periodo)
                            : QStringLiteral("No hay una presentación registrada del período %1 "
                                             "con la secuencia %2.")
                                  .arg(pedido.periodo, pedido.secuencia))
                    << Qt::endl;
            return kRechazado;
        }
        // The default partner depends on the newer version's resolved sequence, not on the option
        // text, so it also works when --secuencia was omitted.
        anterior =
            pedido.contra.isEmpty()
                ? generacion::VersionAnterior(bases.local, cuit, pedido.periodo, nueva->secuencia)
                : generacion::VersionDe(bases.local, cuit, pedido.periodo, pedido.contra);
    } catch (const db::DbError& e) {
        return FallaBase(e, errores);
    }
    // Outside the try block. When --contra was omitted the message names the newer version's
    // sequence; otherwise it names --contra.
    if (!anterior) {
        errores << (pedido.contra.isEmpty()
                        ? QStringLiteral("No hay una presentación del período %1 anterior a la "
                                         "secuencia %2 con la cual comparar.")
                              .arg(pedido.periodo, nueva->secuencia)
                        : QStringLiteral("No hay una presentación registrada del período %1 con "
                                         "la secuencia %2.")
                              .arg(pedido.periodo, pedido.contra))
                << Qt::endl;
        return kRechazado;
    }
    // The same id means one filed version, as when --contra repeats --secuencia; comparing a
    // version with itself is refused.
    if (anterior->id == nueva->id) {
        errores << QStringLiteral(
                       "No hay nada que comparar: las dos secuencias son la misma "
                       "presentación.")
                << Qt::endl;
        return kRechazado;
    }

    // Findings are written as the comparison produces them: class, record type and key, plus field
    // and both values only for a Cambio. Each cell goes through Celda.
    const verificacion::ResultadoDiferencias r = verificacion::ComparoVersiones(
        bases.local, bases.tablas, *anterior, *nueva, [&](const verificacion::Diferencia& d) {
            salida << verificacion::NombreClase(d.clase) << u'\t' << d.tipo << u'\t'
                   << Celda(d.clave);
            if (d.clase == verificacion::Diferencia::Clase::Cambio)
                salida << u'\t' << Celda(d.campo) << u'\t' << Celda(d.antes) << u'\t'
                       << Celda(d.despues);
            salida << u'\n';
        });
    // Flushed before the result is checked, so lines written before a failure still reach the
    // output.
    salida.flush();
    if (!r.ok) {
        errores << r.error << Qt::endl;
        return kFalla;
    }
    // The first arg call fills %1 to %5 with the five strings. Each later single arg fills the
    // lowest marker left, so altas goes to %6, bajas to %7 and cambios to %8.
    errores << QStringLiteral(
                   "Período %1: secuencia %2 (%3) contra secuencia %4 (%5): %6 "
                   "altas, %7 bajas, %8 registros cambiados.")
                   .arg(nueva->periodo, nueva->secuencia, nueva->fechaHora, anterior->secuencia,
                        anterior->fechaHora)
                   .arg(r.altas)
                   .arg(r.bajas)
                   .arg(r.cambios)
            << Qt::endl;
    // One before-and-after line per total. The counts print as plain numbers; the amounts go
    // through Importe, which prints centavos in the program's money notation.
    const auto linea = [&](const QString& nombre, const QString& antes, const QString& despues) {
        errores << QStringLiteral("%1: antes %2, después %3").arg(nombre, antes, despues)
                << Qt::endl;
    };
    linea(QStringLiteral("Sujetos"), QString::number(anterior->cantidades.sujetos),
          QString::number(nueva->cantidades.sujetos));
    linea(QStringLiteral("Retribuciones"), QString::number(anterior->cantidades.retribuciones),
          QString::number(nueva->cantidades.retribuciones));
    linea(QStringLiteral("Colocaciones"), QString::number(anterior->cantidades.colocaciones),
          QString::number(nueva->cantidades.colocaciones));
    linea(QStringLiteral("Monto en pesos"), Importe(anterior->montoPesos),
          Importe(nueva->montoPesos));
    linea(QStringLiteral("Impuesto retenido"), Importe(anterior->impuestoRetenido),
          Importe(nueva->impuestoRetenido));
    linea(QStringLiteral("Valor final"), Importe(anterior->valorFinal), Importe(nueva->valorFinal));
    linea(QStringLiteral("Valor renta"), Importe(anterior->valorRenta), Importe(nueva->valorRenta));
    linea(QStringLiteral("Valor dividendos"), Importe(anterior->valorDividendos),
          Importe(nueva->valorDividendos));
    linea(QStringLiteral("Valor otras rentas"), Importe(anterior->valorOtrasRentas),
          Importe(nueva->valorOtrasRentas));
    return kHecho;
}

// The period is validated before the databases are opened, so a wrong period never opens them.
int Diferencias(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    if (!AbroBases(entorno, errores))
        return kFalla;
    // --secuencia and --contra are passed as read, empty when absent.
    return Comparo(entorno.contexto, entorno.bases,
                   {periodo, linea.valor("--secuencia"), linea.valor("--contra")}, salida, errores);
}

}  // namespace

const OrdenLote& OrdenDiferencias()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("diferencias"),
        .admite = {QStringLiteral("--periodo"), QStringLiteral("--secuencia"),
                   QStringLiteral("--contra")},
        .requiere = {QStringLiteral("--periodo")},
        .descripcion = {QStringLiteral("Compara dos presentaciones generadas del período (por "
                                       "omisión, la última secuencia contra la anterior): una "
                                       "línea por"),
                        QStringLiteral("diferencia, ALTA, BAJA o CAMBIO, tipo de registro (02, "
                                       "03, 04), clave y, en un cambio, campo, valor anterior y "
                                       "nuevo;"),
                        QStringLiteral("estado 1 si no hay nada que comparar.")},
        .notas = {QStringLiteral("--contra")},
        .propias = {{QStringLiteral("--contra"), QStringLiteral("NN"),
                     QStringLiteral("la secuencia presentada con la cual comparar; por omisión, "
                                    "la anterior a --secuencia.")}},
        .iniciada = Diferencias,
    };
    return orden;
}

}  // namespace quelnor::lote
