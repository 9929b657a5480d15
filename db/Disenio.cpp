/*
 * Copies a table's structure between databases and rebuilds the local import layout from a master
 * database. CopioEstructura reads the source's column list and recreates the destination empty in
 * one transaction. ActualizoDisenio drops the local layout, calls CopioEstructura and then copies
 * the rows, catching each step's DbError so the later steps still run and only the first message
 * is returned.
 */
#include "db/Disenio.h"

#include <QRegularExpression>

namespace quelnor::db {

void CopioEstructura(const QString& origen, const QString& destino, Database& baseOrigen,
                     Database& baseLocal)
{
    if (!baseOrigen.hasTable(origen))
        throw DbError(DbError::kMissingFile, QStringLiteral("No existe la tabla %1.").arg(origen));

    // Matches declared types such as VARCHAR(50), CHAR(10) or TEXT(255) and captures the size, so
    // the copy limits the length with a CHECK; other types are copied as declared.
    static const QRegularExpression textType(
        QStringLiteral("^\\s*(?:VAR)?(?:CHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList columns;
    Statement info = baseOrigen.prepare(
        QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(origen)));
    // Field 1 of table_info is the column name and field 2 the declared type: NIF TEXT(20) becomes
    // the quoted NIF, TEXT(20) and CHECK (length(NIF) <= 20).
    while (info.next()) {
        const QString name = quoteIdentifier(info.text(1));
        const QString type = info.text(2);
        QString def = name + QLatin1Char(' ') + type;
        const auto m = textType.match(type);
        if (m.hasMatch())
            def += QStringLiteral(" CHECK (length(%1) <= %2)").arg(name, m.captured(1));
        columns << def;
    }
    // A failed CREATE also undoes the DROP, so the previous destination table stays.
    Transaction tx(baseLocal);
    baseLocal.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(destino)));
    baseLocal.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                       .arg(quoteIdentifier(destino), columns.join(QStringLiteral(", "))));
    tx.commit();
}

QString ActualizoDisenio(Database& baseLocal, Database& baseTablas)
{
    const QString tabla = QStringLiteral("DisenioImportacion");
    QString firstError;
    auto note = [&](const DbError& e) {
        if (firstError.isEmpty())
            firstError = e.message();
    };
    try {
        // Dropped on its own first, so a failed copy (the master lacks the table) leaves no stale
        // layout.
        baseLocal.exec(QStringLiteral("DROP TABLE IF EXISTS DisenioImportacion"));
    } catch (const DbError& e) {
        note(e);
    }
    try {
        CopioEstructura(tabla, tabla, baseTablas, baseLocal);
    } catch (const DbError& e) {
        note(e);
    }
    try {
        Statement rows = baseTablas.prepare(QStringLiteral(
            "SELECT Tipo, Orden, Descripcion, Desde, Hasta, TipoDatos, Longitud, Formato "
            "FROM DisenioImportacion WHERE Orden > 0 ORDER BY Tipo, Orden"));
        Statement insert = baseLocal.prepare(QStringLiteral(
            "INSERT INTO DisenioImportacion (Tipo, Orden, Descripcion, Desde, Hasta, TipoDatos, "
            "Longitud, Formato) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // An insert that throws rolls back all rows, leaving the table empty rather than half
        // filled.
        Transaction tx(baseLocal);
        while (rows.next()) {
            // Clears the previous row's bindings before the eight positional ones; a NULL binds
            // NULL.
            insert.reset();
            for (int i = 0; i < 8; ++i)
                insert.bind(i + 1, rows.value(i));
            insert.exec();
        }
        tx.commit();
    } catch (const DbError& e) {
        note(e);
    }
    return firstError;
}

}  // namespace quelnor::db
