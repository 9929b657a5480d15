/*
 * These are the period screen's header rules, without widgets. The field and accept checks return
 * the first Rechazo that applies, and helpers format periods and sequences. DecidoAlta maps an
 * existing header and a chosen sequence to an outcome, and the rest reads and writes the Cabecera
 * and record tables and builds the grid query. Valor is the number reader shared by every check.
 * The checks need only text and a date. The database routines take an open Database and let
 * db::DbError through; GraboCabecera and BorroPeriodo run their statements inside one Transaction
 * committed last.
 */
#include "periods/core/Cabeceras.h"

#include "base/Rutinas.h"

namespace quelnor::periodos {

namespace {

const QString kTituloAnio = QStringLiteral("ERROR !!!");

// The literals are UTF-8 because the messages carry accented letters; an empty title leaves the
// screen's default.
Rechazo rechazo(const char* utf8, Foco foco, const QString& titulo = {})
{
    return {QString::fromUtf8(utf8), foco, titulo};
}

// The period number: year formatted "#0000" followed by month formatted "#00".
qint64 numeroPeriodo(const QString& anio, const QString& mes)
{
    // For example, "2013" and "3" give 201303.
    return Valor(anio) * 100 + Valor(mes);
}

}  // namespace

qint64 Valor(const QString& texto)
{
    qint64 n = 0;
    int i = 0;
    // Only spaces are skipped, not tabs: "  12ab" reads 12, and "ab" reads 0.
    while (i < texto.size() && texto.at(i) == u' ')
        ++i;
    // Two characters at most in the month, four in the year: no overflow to fear, but a
    // pasted long text stops at 15 digits.
    for (int digits = 0; i < texto.size() && texto.at(i).isDigit() && digits < 15; ++i, ++digits)
        n = n * 10 + texto.at(i).digitValue();
    return n;
}

std::optional<Rechazo> ControloMes(const QString& mes)
{
    if (mes.isEmpty())
        return std::nullopt;
    // The text is tested trimmed, so " 5 " counts as numeric and Valor then reads 5 past the
    // leading blanks.
    if (!EsNumerico(mes.trimmed()))
        return rechazo("El Mes debe ser numérico.", Foco::Mes);
    const qint64 n = Valor(mes);
    // "00" is numeric but reads 0 and is refused, as is "13".
    if (n < 1 || n > 12)
        return rechazo("Mes Inválido, debe estar comprendido entre 1 y 12", Foco::Mes);
    return std::nullopt;
}

std::optional<Rechazo> ControloAnio(const QString& anio)
{
    if (anio.isEmpty())
        return std::nullopt;
    if (!EsNumerico(anio.trimmed()))
        return rechazo("El Año debe ser numérico.", Foco::Anio, kTituloAnio);
    // Length is counted after trimming: "213" is refused, while more than four digits pass.
    if (anio.trimmed().size() < 4)
        return rechazo("Debe ingresar los cuatro dígitos del año.", Foco::Anio, kTituloAnio);
    return std::nullopt;
}

QString MesDosDigitos(const QString& mes)
{
    // A non-numeric text is returned as typed so its field's own check can refuse it; " 7" gives
    // "07".
    if (!EsNumerico(mes.trimmed()))
        return mes;
    return QStringLiteral("%1").arg(Valor(mes), 2, 10, QLatin1Char('0'));
}

std::optional<Rechazo> ControloAlta(const QString& mes, const QString& anio, int secuencia,
                                    const QDate& hoy)
{
    // The checks run in a fixed order and the first failing one is returned. A month "ab" reads 0
    // and is refused as zero here, before ControloMes would call it non-numeric.
    if (mes.trimmed().isEmpty())
        return rechazo("El Mes del período debe ser ingresado.", Foco::Mes);
    if (Valor(mes) == 0)
        return rechazo("El Mes del período no puede ser cero.", Foco::Mes);
    if (anio.trimmed().isEmpty())
        return rechazo("El Año del período debe ser ingresado.", Foco::Anio);
    if (Valor(anio) < 2011)
        return rechazo("El Año del período no puede ser menor a 2011.", Foco::Anio);
    // A year can pass the 2011 check and still fail here: 2012 with month 12 gives 201212, before
    // 201301.
    const qint64 periodo = numeroPeriodo(anio, mes);
    if (periodo < 201301)
        return rechazo("El Período no puede ser anterior al 01/2013.", Foco::Mes);
    const QString hoyTexto = hoy.toString(QStringLiteral("dd/MM/yyyy"));
    // Today's date is passed as dd/MM/yyyy to FechaAAAAMMDD, and the period is compared with the
    // leading six characters of that result taken as a number.
    if (periodo > FechaAAAAMMDD(hoyTexto, true).left(6).toLongLong())
        return rechazo("El Período no puede ser mayor a la fecha actual.", Foco::Mes);
    if (secuencia < 0)
        return rechazo("Debe indicar la secuencia de la presentación.", Foco::Secuencia);
    // Also the fields' own checks, for a value that never left its field.
    if (auto r = ControloMes(mes))
        return r;
    if (auto r = ControloAnio(anio))
        return r;
    return std::nullopt;
}

QString ArmoPeriodo(const QString& anio, const QString& mes)
{
    // The year is trimmed but not checked: "2024" and "3" give "202403".
    return anio.trimmed() + QStringLiteral("%1").arg(Valor(mes), 2, 10, QLatin1Char('0'));
}

QString TextoSecuencia(int indice)
{
    return QStringLiteral("%1").arg(indice, 2, 10, QLatin1Char('0'));
}

bool Cabecera::generada() const
{
    const QString f = fechaGeneracion.trimmed();
    // Only a text empty after trimming or "00000000" counts as not generated.
    return !f.isEmpty() && f != QStringLiteral("00000000");
}

Decision DecidoAlta(const std::optional<Cabecera>& existente, const QString& secuencia)
{
    // Valor makes "00", "" and any non-numeric text count as an original.
    const bool original = Valor(secuencia) == 0;
    if (!existente) {
        if (original)
            return {Resultado::Nueva, {}, false};
        return {Resultado::SinOriginal,
                QStringLiteral("No puede generar una presentación RECTIFICATIVA porque no existe "
                               "una ORIGINAL."),
                false};
    }
    // A rectifying choice over an ungenerated header is refused before the original branch is
    // looked at.
    if (!original && !existente->generada())
        return {Resultado::AnteriorNoGenerada,
                QStringLiteral("No puede generar una presentación RECTIFICATIVA, ya que aún no "
                               "generó la presentación anterior."),
                false};
    if (original) {
        // An original chosen where the stored header already carries a rectifying sequence (above
        // 0) is refused.
        if (Valor(existente->secuencia) > 0)
            return {Resultado::ExisteRectificativa,
                    QStringLiteral("No puede generar una presentación ORIGINAL, ya que existe "
                                   "RECTIFICATIVA."),
                    false};
        return {Resultado::YaGenerado, QStringLiteral("El período ya ha sido generado."), false};
    }
    // The overwrite asks before deleting only when the header has movements: SinMovimientos "N",
    // trimmed and in either case.
    return {
        Resultado::Sobrescribe,
        {},
        existente->sinMovimientos.trimmed().compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0};
}

std::optional<Cabecera> LeoCabecera(db::Database& base, double cuit, const QString& periodo)
{
    db::Statement st = base.prepare(
        QStringLiteral("SELECT Secuencia, FechaGeneracion, SinMovimientos FROM Cabecera "
                       "WHERE CUIT = ? AND Periodo = ?"));
    st.bindAll({cuit, periodo.toDouble()});
    if (!st.next())
        return std::nullopt;
    // The fields follow the SELECT's column order: sequence, generation date, movements flag.
    return Cabecera{st.text(0), st.text(1), st.text(2)};
}

namespace {

void borroRegistros(db::Database& base, double cuit, double periodo)
{
    // Every row of the period goes from R4, R3 and R2 in that order, whatever its sequence.
    for (const char* tabla : {"R4_Colocaciones", "R3_Retribuciones", "R2_Sujetos"}) {
        base.exec(QStringLiteral("DELETE FROM %1 WHERE CUIT = ? AND Periodo = ?")
                      .arg(QString::fromLatin1(tabla)),
                  {cuit, periodo});
    }
}

}  // namespace

void GraboCabecera(db::Database& base, double cuit, const QString& periodo,
                   const QString& secuencia, const QString& sinMovimientos, bool borrarRegistros)
{
    const double p = periodo.toDouble();
    // Nothing is written until commit, so a throw from any statement before it leaves the stored
    // rows as they were.
    db::Transaction tx(base);
    if (borrarRegistros)
        borroRegistros(base, cuit, p);
    base.exec(QStringLiteral("UPDATE Cabecera SET Secuencia = ?, SinMovimientos = ?, "
                             "FechaGeneracion = ? WHERE CUIT = ? AND Periodo = ?"),
              {secuencia, sinMovimientos, QStringLiteral("00000000"), cuit, p});
    // No row updated means the period had no header, so one is inserted; an existing header is
    // overwritten in place.
    if (base.changes() == 0) {
        base.exec(QStringLiteral("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, "
                                 "FechaGeneracion, SinMovimientos) VALUES (?, ?, ?, ?, ?)"),
                  {cuit, p, secuencia, QStringLiteral("00000000"), sinMovimientos});
    }
    tx.commit();
}

void BorroPeriodo(db::Database& base, double cuit, const QString& periodo)
{
    const double p = periodo.toDouble();
    db::Transaction tx(base);
    borroRegistros(base, cuit, p);
    base.exec(QStringLiteral("DELETE FROM Cabecera WHERE CUIT = ? AND Periodo = ?"), {cuit, p});
    tx.commit();
}

bool TieneSujetos(db::Database& base, double cuit, const QString& periodo)
{
    // scalar gives an invalid value when no row matches, so isValid answers whether at least one
    // subject exists.
    return base
        .scalar(QStringLiteral("SELECT 1 FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ? LIMIT 1"),
                {cuit, periodo.toDouble()})
        .isValid();
}

QString ConsultaGrilla(const db::Database* base)
{
    // Delivered: a filed version of the header's own period and sequence whose submission
    // finished. Only asked of a table that records it.
    const bool conEntregas =
        base && base->hasTable(QStringLiteral("Presentaciones")) &&
        base->columnNames(QStringLiteral("Presentaciones"))
            .contains(QStringLiteral("Entregada"), Qt::CaseInsensitive);
    // The header's numeric Secuencia is formatted with two digits to compare with the filed
    // version's sequence.
    const QString entregada =
        conEntregas ? QStringLiteral(
                          "WHEN EXISTS (SELECT 1 FROM Presentaciones p WHERE p.CUIT = "
                          "Cabecera.CUIT AND p.Periodo = Cabecera.Periodo AND p.Secuencia = "
                          "printf('%02d', Cabecera.Secuencia) AND p.Entregada = 1) THEN '") +
                          kEstadoEntregada + QStringLiteral("' ")
                    : QString();
    // The not-generated case is tested first, so an ungenerated header never shows as delivered.
    // The period 202403 shows as "03/2024", and sorting on the six-digit padded text keeps periods
    // in numeric order.
    return QStringLiteral(
               "SELECT substr(printf('%06d', Periodo), 5, 2) || '/' || "
               "substr(printf('%06d', Periodo), 1, 4) AS Pdo, printf('%02d', Secuencia) AS Tpre, "
               "SinMovimientos, CASE WHEN FechaGeneracion IS NULL OR FechaGeneracion IN ('', "
               "'00000000') THEN '") +
           kEstadoSinGenerar + QStringLiteral("' ") + entregada + QStringLiteral("ELSE '") +
           kEstadoGenerada +
           QStringLiteral("' END AS Estado FROM Cabecera WHERE CUIT = ? ORDER BY "
                          "printf('%06d', Periodo)");
}

}  // namespace quelnor::periodos
