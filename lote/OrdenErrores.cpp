#include "lote/OrdenErrores.h"

#include "db/BloqueoExclusivo.h"
#include "validation/ListaErrores.h"

#include <cmath>

namespace quelnor::lote {

namespace {

// The three detail columns of an error row: a tab, the field's caption, a tab, its columns as
// "a-b", a tab and the value read (a tab or a line end in it is written as a blank, so the
// row keeps its five columns). Empty for a row without evidence.
QString LineaEvidencia(db::Statement& st, bool evidencia)
{
    if (!evidencia || st.text(2).isEmpty())
        return QStringLiteral("\t\t\t");
    return u'\t' + st.text(2) + u'\t' + QString::number(qint64(st.number(3))) + u'-' +
           QString::number(qint64(st.number(4))) + u'\t' + Celda(st.text(5));
}

int ListoErrores(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    const bool detalle = linea.tiene("--detalle");
    // Only the exclusive use and the program's database: opening the databases for a run
    // would empty the error list this order shows.
    const QString ruta = db::RutaLocal(entorno.contexto.CarpetaPrograma);
    db::BloqueoExclusivo bloqueo;
    if (bloqueo.tomar(ruta) != db::BloqueoExclusivo::Resultado::Tomado) {
        errores << db::kMensajeEnUso << Qt::endl;
        return kFalla;
    }
    qint64 filas = 0;
    try {
        db::Database local =
            db::Database::open(ruta, entorno.contexto.ClaveBaseDatos, db::Database::Mode::ReadOnly);
        if (!local.hasTable(QStringLiteral("TblErrores")))
            return kHecho;
        // A list written before the evidence columns existed has none to show, nor notes.
        const QStringList columnas = local.columnNames(QStringLiteral("TblErrores"));
        const bool evidencia = detalle && columnas.contains(QStringLiteral("CAMPO_ERR"));
        const bool notas = columnas.contains(QStringLiteral("NOTA_ERR"));
        db::Statement st = local.prepare(
            evidencia ? QStringLiteral("SELECT NREG_ERR, DESC_ERR, CAMPO_ERR, DESDE_ERR, "
                                       "HASTA_ERR, VALOR_ERR FROM TblErrores ORDER BY rowid")
                      : QStringLiteral("SELECT NREG_ERR, DESC_ERR FROM TblErrores ORDER BY rowid"));
        while (st.next()) {
            salida << QString::number(qint64(std::llround(st.number(0)))) << u'\t' << st.text(1);
            if (detalle)
                salida << LineaEvidencia(st, evidencia);
            salida << u'\n';
        }
        // The notes fail nothing: a list of notes alone is a success.
        filas = local
                    .scalar(notas ? QStringLiteral("SELECT count(*) FROM TblErrores WHERE ") +
                                        kCondicionErrores
                                  : QStringLiteral("SELECT count(*) FROM TblErrores"))
                    .toLongLong();
        salida.flush();
    } catch (const db::DbError& e) {
        return FallaBase(e, errores);
    }
    return filas == 0 ? kHecho : kRechazado;
}

}  // namespace

const OrdenLote& OrdenErrores()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("errores"),
        .admite = {QStringLiteral("--detalle")},
        .descripcion = {QStringLiteral("Lista los errores de la última importación o generación: "
                                       "número de registro, tabulación y mensaje."),
                        QStringLiteral("Las notas (\"NOTA: …\", valores que la importación guardó "
                                       "con caracteres cambiados) se listan también y no son "
                                       "errores: solas, el estado es 0.")},
        .notas = {QStringLiteral("--detalle")},
        .propias = {{QStringLiteral("--detalle"), QString(),
                     QStringLiteral("agrega a cada error, separados por tabulaciones, el campo, "
                                    "sus columnas (desde-hasta) y el valor leído.")}},
        .iniciada = ListoErrores,
    };
    return orden;
}

}  // namespace quelnor::lote
