#include "ListModel.h"

#include "text/Rounding.h"

namespace tav {

RowListModel::RowListModel(std::vector<ListColumn> columns, QObject *parent) : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void RowListModel::setRowRole(int role, std::function<QVariant(const QVariantMap &)> value)
{
    rowRoles_.emplace_back(role, std::move(value));
}

double RowListModel::sum(const QString &field) const
{
    double total = 0;
    for (int r = 0; r < size(); ++r)
        total += Round2(rowValues(r).value(field).toDouble());
    return total;
}

int RowListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : size(); }

int RowListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= size() || index.column() >= int(columns_.size()))
        return QVariant();
    const ListColumn &c = columns_[size_t(index.column())];
    if (role == Qt::DisplayRole) {
        const QVariant v = rowValues(index.row()).value(c.field);
        return c.text ? c.text(v) : v.toString();
    }
    if (role == Qt::TextAlignmentRole)
        return c.alignment.toInt();
    for (const auto &[r, value] : rowRoles_)
        if (r == role)
            return value(rowValues(index.row()));
    return QVariant();
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[size_t(section)].title;
    if (role == Qt::ToolTipRole && !columns_[size_t(section)].hint.isEmpty())
        return columns_[size_t(section)].hint;
    return QVariant();
}

MemTableListModel::MemTableListModel(MemTable &table, std::vector<ListColumn> columns, QObject *parent)
    : RowListModel(std::move(columns), parent), table_(table)
{
}

QVector<QVariant> MemTableListModel::toRow(const QVariantMap &values) const
{
    QVector<QVariant> row(table_.fields.size());
    for (int f = 0; f < table_.fields.size(); ++f)
        row[f] = values.value(table_.fields[f].name);
    return row;
}

int MemTableListModel::size() const { return int(table_.rows.size()); }

QVariantMap MemTableListModel::rowValues(int row) const
{
    QVariantMap values;
    if (row < 0 || row >= table_.rows.size())
        return values;
    for (int f = 0; f < table_.fields.size(); ++f)
        values.insert(table_.fields[f].name, table_.rows[row].value(f));
    return values;
}

void MemTableListModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int MemTableListModel::postAt(const QVariantMap &values, int row)
{
    if (row < 0 || row >= table_.rows.size()) {
        table_.appendRow(toRow(values));
        row = int(table_.rows.size()) - 1;
    } else {
        table_.rows[row] = toRow(values);
    }
    refresh();
    emit changed();
    return row;
}

void MemTableListModel::removeAt(int row)
{
    if (row < 0 || row >= table_.rows.size())
        return;
    table_.rows.removeAt(row);
    refresh();
    emit changed();
}

} // namespace tav
