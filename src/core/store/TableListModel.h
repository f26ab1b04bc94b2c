#pragma once

#include "Table.h"
#include "document/ListModel.h"

#include <QVariantMap>
#include <QVector>
#include <vector>

namespace tav {

// The rows of an open table that match a restriction (field -> value), in the order of one of its indexes, as
// a read-only list model. Changes go to the table itself (post, remove) and the list is read again afterwards;
// the row being worked on is kept current through its row id.
class TableListModel : public RowListModel {
    Q_OBJECT
public:
    TableListModel(Table *table, std::vector<ListColumn> columns, QObject *parent = nullptr);

    void setTable(Table *table);
    Table *table() const { return table_; }
    void setOrderIndex(const QString &index) { orderIndex_ = index; }
    // Only the rows whose fields equal these values; re-reads the rows.
    void setRestriction(const QVariantMap &equals);
    const QVariantMap &restriction() const { return restriction_; }

    void refresh() override;
    int size() const override { return int(rows_.size()); }
    QVariantMap rowValues(int row) const override { return row < 0 || row >= rows_.size() ? QVariantMap() : rows_[row]; }
    qint64 rowId(int row) const;
    int rowOf(qint64 rowId) const; // -1 when not shown
    // Writes a row: a new one when rowId is 0, else the stored row of that id. Returns the row's place in the
    // list after re-reading (-1 when the restriction no longer shows it). Throws EngineError.
    int post(const QVariantMap &values, qint64 rowId = 0);
    int postAt(const QVariantMap &values, int row) override { return post(values, row < 0 ? 0 : rowId(row)); }
    void removeAt(int row) override;

private:
    Table *table_;
    QString orderIndex_;
    QVariantMap restriction_;
    QVector<QVariantMap> rows_;
};

} // namespace tav
