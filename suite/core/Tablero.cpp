/*
 * Builds the board the suite's main window shows, from the registry and a read-only Quelnor.MDB.
 * The registry's list is taken first; then filed versions from Presentaciones (latest FechaHora
 * per CUIT, period and sequence) and headers from Cabecera (the greatest period per CUIT) are
 * gathered into hashes, and each informant's row is assembled by lookups in them. Two kinds of key
 * are shared by the reading and the assembling steps: the integer CUIT·period key of Clave, and
 * the "cuit/periodo/secuencia" text. The text helpers format sequences and lists of pending months
 * for display.
 */
#include "suite/core/Tablero.h"

#include "base/ContextoEjecucion.h"
#include "db/Apertura.h"
#include "db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>

namespace quelnor::suite {

namespace {

// A period as the number the database keys it by: 202605.
qint64 Clave(double cuit, double periodo)
{
    return qint64(std::llround(cuit)) * 1000000 + qint64(std::llround(periodo));
}

// Periods are stored as numbers: 202605.0 becomes "202605", the fixed-width text used both in keys
// and in comparisons of periods.
QString Periodo(double periodo)
{
    return QString::number(qint64(std::llround(periodo)));
}

struct Cabecera {
    QString periodo;
    QString secuencia;
    QString fechaGeneracion;  // yyyymmdd, or blank
};

// A blank date, or one of eight zeros, marks a header that was never generated.
bool Generada(const QString& fecha)
{
    const QString f = fecha.trimmed();
    return !f.isEmpty() && f != QStringLiteral("00000000");
}

// "2026-05-14 10:30:12" -> "14/05/2026 10:30"
QString FechaVersion(const QString& fechaHora)
{
    // A text too short to hold date and minutes is shown as stored rather than cut.
    if (fechaHora.size() < 16)
        return fechaHora;
    return QStringLiteral("%1/%2/%3 %4")
        .arg(fechaHora.mid(8, 2), fechaHora.mid(5, 2), fechaHora.left(4), fechaHora.mid(11, 5));
}

}  // namespace

QStringList UltimosDoceMeses(const QDate& hoy)
{
    QStringList meses;
    // Counting from the first of the month keeps addMonths from clipping days: with hoy 14/05/2026
    // the months run 202505 to 202604.
    const QDate primero(hoy.year(), hoy.month(), 1);
    for (int i = 12; i >= 1; --i) {
        const QDate mes = primero.addMonths(-i);
        const QString texto = mes.toString(QStringLiteral("yyyyMM"));
        // yyyyMM texts have fixed width, so comparing them as strings orders them as dates.
        if (texto >= QStringLiteral("201301"))
            meses << texto;
    }
    return meses;
}

QString TextoSecuencia(const QString& secuencia)
{
    if (secuencia.isEmpty())
        return {};
    if (secuencia == QStringLiteral("00"))
        return QStringLiteral("Original");
    return QStringLiteral("Rectificativa ") + secuencia;
}

QString TextoPendientes(const QStringList& pendientes)
{
    if (pendientes.isEmpty())
        return QStringLiteral("Ninguno");
    // Three or more consecutive months read as a range.
    auto siguiente = [](const QString& p) {
        // Adding one month rolls the year: 202512 is followed by 202601.
        const QDate d = QDate(p.left(4).toInt(), p.right(2).toInt(), 1).addMonths(1);
        return d.toString(QStringLiteral("yyyyMM"));
    };
    QStringList textos;
    // Each pass extends j over a run of consecutive months starting at i. 202501, 202502, 202503,
    // 202505 give one range for the first three and 202505 alone; a run of two is listed month by
    // month.
    for (qsizetype i = 0; i < pendientes.size();) {
        qsizetype j = i;
        while (j + 1 < pendientes.size() && pendientes.at(j + 1) == siguiente(pendientes.at(j)))
            ++j;
        if (j - i >= 2) {
            textos << FormatoPeriodo(pendientes.at(i)) + QStringLiteral(" a ") +
                          FormatoPeriodo(pendientes.at(j));
        } else {
            for (qsizetype k = i; k <= j; ++k)
                textos << FormatoPeriodo(pendientes.at(k));
        }
        i = j + 1;
    }
    return textos.join(QStringLiteral(", "));
}

Tablero ArmoTablero(const RegistroInformantes& registro, const QDate& hoy)
{
    Tablero tablero;
    std::optional<std::vector<Informante>> informantes = registro.Listo(&tablero.error);
    // Listo has already put the reason in tablero.error, so the board has no rows.
    if (!informantes)
        return tablero;

    // The last header of each informant, the periods with a generated declaration and the
    // latest version of each (informant, period, sequence).
    QHash<qint64, Cabecera> ultima;     // by CUIT
    QSet<qint64> generados;             // CUIT and period
    QHash<QString, QString> versiones;  // "cuit/periodo/secuencia" -> latest FechaHora
    const QString ruta = db::RutaLocal(registro.carpetaPrograma());
    // A Quelnor.MDB that does not exist yet leaves the hashes empty: no declarations and no aviso.
    if (QFileInfo::exists(ruta)) {
        try {
            db::Database local =
                db::Database::open(ruta, registro.clave(), db::Database::Mode::ReadOnly);
            if (local.hasTable(QStringLiteral("Presentaciones"))) {
                db::Statement st = local.prepare(QStringLiteral(
                    "SELECT CUIT, Periodo, Secuencia, max(FechaHora) FROM Presentaciones "
                    "GROUP BY CUIT, Periodo, Secuencia"));
                while (st.next()) {
                    const qint64 cuit = qint64(std::llround(st.number(0)));
                    // Any filed version of a period counts it as generated, whatever its sequence.
                    generados.insert(Clave(st.number(0), st.number(1)));
                    versiones.insert(
                        QStringLiteral("%1/%2/%3").arg(cuit).arg(Periodo(st.number(1)), st.text(2)),
                        st.text(3));
                }
            }
            if (local.hasTable(QStringLiteral("Cabecera"))) {
                db::Statement st = local.prepare(QStringLiteral(
                    "SELECT CUIT, Periodo, Secuencia, FechaGeneracion FROM Cabecera"));
                while (st.next()) {
                    const qint64 cuit = qint64(std::llround(st.number(0)));
                    const Cabecera c{Periodo(st.number(1)), st.text(2), st.text(3)};
                    if (Generada(c.fechaGeneracion))
                        generados.insert(Clave(st.number(0), st.number(1)));
                    auto it = ultima.find(cuit);
                    // Periods compare as fixed-width texts; on equal periods the row read first is
                    // kept, so which sequence shows then depends on the order the rows come back.
                    if (it == ultima.end() || it->periodo < c.periodo)
                        ultima.insert(cuit, c);
                }
            }
        } catch (const db::DbError& e) {
            tablero.aviso = QStringLiteral("No se pudieron leer las declaraciones de %1. %2")
                                .arg(QDir::toNativeSeparators(ruta), e.message());
            // Partial reads are dropped so every row shows no declarations, as the contract
            // promises with the aviso.
            ultima.clear();
            generados.clear();
            versiones.clear();
        }
    }

    const QStringList meses = UltimosDoceMeses(hoy);
    tablero.filas.reserve(informantes->size());
    for (Informante& informante : *informantes) {
        FilaTablero fila;
        // A CUIT without its eleven digits gives 0: it gets no last period and every month is
        // pending.
        const qint64 cuit = DigitosCuit(informante.cuit).toLongLong();
        if (auto it = ultima.constFind(cuit); cuit != 0 && it != ultima.cend()) {
            fila.ultimoPeriodo = it->periodo;
            fila.secuencia = it->secuencia;
            const QString version = versiones.value(
                QStringLiteral("%1/%2/%3").arg(cuit).arg(it->periodo, it->secuencia));
            // The filed version's timestamp is preferred; a header's own yyyymmdd date is used
            // only when no version of that period and sequence was filed, and becomes dd/mm/yyyy.
            if (!version.isEmpty()) {
                fila.generada = true;
                fila.fechaGeneracion = FechaVersion(version);
            } else if (Generada(it->fechaGeneracion)) {
                fila.generada = true;
                const QString f = it->fechaGeneracion.trimmed();
                fila.fechaGeneracion =
                    QStringLiteral("%1/%2/%3").arg(f.mid(6, 2), f.mid(4, 2), f.left(4));
            }
        }
        for (const QString& mes : meses) {
            if (cuit == 0 || !generados.contains(cuit * 1000000 + mes.toLongLong()))
                fila.pendientes << mes;
        }
        // The list is consumed here, so the informant is moved into its row.
        fila.informante = std::move(informante);
        tablero.filas.push_back(std::move(fila));
    }
    return tablero;
}

}  // namespace quelnor::suite
