/*
 * Appends findings and notes to TblErrores through one statement, which is prepared on first use
 * and reset around each row, and counts the rows with SQL queries. TextoEvidencia turns a row's
 * evidence into the printed line that Grabo also stores.
 */
#include "validation/ListaErrores.h"

namespace quelnor {

namespace {
constexpr int kLargoEvidencia = 500;
}

QString TextoEvidencia(const Evidencia& e)
{
    if (e.campo.isEmpty())
        return {};
    if (!e.texto.isEmpty())
        return e.texto;
    // The value is cut to its column's width first. Trailing blanks become middle dots, so "AB  "
    // gives "AB··", and an all-blank value becomes all dots.
    QString valor = e.valor.left(kLargoValorError);
    qsizetype fin = valor.size();
    while (fin > 0 && valor.at(fin - 1) == u' ')
        --fin;
    for (qsizetype i = fin; i < valor.size(); ++i)
        valor[i] = u'·';
    // Concatenated, not formatted: a caption or value holding "%1" stays as it is.
    return QStringLiteral("Campo: ") + e.campo.left(kLargoCampoError) +
           QStringLiteral("  Columnas: ") + QString::number(e.desde) + u'–' +
           QString::number(e.hasta) + QStringLiteral("  Valor leído: «") + valor + u'»';
}

ListaErrores::ListaErrores(db::Database& local) : local_(local) {}

void ListaErrores::GraboError(double nroRegistro, const QString& mensaje)
{
    GraboError(nroRegistro, mensaje, Evidencia{});
}

void ListaErrores::GraboError(double nroRegistro, const QString& mensaje,
                              const Evidencia& evidencia)
{
    Grabo(nroRegistro, mensaje, evidencia, false);
}

void ListaErrores::GraboNota(double nroRegistro, const QString& mensaje,
                             const Evidencia& evidencia)
{
    Grabo(nroRegistro, mensaje, evidencia, true);
}

void ListaErrores::Grabo(double nroRegistro, const QString& mensaje, const Evidencia& evidencia,
                         bool nota)
{
    // Prepared once per object; later rows only bind new values.
    if (!inserto_.isValid()) {
        inserto_ = local_.prepare(QStringLiteral(
            "INSERT INTO TblErrores (NREG_ERR, DESC_ERR, CAMPO_ERR, DESDE_ERR, HASTA_ERR, "
            "VALOR_ERR, EVID_ERR, NOTA_ERR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    }
    // Clears any state left by an earlier row before binding; the parameter positions count from
    // 1.
    inserto_.reset();
    inserto_.bind(1, nroRegistro);
    inserto_.bind(2, mensaje.left(kLargoMensajeError));
    if (evidencia.campo.isEmpty()) {
        // A row without a caption stores NULL in all five evidence columns, not zeros or empty
        // text.
        for (int i = 3; i <= 7; ++i)
            inserto_.bind(i, QVariant());
    } else {
        inserto_.bind(3, evidencia.campo.left(kLargoCampoError));
        inserto_.bind(4, evidencia.desde);
        inserto_.bind(5, evidencia.hasta);
        inserto_.bind(6, evidencia.valor.left(kLargoValorError));
        inserto_.bind(7, TextoEvidencia(evidencia).left(kLargoEvidencia));
    }
    // An error gets NULL rather than 0 in NOTA_ERR, and kCondicionErrores treats both as errors.
    inserto_.bind(8, nota ? QVariant(1) : QVariant());
    inserto_.exec();
    // A finished statement left unreset would keep the table busy for a later DROP.
    inserto_.reset();
}

void ListaErrores::Limpio() { local_.exec(QStringLiteral("DELETE FROM TblErrores")); }

qint64 ListaErrores::Cantidad()
{
    return local_.scalar(QStringLiteral("SELECT count(*) FROM TblErrores")).toLongLong();
}

qint64 ListaErrores::CantidadErrores()
{
    return local_.scalar(QStringLiteral("SELECT count(*) FROM TblErrores WHERE ") +
                         kCondicionErrores)
        .toLongLong();
}

qint64 ListaErrores::CantidadNotas()
{
    // Two queries: every row with NOTA_ERR other than 0 or NULL counts as a note.
    return Cantidad() - CantidadErrores();
}

}  // namespace quelnor
