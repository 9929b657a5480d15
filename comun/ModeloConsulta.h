#pragma once

// The read-only model behind every grid: the rows of one query (values bound as
// parameters), fetched in batches as the view scrolls, so a grid over a hundred thousand
// rows opens at once. Column titles and alignments come from a grid header format string
// (see FormatoGrilla.h).
//
// Error contract: a failing query leaves the model empty (or with the rows read so far) and
// sets ultimoError(); it never throws into the view.

#include "comun/FormatoGrilla.h"
#include "db/Database.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace quelnor {

class ModeloConsulta : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloConsulta(db::Database& base, QString sql, std::vector<QVariant> parametros = {},
                   QObject* parent = nullptr);

    // Runs the query again from the start (after the underlying rows changed).
    void refrescar();
    // Same query text with other values.
    void refrescar(std::vector<QVariant> parametros);
    // Another query (the grid's search or order changed), run from the start.
    void cambioConsulta(QString sql, std::vector<QVariant> parametros);
    // Stops reading: the query's cursor is closed (the rows read stay, no more are fetched),
    // so the tables it reads can be changed or dropped before the model runs a query again.
    void detengoLectura();
    // The last `n` columns of the query are read but not shown (a row number, say): the
    // view's columns are the others; valor() reads them all.
    void setColumnasOcultas(int n);

    // Titles and alignments from a header format string; its first column is the grid's
    // fixed row-selector column and is not a data column.
    void setFormato(const QString& formato);
    // Optional display formatting per column (amounts with two decimals, and the like).
    void setFormateador(std::function<QString(int columna, const QVariant& valor)> f);

    // Raw values of a row, and of one column by its result name.
    QVariant valor(int fila, int columna) const;
    QVariant valor(int fila, const QString& columna) const;
    // Reads every remaining row (for selecting a row far down).
    void leoTodo();
    QString ultimoError() const { return error_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int kLote = 512;

private:
    void start();
    std::vector<std::vector<QVariant>> readBatch();
    QString display(int column, const QVariant& value) const;

    db::Database& base_;
    QString sql_;
    std::vector<QVariant> params_;
    db::Statement cursor_;
    bool more_ = false;
    QStringList names_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<ColumnaGrilla> columnas_;
    std::function<QString(int, const QVariant&)> formateador_;
    QString error_;
    int ocultas_ = 0;
};

}  // namespace quelnor
