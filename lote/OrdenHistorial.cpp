/*
 * Runs the batch order historial. ListoHistorial validates the period when one is given, opens the
 * databases and writes one tab-separated line for each version that LeoVersiones returns for the
 * context's CUIT. OrdenHistorial returns a description, built once, with that handler.
 */
#include "lote/OrdenHistorial.h"

#include "generation/core/VersionesPresentadas.h"

namespace quelnor::lote {

namespace {

int ListoHistorial(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    // The period is validated only when the option is given; without it, the empty value goes to
    // LeoVersiones unchecked.
    if (linea.tiene("--periodo") && !PeriodoValido(periodo, errores))
        return kFalla;
    if (!AbroBases(entorno, errores))
        return kFalla;
    try {
        const auto versiones = generacion::LeoVersiones(
            entorno.bases.local, entorno.contexto.CuitContribuyente, periodo);
        for (const generacion::VersionPresentada& v : versiones) {
            salida << v.periodo << u'\t' << v.secuencia << u'\t' << v.fechaHora << u'\t'
                   << v.nroVerificador << u'\t' << v.cantidades.sujetos << u'\t'
                   << v.cantidades.retribuciones << u'\t' << v.cantidades.colocaciones << u'\t'
                   << v.sha256 << u'\n';
        }
        // An empty history is still kHecho; the note goes to errores so that salida stays empty.
        if (versiones.empty())
            errores << QStringLiteral("No hay presentaciones registradas.") << Qt::endl;
    } catch (const db::DbError& e) {
        // FallaBase writes the database error and returns the status for it.
        return FallaBase(e, errores);
    }
    return kHecho;
}

}  // namespace

const OrdenLote& OrdenHistorial()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("historial"),
        .admite = {QStringLiteral("--periodo")},
        .descripcion = {QStringLiteral("Lista las presentaciones generadas, de la más reciente a "
                                       "la más antigua: período, secuencia, fecha y hora,"),
                        QStringLiteral("número verificador, sujetos, retribuciones, colocaciones "
                                       "y SHA-256, separados por tabulaciones.")},
        .iniciada = ListoHistorial,
    };
    return orden;
}

}  // namespace quelnor::lote
