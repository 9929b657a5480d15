/*
 * Copies the stored subjects of one declaration of a CUIT into the context's active declaration,
 * and lists the other declarations that can serve as sources. Impedimento runs first and refuses a
 * copy before anything is written. CopioSujetos then works inside one transaction. It seeds a
 * temporary key table with the destination's NIFs and streams the source rows. For each row it
 * claims the NIF key, judges the row through Hallazgos using values shaped by TextoCampo, and
 * copies the accepted row by rowid. Counters and error rows record the outcome of each row.
 */
#include "periods/core/CopiaSujetos.h"

#include "base/Rutinas.h"
#include "db/ClaveNif.h"
#include "periods/core/Cabeceras.h"
#include "validation/ListaErrores.h"
#include "validation/MotorValidacion.h"

#include <QStringList>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace quelnor::periodos {

namespace {

// Counters stay at zero, so a refusal reports no copied, existing or rejected subjects.
ResultadoCopia CopiaRechazada(const QString& mensaje)
{
    ResultadoCopia r;
    r.estado = ResultadoCopia::Estado::Rechazada;
    r.mensaje = mensaje;
    return r;
}

// The reason the copy cannot run, or nullopt.
std::optional<QString> Impedimento(db::Database& local, const ContextoEjecucion& destino,
                                   const PedidoCopia& pedido)
{
    const QString origen = pedido.periodoOrigen;
    // Periods compare as numbers, so texts that differ only in leading zeros, such as "0202401"
    // and "202401", count as the same period.
    if (origen.toDouble() == destino.PeriodoActivo.toDouble())
        return QStringLiteral(
                   "El período de origen es el mismo de la declaración activa (%1): "
                   "elija otro.")
            .arg(FormatoPeriodo(destino.PeriodoActivo));

    // The destination checks run in this order: header exists, not generated, not without
    // movements. Only the first one that fails is reported.
    const auto propia = LeoCabecera(local, destino.CuitContribuyente, destino.PeriodoActivo);
    if (!propia)
        return QStringLiteral("No existe la declaración del período %1.")
            .arg(FormatoPeriodo(destino.PeriodoActivo));
    if (propia->generada())
        return QStringLiteral(
                   "La declaración del período %1 ya fue generada: no se le pueden "
                   "copiar sujetos.")
            .arg(FormatoPeriodo(destino.PeriodoActivo));
    // The flag is trimmed and compared without case, so " s " also marks a declaration without
    // movements.
    if (propia->sinMovimientos.trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(
                   "La declaración del período %1 es SIN movimientos: no lleva "
                   "sujetos.")
            .arg(FormatoPeriodo(destino.PeriodoActivo));

    const auto fuente = LeoCabecera(local, destino.CuitContribuyente, origen);
    // Sequences compare as integers, so "1" matches "01". An empty requested sequence accepts
    // whatever header the source period holds.
    const bool otraSecuencia =
        fuente && !pedido.secuenciaOrigen.isEmpty() &&
        fuente->secuencia.trimmed().toInt() != pedido.secuenciaOrigen.trimmed().toInt();
    if (!fuente || otraSecuencia) {
        QString texto =
            QStringLiteral("No existe la declaración del período %1").arg(FormatoPeriodo(origen));
        if (!pedido.secuenciaOrigen.isEmpty())
            texto += QStringLiteral(" con secuencia %1").arg(pedido.secuenciaOrigen);
        // For example, when sequence "03" is asked for and not found, the reason ends in " con
        // secuencia 03.".
        return texto + u'.';
    }
    return std::nullopt;
}

// The findings of one stored subject, in the order the import judges a subject's fields.
// `valor(columna)` reads the stored text of a column of R2_Sujetos.
QStringList Hallazgos(MotorValidacion& motor, const std::function<QString(const char*)>& valor)
{
    QStringList hallazgos;
    // Records the engine's message when a field fails and returns whether it passed, so later
    // fields can depend on an earlier one passing.
    auto valido = [&](int codigo, const QString& texto, const QString& relacionado = QString()) {
        QString mensaje;
        if (motor.ValidoCampo(codigo, texto, relacionado, QString(), kOrigenImportacion, &mensaje))
            return true;
        hallazgos << mensaje;
        return false;
    };

    const QString tipo = valor("TipoPersona");
    const bool tipoValido = valido(campo::TipoPersona, tipo);
    // NIF is judged even when the person type fails. Only the type-specific block is skipped then.
    valido(campo::NIF, valor("NIF"));
    if (tipoValido) {
        // Type 1 reads the shared columns (ApynRsoc, TipoDoc_Ent, NroDoc_Descripcion,
        // LugarNacimiento_Constitucion, FechaNacimiento_Constitucion) as person fields. Any other
        // valid type reads the same columns as entity fields.
        if (tipo.toDouble() != 1) {
            valido(campo::Denominacion, valor("ApynRsoc"));
            // The description is judged only after the entity type passes, with that type as its
            // related value.
            if (valido(campo::TipoEntidad, valor("TipoDoc_Ent")))
                valido(campo::DescripcionEntidad, valor("NroDoc_Descripcion"),
                       valor("TipoDoc_Ent"));
            valido(campo::LugarConstitucion, valor("LugarNacimiento_Constitucion"));
            valido(campo::FechaConstitucion, valor("FechaNacimiento_Constitucion"));
        } else {
            valido(campo::ApellidoNombre, valor("ApynRsoc"));
            valido(campo::TipoDocumento, valor("TipoDoc_Ent"));
            valido(campo::NumeroDocumento, valor("NroDoc_Descripcion"));
            valido(campo::PaisExpidio, valor("PaisExpidio"));
            valido(campo::Nacionalidad, valor("Nacionalidad"));
            valido(campo::LugarNacimiento, valor("LugarNacimiento_Constitucion"));
            valido(campo::FechaNacimiento, valor("FechaNacimiento_Constitucion"));
        }
    }
    valido(campo::PaisResidencia, valor("PaisResidencia"));
    valido(campo::EstadoProvincia, valor("EstadoProvincia"));
    valido(campo::CiudadLocalidad, valor("CiudadLocalidad"));
    valido(campo::Direccion, valor("Direccion"));
    valido(campo::ResidenciaTributaria, valor("ResidenciaTributaria"));
    const QString cdi = valor("CDI");
    const QString representante = valor("CUITRepresentante");
    // The representative is judged only after CDI passes, with CDI as related value. The
    // representative's name is judged only after the representative passes, with the
    // representative's CUIT as related value.
    if (valido(campo::CDI, cdi) && valido(campo::CuitRepresentante, representante, cdi))
        valido(campo::ApellidoNombreRepresentante, valor("ApynRepresentante"), representante);
    return hallazgos;
}

// The stored value as the import's field would carry it: a number without decimals (the
// representative's CUIT with its 11 digits, zero as "0"), a text as stored.
QString TextoCampo(const db::Statement& st, int columna)
{
    const QVariant v = st.value(columna);
    // Numbers lose their stored binary form. For example, 20123456789.0 gives "20123456789", 0
    // gives "0" and 12.5 gives "12.50". The 1e15 bound keeps the qint64 conversion exact.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
        v.typeId() == QMetaType::Int) {
        const double d = v.toDouble();
        if (d == 0)
            return QStringLiteral("0");
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'f', 2);
    }
    // Text and any other stored type go through toString. A null gives an empty string.
    return v.toString();
}

}  // namespace

QString ResultadoCopia::Resumen() const
{
    return QStringLiteral("copiados %1, existentes %2, rechazados %3")
        .arg(copiados)
        .arg(existentes)
        .arg(rechazados);
}

// Counts subjects per period in one query, then lists the headers other than `excluido`, newest
// first. A header whose period has no subjects gets 0.
std::vector<DeclaracionOrigen> OtrasDeclaraciones(db::Database& local, double cuit,
                                                  const QString& excluido)
{
    // The subjects are counted per period in one pass over the table.
    std::map<qint64, qint64> cuenta;
    db::Statement st = local.prepare(QStringLiteral(
        "SELECT CAST(Periodo AS INTEGER), count(*) FROM R2_Sujetos WHERE CUIT = ? GROUP BY "
        "Periodo"));
    st.bindAll({cuit});
    while (st.next())
        cuenta[qint64(st.number(0))] = qint64(st.number(1));
    st = local.prepare(QStringLiteral(
        "SELECT CAST(Periodo AS INTEGER), printf('%02d', CAST(Secuencia AS INTEGER)) FROM "
        "Cabecera WHERE CUIT = ? AND Periodo <> ? ORDER BY Periodo DESC"));
    st.bindAll({cuit, excluido.toDouble()});
    std::vector<DeclaracionOrigen> lista;
    while (st.next()) {
        const qint64 periodo = qint64(st.number(0));
        const auto n = cuenta.find(periodo);
        // The period is zero-padded to six digits, so 12024 becomes "012024". The sequence is
        // already two digits from printf.
        lista.push_back({QStringLiteral("%1").arg(periodo, 6, 10, QLatin1Char('0')), st.text(1),
                         n == cuenta.end() ? 0 : n->second});
    }
    return lista;
}

ResultadoCopia CopioSujetos(db::Database& local, const ContextoEjecucion& destino,
                            MotorValidacion& motor, const PedidoCopia& pedido)
{
    ResultadoCopia r;
    try {
        // A refusal returns before the transaction starts, so nothing is written.
        if (const auto impedimento = Impedimento(local, destino, pedido))
            return CopiaRechazada(*impedimento);

        const double cuit = destino.CuitContribuyente;
        const double periodoOrigen = pedido.periodoOrigen.toDouble();
        const double periodoDestino = destino.PeriodoActivo.toDouble();
        // CUIT and Periodo are removed from the column list so the copy can supply the
        // destination's values. Every other column travels as stored, and each name is quoted for
        // the SQL.
        QStringList columnas = local.columnNames(QStringLiteral("R2_Sujetos"));
        columnas.removeIf([](const QString& c) {
            return c.compare(QStringLiteral("CUIT"), Qt::CaseInsensitive) == 0 ||
                   c.compare(QStringLiteral("Periodo"), Qt::CaseInsensitive) == 0;
        });
        QStringList nombres;
        for (const QString& c : columnas)
            nombres << db::quoteIdentifier(c);
        const QString lista = nombres.join(QStringLiteral(", "));

        // Everything from here to commit shares this transaction. A DbError jumps to the catch
        // without reaching commit.
        db::Transaction tx(local);
        ListaErrores errores(local);
        // The error list is emptied inside the same transaction as the copy.
        errores.Limpio();

        // The keys of the destination's NIFs (db::ClaveNifSql), kept by the engine (on disk
        // when large), not in memory.
        local.exec(QStringLiteral("DROP TABLE IF EXISTS temp.ClavesCopia"));
        // The primary key is what makes a second insert of the same key change nothing. INSERT OR
        // IGNORE also collapses duplicate NIFs already in the destination.
        local.exec(QStringLiteral("CREATE TEMP TABLE ClavesCopia (Clave TEXT PRIMARY KEY)"));
        local.exec(QStringLiteral("INSERT OR IGNORE INTO temp.ClavesCopia SELECT %1 FROM "
                                  "R2_Sujetos WHERE CUIT = ? AND Periodo = ?")
                       .arg(db::ClaveNifSql(u"NIF")),
                   {cuit, periodoDestino});

        // The total is only passed to the progress callback.
        const qint64 total =
            local
                .scalar(QStringLiteral("SELECT count(*) FROM R2_Sujetos WHERE CUIT = ? AND "
                                       "Periodo = ?"),
                        {cuit, periodoOrigen})
                .toLongLong();

        // Column 0 is the rowid. Ordering by rowid makes `leidos` the row's position in the
        // source.
        db::Statement fuente = local.prepare(
            QStringLiteral("SELECT rowid, %1 FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ? "
                           "ORDER BY rowid")
                .arg(lista));
        fuente.bindAll({cuit, periodoOrigen});
        // The key is taken first: a NIF already there (or met before in the source) is
        // skipped, a new one is kept for the rest of the source.
        db::Statement tomo =
            local.prepare(QStringLiteral("INSERT OR IGNORE INTO temp.ClavesCopia VALUES (%1)")
                              .arg(db::ClaveNifSql(u"?")));
        db::Statement copio = local.prepare(
            QStringLiteral("INSERT INTO R2_Sujetos (CUIT, Periodo, %1) SELECT ?, ?, %1 FROM "
                           "R2_Sujetos WHERE rowid = ?")
                .arg(lista));

        const int colNif = fuente.columnIndex(u"NIF");
        // Each column's place in the row, found once.
        std::vector<std::pair<QByteArray, int>> indices;
        for (int i = 1; i < fuente.columnCount(); ++i)
            indices.emplace_back(fuente.columnName(i).toLatin1(), i);
        // A case-insensitive linear search over the columns. A column the table lacks yields an
        // empty string, which the engine then judges.
        auto valor = [&](const char* columna) {
            for (const auto& [nombre, i] : indices) {
                if (qstricmp(nombre.constData(), columna) == 0)
                    return TextoCampo(fuente, i);
            }
            return QString();
        };
        qint64 leidos = 0;
        while (fuente.next()) {
            ++leidos;
            // With 2500 rows, the callback sees 1000 and 2000 here and 2500 after the loop.
            if (pedido.progreso && leidos % 1000 == 0)
                pedido.progreso(leidos, total);
            const QString nif = fuente.text(colNif);
            tomo.reset();
            tomo.bindAll({nif});
            tomo.exec();
            // No change means the key was already present, either from the destination or from an
            // earlier source row. A rejected row keeps its key, so a later row with the same NIF
            // counts as existing, not as rejected.
            if (local.changes() == 0) {
                ++r.existentes;
                continue;
            }
            const QStringList hallazgos = Hallazgos(motor, valor);
            if (!hallazgos.isEmpty()) {
                ++r.rechazados;
                for (const QString& h : hallazgos)
                    errores.GraboError(
                        double(leidos),
                        QStringLiteral("NIF %1: %2").arg(nif.trimmed(), h.toUpper()));
                continue;
            }
            copio.reset();
            // The row is copied inside SQLite by rowid, so the values keep their stored types
            // instead of the TextoCampo forms.
            copio.bindAll({cuit, periodoDestino, fuente.value(0)});
            copio.exec();
            ++r.copiados;
        }
        if (pedido.progreso)
            pedido.progreso(leidos, total);
        // The prepared statements are released before the temporary table they use is dropped.
        fuente = db::Statement();
        tomo = db::Statement();
        copio = db::Statement();
        local.exec(QStringLiteral("DROP TABLE temp.ClavesCopia"));
        tx.commit();
    } catch (const db::DbError& e) {
        // A new result is returned, so the counts gathered before the failure are not reported.
        ResultadoCopia falla;
        falla.estado = ResultadoCopia::Estado::Falla;
        falla.mensaje = e.message();
        return falla;
    }
    return r;
}

}  // namespace quelnor::periodos
