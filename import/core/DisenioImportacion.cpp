/*
 * Maps the import's record types to their codes, tables and field counts, and loads the type's
 * layout. CargoDisenio copies that layout's rows into tmpImportacion, and LeoDisenio and
 * ConsultaDisenio then read them in rowid order, so CargoDisenio must run first.
 */
#include "import/core/DisenioImportacion.h"

#include "db/Disenio.h"

namespace quelnor::importacion {

namespace {

// The leading number of a text, as the old engine's Val reads it: blanks skipped, then the
// digits up to the first other character; 0 when there are none.
int ValorInicial(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == u' ')
        ++i;
    qint64 n = 0;
    // Stops taking digits once n reaches 100000, so the result stays below a million and fits an
    // int: " 15x" gives 15 and "x" gives 0.
    for (; i < texto.size() && texto.at(i) >= u'0' && texto.at(i) <= u'9' && n < 100000; ++i)
        n = n * 10 + (texto.at(i).unicode() - u'0');
    return int(n);
}

}  // namespace

std::optional<Tipo> TipoDeTexto(const QString& pTipo)
{
    // Exact matches only: " 1" or "01" is no type.
    if (pTipo == QStringLiteral("1"))
        return Tipo::Sujetos;
    if (pTipo == QStringLiteral("2"))
        return Tipo::Retribuciones;
    if (pTipo == QStringLiteral("3"))
        return Tipo::Colocaciones;
    return std::nullopt;
}

QString CodigoDisenio(Tipo tipo)
{
    // The enum's value as two digits, zero-padded: a value of 3 gives "03".
    return QStringLiteral("%1").arg(int(tipo), 2, 10, QLatin1Char('0'));
}

QString TablaDestino(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Sujetos:
        return QStringLiteral("R2_Sujetos");
    case Tipo::Retribuciones:
        return QStringLiteral("R3_Retribuciones");
    case Tipo::Colocaciones:
        // Colocaciones, and any value outside the switch, fall through to the last return.
        break;
    }
    return QStringLiteral("R4_Colocaciones");
}

int CamposDelTipo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Sujetos:
        return 17;
    case Tipo::Retribuciones:
        return 11;
    case Tipo::Colocaciones:
        break;
    }
    return 9;
}

QString CargoDisenio(db::Database& local, db::Database& tablas, Tipo tipo)
{
    // A failed rebuild only leaves the local layout empty or missing; the selection below
    // then finds no rows, or reports the missing table.
    db::ActualizoDisenio(local, tablas);
    try {
        const QString tabla = QStringLiteral("tmpImportacion");
        // tmpImportacion takes DisenioImportacion's structure within the local database, then
        // receives only the type's rows, in their stored order.
        db::CopioEstructura(QStringLiteral("DisenioImportacion"), tabla, local, local);
        local.exec(QStringLiteral("INSERT INTO tmpImportacion SELECT * FROM DisenioImportacion "
                                  "WHERE Tipo = ? ORDER BY rowid"),
                   {CodigoDisenio(tipo)});
    } catch (const db::DbError& e) {
        // Database errors come back as the message text instead of propagating; an empty result
        // means the layout loaded.
        return e.message();
    }
    return {};
}

Disenio LeoDisenio(db::Database& local)
{
    Disenio disenio;
    db::Statement filas = local.prepare(
        QStringLiteral("SELECT Desde, Longitud, Descripcion FROM tmpImportacion ORDER BY rowid"));
    while (filas.next()) {
        CampoDisenio campo;
        campo.desde = int(filas.number(0));
        // Longitud is read as text through its leading number, while Desde is taken as a number;
        // largoTotal sums the lengths.
        campo.longitud = ValorInicial(filas.text(1));
        campo.descripcion = filas.text(2);
        disenio.largoTotal += campo.longitud;
        disenio.campos.push_back(campo);
    }
    return disenio;
}

QString ConsultaDisenio()
{
    return QStringLiteral(
        "SELECT Descripcion, Desde, Hasta, TipoDatos, Longitud, Formato FROM tmpImportacion "
        "ORDER BY rowid");
}

QString FormatoGrillaDisenio()
{
    return QStringLiteral(" |<Descripción ") + QString(60, u' ') +
           QStringLiteral(" |Desde |Hasta |Tipo de Dato |Longitud |<Observaciones ") +
           QString(50, u' ');
}

}  // namespace quelnor::importacion
