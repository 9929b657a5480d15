/*
 * Runs one query through db::Database and keeps its rows in memory, reading them in batches of
 * kLote. start() prepares and binds the query, records the column names and loads the first batch
 * without row signals. The view then pulls the rest through canFetchMore and fetchMore, which
 * append each batch with row-insertion signals. refrescar and cambioConsulta rerun start() inside
 * a model reset. Hidden trailing columns, the header format and the formatter only change what
 * data() and headerData() show, while valor() reads the raw values.
 */
#include "comun/ModeloConsulta.h"

#include <algorithm>

namespace quelnor {

ModeloConsulta::ModeloConsulta(db::Database& base, QString sql, std::vector<QVariant> parametros,
                               QObject* parent)
    : QAbstractTableModel(parent), base_(base), sql_(std::move(sql)), params_(std::move(parametros))
{
    start();
}

void ModeloConsulta::start()
{
    rows_.clear();
    more_ = false;
    error_.clear();
    // The old cursor is closed before the new query is prepared, so a failing prepare leaves no
    // statement of the previous query open.
    cursor_ = db::Statement();
    try {
        cursor_ = base_.prepare(sql_);
        cursor_.bindAll(params_);
        names_.clear();
        for (int i = 0; i < cursor_.columnCount(); ++i)
            names_ << cursor_.columnName(i);
        // more_ becomes true only once the query is prepared and bound. On a DbError it stays
        // false, so the view never asks for rows.
        more_ = true;
    } catch (const db::DbError& e) {
        error_ = e.message();
        return;
    }
    // Inside the constructor or a model reset: no row signals.
    for (auto& r : readBatch())
        rows_.push_back(std::move(r));
}

void ModeloConsulta::refrescar()
{
    beginResetModel();
    start();
    endResetModel();
}

void ModeloConsulta::refrescar(std::vector<QVariant> parametros)
{
    params_ = std::move(parametros);
    refrescar();
}

void ModeloConsulta::cambioConsulta(QString sql, std::vector<QVariant> parametros)
{
    sql_ = std::move(sql);
    params_ = std::move(parametros);
    refrescar();
}

void ModeloConsulta::detengoLectura()
{
    cursor_ = db::Statement();
    more_ = false;
}

void ModeloConsulta::setColumnasOcultas(int n)
{
    beginResetModel();
    ocultas_ = n;
    endResetModel();
}

void ModeloConsulta::setFormato(const QString& formato)
{
    columnas_ = LeoFormatoGrilla(formato);
    // The first format column is dropped, so format column 1 titles model column 0: a four-column
    // format gives three data columns.
    if (!columnas_.empty())
        columnas_.erase(columnas_.begin());
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ModeloConsulta::setFormateador(std::function<QString(int, const QVariant&)> f)
{
    formateador_ = std::move(f);
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant ModeloConsulta::valor(int fila, int columna) const
{
    // The bound is names_ rather than columnCount(), so hidden columns can be read too.
    // Out-of-range positions give a null QVariant.
    if (fila < 0 || fila >= int(rows_.size()) || columna < 0 || columna >= names_.size())
        return {};
    return rows_[fila][columna];
}

QVariant ModeloConsulta::valor(int fila, const QString& columna) const
{
    // The match ignores case, and the first column with that name wins.
    for (int i = 0; i < names_.size(); ++i) {
        if (names_[i].compare(columna, Qt::CaseInsensitive) == 0)
            return valor(fila, i);
    }
    return {};
}

void ModeloConsulta::leoTodo()
{
    // The loop ends because each fetchMore either appends rows or clears more_, at the end of the
    // rows or on an error.
    while (more_)
        fetchMore({});
}

int ModeloConsulta::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ModeloConsulta::columnCount(const QModelIndex& parent) const
{
    // Five query columns with one hidden give four. The count is clamped at zero when more columns
    // are hidden than exist.
    return parent.isValid() ? 0 : std::max(0, int(names_.size()) - ocultas_);
}

QString ModeloConsulta::display(int column, const QVariant& value) const
{
    if (formateador_)
        return formateador_(column, value);
    // Without a formatter, whole doubles show no decimals and other doubles show two: 3.0 shows
    // "3", 2.5 shows "2.50".
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'f', 2);
    }
    return value.toString();
}

QVariant ModeloConsulta::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columnCount())
        return {};
    const QVariant& v = rows_[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return display(index.column(), v);
    case Qt::TextAlignmentRole:
        if (index.column() < int(columnas_.size()))
            return QVariant::fromValue(columnas_[index.column()].alineacion);
        return {};
    default:
        return {};
    }
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::DisplayRole) {
        // Format titles come first, then the query's column names, then nothing.
        if (section < int(columnas_.size()))
            return columnas_[section].titulo;
        return section < names_.size() ? names_[section] : QString();
    }
    if (role == Qt::TextAlignmentRole && section < int(columnas_.size()))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
    return {};
}

bool ModeloConsulta::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && more_;
}

std::vector<std::vector<QVariant>> ModeloConsulta::readBatch()
{
    std::vector<std::vector<QVariant>> batch;
    if (!more_)
        return batch;
    try {
        // Each call reads at most kLote (512) rows. At the end of the rows the cursor is closed at
        // once, so no statement stays open once every row has been read.
        while (int(batch.size()) < kLote) {
            if (!cursor_.next()) {
                more_ = false;
                cursor_ = db::Statement();
                break;
            }
            std::vector<QVariant> row(names_.size());
            for (int i = 0; i < names_.size(); ++i)
                row[i] = cursor_.value(i);
            batch.push_back(std::move(row));
        }
    } catch (const db::DbError& e) {
        // The rows read before the error are still returned and kept; only further reading stops.
        error_ = e.message();
        more_ = false;
        cursor_ = db::Statement();
    }
    return batch;
}

void ModeloConsulta::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !more_)
        return;
    auto batch = readBatch();
    if (batch.empty())
        return;
    const int first = int(rows_.size());
    // Rows go after the existing ones: with 512 rows held and a batch of 100, rows 512 to 611 are
    // announced.
    beginInsertRows({}, first, first + int(batch.size()) - 1);
    for (auto& r : batch)
        rows_.push_back(std::move(r));
    endInsertRows();
}

}  // namespace quelnor
