/*
 * Builds duplicate keys in two forms that must agree. In memory, a key is built part by part with
 * a separator after each part. In SQL, BuscoDuplicados groups the staged rows by the same
 * normalized columns and keeps only the groups with more than one row.
 */
#include "import/core/BusquedaDuplicados.h"

#include "base/Rutinas.h"
#include "db/ClaveNif.h"

namespace quelnor::importacion {

void AgregoClave(QString& clave, QStringView parte)
{
    qsizetype fin = parte.size();
    // Only trailing blanks go, so " AB" and "AB" stay different keys, just as rtrim leaves them in
    // the SQL key.
    while (fin > 0 && parte.at(fin - 1) == u' ')
        --fin;
    for (qsizetype i = 0; i < fin; ++i)
        clave += parte.at(i).toUpper();
    // The 0x1f separator keeps parts apart: "AB"+"C" and "A"+"BC" give different keys.
    clave += QChar(0x1f);
}

void AgregoNif(QString& clave, QStringView nif)
{
    db::AgregoClaveNif(clave, nif);
    clave += QChar(0x1f);
}

QStringList BuscoDuplicados(db::Database& local, Tipo tipo, const QString& destino,
                            qint64 primerNuevo)
{
    auto comparable = [](const char* columna) {
        return QStringLiteral("mayusculas(rtrim(%1))").arg(QString::fromLatin1(columna));
    };
    const QString nif = db::ClaveNifSql(u"NIF");
    QStringList clave;
    QString columnas;
    switch (tipo) {
    case Tipo::Sujetos:
        clave = {nif};
        columnas = QStringLiteral("NIF");
        break;
    case Tipo::Retribuciones:
        clave = {nif,
                 comparable("TipoRetribucion"),
                 comparable("FechaPago"),
                 comparable("PaisDestino"),
                 comparable("TipoCuenta"),
                 comparable("NumeroCuenta")};
        columnas = QStringLiteral(
            "NIF, TipoRetribucion, FechaPago, PaisDestino, TipoCuenta, NumeroCuenta");
        break;
    case Tipo::Colocaciones:
        clave = {nif, comparable("TipoInversion"), comparable("ClaveIdentificacionInversion")};
        columnas = QStringLiteral("NIF, TipoInversion, ClaveIdentificacionInversion");
        break;
    }
    const QString grupo = clave.join(QStringLiteral(", "));
    // With min(rowid) as the only aggregate, SQLite takes the bare columns from that row, so each
    // message shows the group's first staged record. text(0) is that rowid, and the key values
    // start at text(1).
    db::Statement grupos =
        local.prepare(QStringLiteral("SELECT min(rowid), %1 FROM %2 WHERE rowid >= ? GROUP BY %3 "
                                     "HAVING count(*) > 1 ORDER BY %3")
                          .arg(columnas, destino, grupo));
    // Rows with a rowid below primerNuevo are left out of the grouping entirely.
    grupos.bind(1, primerNuevo);
    QStringList mensajes;
    while (grupos.next()) {
        switch (tipo) {
        case Tipo::Sujetos:
            mensajes << QStringLiteral("SUJETO NO RESIDENTE DUPLICADO (NIF) ") + grupos.text(1);
            break;
        case Tipo::Retribuciones:
            // The payment date is shown through FechaDDMMAAAA; the other parts appear as stored.
            mensajes << QStringLiteral(
                            "OPERACION DUPLICADA (NIF/TIPO RET/FECHA PAGO/PAIS "
                            "DESTINO/TIPO CUENTA/Nº CUENTA) ") +
                            grupos.text(1) + u'/' + grupos.text(2) + u'/' +
                            FechaDDMMAAAA(grupos.text(3), true) + u'/' + grupos.text(4) + u'/' +
                            grupos.text(5) + u'/' + grupos.text(6);
            break;
        case Tipo::Colocaciones:
            mensajes << QStringLiteral("OPERACION DUPLICADA (NIF/TIPO INV/CLAVE IDENT) ") +
                            grupos.text(1) + u'/' + grupos.text(2) + u'/' + grupos.text(3);
            break;
        }
    }
    return mensajes;
}

}  // namespace quelnor::importacion
