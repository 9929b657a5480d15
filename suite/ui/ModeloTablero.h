#pragma once

// The board's grid: one row per informant (suite/core/Tablero.h) in the columns C.U.I.T.,
// name, last period, sequence, generated, generation date and pending months; and the proxy
// that searches it (the CUIT with or without dashes, or any part of the name, letter case and
// accents aside, as the entry grids search) and sorts it by each column's own order (periods
// and dates as dates, pending months by how many), ties in the registry's order.
//
// Ownership: the model holds its rows; the proxy does not own its source.

#include "suite/core/Tablero.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

namespace quelnor::suite {

class ModeloTablero : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Cuit, Nombre, Periodo, Secuencia, Generada, Fecha, Pendientes, Columnas };
    // The sort key of a cell, for the proxy.
    static constexpr int kRolOrden = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void Cargo(std::vector<FilaTablero> filas);
    const FilaTablero& Fila(int fila) const { return filas_[std::size_t(fila)]; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

private:
    std::vector<FilaTablero> filas_;
};

class FiltroTablero : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FiltroTablero(QObject* padre = nullptr);
    void Busco(const QString& texto);

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    QString plegado_;  // the search, folded
    QString digitos_;  // its digits, when it has any and nothing but digits and dashes
};

}  // namespace quelnor::suite
