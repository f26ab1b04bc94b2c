#include "TableListModel.h"


namespace tav {

namespace {
const QString RowIdField = QStringLiteral("tavessa_rowid");
}

TableListModel::TableListModel(Table *table, std::vector<ListColumn> columns, QObject *parent)
    : RowListModel(std::move(columns), parent), table_(table)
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

} // namespace tav
