/*
 * Serves the board's rows to views in two ways: display text per column, and a sort key under
 * kRolOrden that the proxy compares. FiltroTablero folds the search once in Busco, then accepts
 * each row by its CUIT digits or its folded name. lessThan orders rows by those keys and breaks
 * ties with the source row.
 */
#include "suite/ui/ModeloTablero.h"

#include "base/ContextoEjecucion.h"
#include "db/Plegado.h"

namespace quelnor::suite {

void ModeloTablero::Cargo(std::vector<FilaTablero> filas)
{
    // A full reset makes the views and the proxy drop their indexes and rows before the vector is
    // replaced.
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

int ModeloTablero::rowCount(const QModelIndex& padre) const
{
    // The table is flat: a valid parent has no children.
    return padre.isValid() ? 0 : int(filas_.size());
}

int ModeloTablero::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : Columnas;
}

QVariant ModeloTablero::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const FilaTablero& f = filas_[std::size_t(indice.row())];
    // A row counts as declared when it has a last period. Without one, the period cell shows
    // "Ninguno" and Generada is left blank.
    const bool declarada = !f.ultimoPeriodo.isEmpty();
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) {
        switch (indice.column()) {
        case Cuit:
            return f.informante.CuitMostrada();
        case Nombre:
            return f.informante.nombre;
        case Periodo:
            return declarada ? FormatoPeriodo(f.ultimoPeriodo) : QStringLiteral("Ninguno");
        case Secuencia:
            return TextoSecuencia(f.secuencia);
        case Generada:
            return !declarada   ? QString()
                   : f.generada ? QStringLiteral("Sí")
                                : QStringLiteral("No");
        case Fecha:
            return f.fechaGeneracion;
        case Pendientes:
            return TextoPendientes(f.pendientes);
        }
    }
    if (rol == kRolOrden) {
        switch (indice.column()) {
        case Cuit:
            return DigitosCuit(f.informante.cuit);
        case Nombre:
            return db::Pliego(f.informante.nombre);
        case Periodo:
            return f.ultimoPeriodo;
        case Secuencia:
            return f.secuencia;
        case Generada:
            // -1 makes undeclared rows sort before "No" (0) and "Sí" (1) in ascending order.
            return !declarada ? -1 : f.generada ? 1 : 0;
        case Fecha: {
            // "dd/mm/aaaa hh:mm" ordered as "aaaammdd hh:mm"
            const QString& t = f.fechaGeneracion;
            // For example, "13/12/2026 10:30" becomes "20261213" + " 10:30". A text shorter than
            // ten characters gives an empty key, which sorts first.
            return t.size() < 10 ? QString() : t.mid(6, 4) + t.mid(3, 2) + t.left(2) + t.mid(10);
        }
        case Pendientes:
            return int(f.pendientes.size());
        }
    }
    if (rol == Qt::TextAlignmentRole) {
        switch (indice.column()) {
        case Cuit:
        case Periodo:
        case Generada:
        case Fecha:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // The tooltip appears only on a row that has pending months.
    if (rol == Qt::ToolTipRole && indice.column() == Pendientes && !f.pendientes.isEmpty())
        return QStringLiteral("Meses sin declaración generada: %1")
            .arg(TextoPendientes(f.pendientes));
    return {};
}

QVariant ModeloTablero::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    // Only the horizontal display titles are given here; everything else is left to the base
    // class.
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    switch (seccion) {
    case Cuit:
        return QStringLiteral("C.U.I.T.");
    case Nombre:
        return QStringLiteral("Apellido y nombre o denominación");
    case Periodo:
        return QStringLiteral("Último período");
    case Secuencia:
        return QStringLiteral("Secuencia");
    case Generada:
        return QStringLiteral("Generada");
    case Fecha:
        return QStringLiteral("Fecha de generación");
    case Pendientes:
        return QStringLiteral("Pendientes");
    }
    return {};
}

FiltroTablero::FiltroTablero(QObject* padre) : QSortFilterProxyModel(padre)
{
    // lessThan reads kRolOrden directly as well, so both sorting paths use the same keys.
    setSortRole(ModeloTablero::kRolOrden);
}

void FiltroTablero::Busco(const QString& texto)
{
    // For example, "20-123" gives digitos_ "20123". In "Pérez 2", the letters clear the digits, so
    // only the name is searched.
    plegado_ = db::Pliego(texto.trimmed());
    digitos_.clear();
    bool soloCuit = !plegado_.isEmpty();
    for (const QChar c : plegado_) {
        if (c.isDigit())
            digitos_ += c;
        else if (c != u'-')
            soloCuit = false;
    }
    if (!soloCuit)
        digitos_.clear();
    // Filtering runs again over every source row with the new search.
    invalidateFilter();
}

bool FiltroTablero::filterAcceptsRow(int fila, const QModelIndex& padre) const
{
    if (plegado_.isEmpty())
        return true;
    const auto* modelo = static_cast<const ModeloTablero*>(sourceModel());
    const Informante& i = modelo->Fila(fila).informante;
    // Digits match anywhere inside the CUIT's digits. A row that fails this is still tried by its
    // name.
    if (!digitos_.isEmpty() && DigitosCuit(i.cuit).contains(digitos_))
        return true;
    Q_UNUSED(padre);
    return db::Pliego(i.nombre).contains(plegado_);
}

bool FiltroTablero::lessThan(const QModelIndex& a, const QModelIndex& b) const
{
    const QVariant va = a.data(ModeloTablero::kRolOrden);
    const QVariant vb = b.data(ModeloTablero::kRolOrden);
    // Different keys compare as numbers when the left key holds an Int (Generada, Pendientes), and
    // as strings otherwise. Equal keys keep the order the rows were loaded in.
    if (va != vb) {
        if (va.typeId() == QMetaType::Int)
            return va.toInt() < vb.toInt();
        return va.toString() < vb.toString();
    }
    return a.row() < b.row();
}

}  // namespace quelnor::suite
