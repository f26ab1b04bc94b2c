#include "TableListModel.h"

#include "text/Rounding.h"

namespace tav {

namespace {
const QString RowIdField = QStringLiteral("tavessa_rowid");
}

TableListModel::TableListModel(Table *table, std::vector<ListColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns))
{
}

void TableListModel::setTable(Table *table)
{
    table_ = table;
    refresh();
}

void TableListModel::setRestriction(const QVariantMap &equals)
{
    restriction_ = equals;
    refresh();
}

void TableListModel::setRowRole(int role, std::function<QVariant(const QVariantMap &)> value)
{
    rowRoles_.emplace_back(role, std::move(value));
}

void TableListModel::refresh()
{
    beginResetModel();
    rows_.clear();
    if (table_ && table_->isOpen()) {
        for (const QVariantMap &row : table_->rows(orderIndex_)) {
            bool shown = true;
            for (auto it = restriction_.cbegin(); shown && it != restriction_.cend(); ++it)
                shown = row.value(it.key()).toString() == it.value().toString();
            if (shown)
                rows_.push_back(row);
        }
    }
    endResetModel();
}

qint64 TableListModel::rowId(int row) const { return row < 0 || row >= rows_.size() ? 0 : rows_[row].value(RowIdField).toLongLong(); }

int TableListModel::rowOf(qint64 id) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rowId(i) == id)
            return i;
    return -1;
}

int TableListModel::post(const QVariantMap &values, qint64 id)
{
    QVariantMap stored = values;
    stored.remove(RowIdField);
    if (id == 0)
        id = table_->insert(stored);
    else
        table_->update(id, stored);
    refresh();
    emit changed();
    return rowOf(id);
}

void TableListModel::removeAt(int row)
{
    const qint64 id = rowId(row);
    if (id == 0)
        return;
    table_->removeRow(id);
    refresh();
    emit changed();
}

double TableListModel::sum(const QString &field) const
{
    double total = 0;
    for (const QVariantMap &row : rows_)
        total += Round2(row.value(field).toDouble());
    return total;
}

int TableListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TableListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TableListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= int(columns_.size()))
        return QVariant();
    const QVariantMap &row = rows_[index.row()];
    const ListColumn &c = columns_[size_t(index.column())];
    if (role == Qt::DisplayRole) {
        const QVariant v = row.value(c.field);
        return c.text ? c.text(v) : v.toString();
    }
    if (role == Qt::TextAlignmentRole)
        return c.alignment.toInt();
    for (const auto &[r, value] : rowRoles_)
        if (r == role)
            return value(row);
    return QVariant();
}

QVariant TableListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[size_t(section)].title;
    if (role == Qt::ToolTipRole && !columns_[size_t(section)].hint.isEmpty())
        return columns_[size_t(section)].hint;
    return QVariant();
}

} // namespace tav
