/*
 * These are the routines the batch orders share. They open the databases and a period's
 * declaration header, read the database password, check the period, sequence and type options, and
 * build the shared Spanish messages. A db::DbError from opening or from the header read is caught
 * here. Each fault or invalid value is written as one line to `errores` and shows in the result as
 * false, nullopt or a status. AbroDeclaracion builds on AbroBases, and both report database
 * failures through FallaBase.
 */
#include "lote/OrdenLote.h"

#include "base/Rutinas.h"
#include "db/Configuracion.h"

namespace quelnor::lote {

bool AbroBases(Entorno& entorno, QTextStream& errores)
{
    try {
        entorno.bases =
            db::AbroBases(entorno.contexto.CarpetaPrograma, entorno.contexto.ClaveBaseDatos);
    } catch (const db::DbError& e) {
        FallaBase(e, errores);
        return false;
    }
    return true;
}

std::optional<periodos::Cabecera> AbroDeclaracion(Entorno& entorno, const QString& periodo,
                                                  QTextStream& errores, int& estado)
{
    // Set to kFalla first so every early return (the bases not opening, a failed read) reports a
    // system error; only the missing header lowers it to kRechazado. On success it stays kFalla,
    // and only the returned header marks success.
    estado = kFalla;
    if (!AbroBases(entorno, errores))
        return std::nullopt;
    std::optional<periodos::Cabecera> cabecera;
    try {
        cabecera =
            periodos::LeoCabecera(entorno.bases.local, entorno.contexto.CuitContribuyente, periodo);
    } catch (const db::DbError& e) {
        FallaBase(e, errores);
        return std::nullopt;
    }
    // A header that is simply absent is a refusal, not a failure: the message from SinDeclaracion
    // and status kRechazado.
    if (!cabecera) {
        errores << SinDeclaracion(periodo) << Qt::endl;
        estado = kRechazado;
    }
    return cabecera;
}

std::optional<QString> LeoClave(const QString& carpetaPrograma, QTextStream& errores)
{
    QString error;
    // db::LeoClaveBaseDatos fills `error` when it gives nullopt; that text is written as it comes.
    std::optional<QString> clave = db::LeoClaveBaseDatos(carpetaPrograma, &error);
    if (!clave)
        errores << error << Qt::endl;
    return clave;
}

// Returning kFalla lets an order report and exit in one step with `return FallaBase(e, errores);`.
int FallaBase(const db::DbError& error, QTextStream& errores)
{
    errores << error.message() << Qt::endl;
    return kFalla;
}

bool PeriodoValido(const QString& periodo, QTextStream& errores)
{
    // Six numeric characters and nothing more; the month is not range-checked here, so "202413"
    // passes.
    if (periodo.size() == 6 && EsNumerico(periodo))
        return true;
    errores << QStringLiteral("El período \"%1\" no tiene la forma AAAAMM.").arg(periodo)
            << Qt::endl;
    return false;
}

bool SecuenciaValida(const QString& secuencia, QTextStream& errores)
{
    // One or two numeric characters: "7" and "07" pass, while "" and "100" are refused.
    if (!secuencia.isEmpty() && secuencia.size() <= 2 && EsNumerico(secuencia))
        return true;
    errores << QStringLiteral("La secuencia \"%1\" debe ser un número de 00 a 99.").arg(secuencia)
            << Qt::endl;
    return false;
}

bool SecuenciaNN(const QString& secuencia, QTextStream& errores)
{
    const QString& s = secuencia;
    // isDigit alone admits non-ASCII digits, so the code below 128 limits each character to
    // '0'..'9'. Unlike SecuenciaValida, "7" is refused here.
    if (s.size() == 2 && s[0].isDigit() && s[1].isDigit() && s[0].unicode() < 128 &&
        s[1].unicode() < 128)
        return true;
    errores << QStringLiteral("La secuencia \"%1\" no tiene la forma NN (de 00 a 99).").arg(s)
            << Qt::endl;
    return false;
}

std::optional<importacion::Tipo> TipoValido(const QString& tipo, QTextStream& errores)
{
    // TipoDeTexto alone decides which texts name a kind; this routine only adds the message.
    const std::optional<importacion::Tipo> leido = importacion::TipoDeTexto(tipo);
    if (!leido) {
        errores << QStringLiteral(
                       "El tipo \"%1\" debe ser 1 (sujetos), 2 (retribuciones) o 3 "
                       "(colocaciones).")
                       .arg(tipo)
                << Qt::endl;
    }
    return leido;
}

QString SinDeclaracion(const QString& periodo)
{
    return QStringLiteral(
               "No existe la declaración del período %1. Agréguela con la orden "
               "declarar.")
        .arg(FormatoPeriodo(periodo));
}

QString ErroresListados(qint64 cantidad, qint64 notas)
{
    // With no notes (zero or negative) the shorter form is used; (3, 2) gives "3 errores y 2
    // notas; la orden errores los lista."
    if (notas > 0)
        return QStringLiteral("%1 errores y %2 notas; la orden errores los lista.")
            .arg(cantidad)
            .arg(notas);
    return QStringLiteral("%1 errores; la orden errores los lista.").arg(cantidad);
}

bool Respondo(QTextStream& errores, const QString& pregunta, bool respuesta)
{
    // The answer is echoed after the question, so the run's log shows what the option chose.
    errores << pregunta << (respuesta ? QStringLiteral(" Sí") : QStringLiteral(" No")) << Qt::endl;
    return respuesta;
}

QString EnUnaLinea(QString texto)
{
    // "\r\n" is replaced first so a CR-LF line end gives one blank, not two; lone CR and LF
    // follow.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', u' ');
    return texto;
}

QString Celda(QString texto)
{
    // Each character is replaced one for one, so "\r\n" becomes two blanks and the text keeps its
    // length.
    for (QChar& c : texto) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return texto;
}

}  // namespace quelnor::lote
