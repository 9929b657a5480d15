/*
 * Loads TblErrores' rowids, lines and columns into a compact vector sorted by line, finds a line's
 * rows by binary search over it, and reads a row's texts only when asked, through one prepared
 * statement reused for every lookup. Cargo must run before DeLinea or TextoDe see any rows.
 */
#include "verification/core/ErroresArchivo.h"

#include <algorithm>

namespace quelnor::verificacion {

ErroresArchivo::ErroresArchivo(db::Database& local) : local_(local) {}

void ErroresArchivo::Cargo()
{
    filas_.clear();
    db::Statement st = local_.prepare(QStringLiteral(
        "SELECT rowid, NREG_ERR, DESDE_ERR, HASTA_ERR FROM TblErrores ORDER BY rowid"));
    while (st.next()) {
        Fila f;
        f.id = qint64(st.number(0));
        // A negative line is taken as 0, the file as a whole, so it sorts first.
        f.linea = std::max<qint64>(0, qint64(st.number(1)));
        f.desde = st.isNull(2) ? 0 : int(st.number(2));
        f.hasta = st.isNull(3) ? 0 : int(st.number(3));
        filas_.push_back(f);
    }
    filas_.shrink_to_fit();
    // The import writes its rows line after line, but its duplicate checks come after the
    // whole file: the list is put in line order, keeping each line's rows as written.
    std::stable_sort(filas_.begin(), filas_.end(),
                     [](const Fila& a, const Fila& b) { return a.linea < b.linea; });
}

std::pair<qint64, qint64> ErroresArchivo::DeLinea(qint64 linea) const
{
    const auto menor = [](const Fila& f, qint64 l) { return f.linea < l; };
    const auto mayor = [](qint64 l, const Fila& f) { return l < f.linea; };
    const auto a = std::lower_bound(filas_.begin(), filas_.end(), linea, menor);
    const auto b = std::upper_bound(a, filas_.end(), linea, mayor);
    return {qint64(a - filas_.begin()), qint64(b - filas_.begin())};
}

ErroresArchivo::Texto ErroresArchivo::TextoDe(qint64 i) const
{
    Texto t;
    if (i < 0 || i >= Cantidad())
        return t;
    try {
        // Prepared on the first call and reset before and after each use, so it can be bound again
        // and holds no open read between calls.
        if (!lectura_.isValid())
            lectura_ = local_.prepare(QStringLiteral(
                "SELECT DESC_ERR, CAMPO_ERR, VALOR_ERR FROM TblErrores WHERE rowid = ?"));
        lectura_.reset();
        lectura_.bindDouble(1, double(filas_[std::size_t(i)].id));
        if (lectura_.next()) {
            t.mensaje = lectura_.text(0);
            t.campo = lectura_.text(1);
            t.valor = lectura_.text(2);
        }
        lectura_.reset();
    } catch (const db::DbError&) {
        return {};
    }
    return t;
}

}  // namespace quelnor::verificacion
