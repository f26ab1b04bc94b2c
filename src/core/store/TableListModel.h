#pragma once

#include "Table.h"

#include <QAbstractTableModel>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <vector>

namespace tav {

// A column of a list over a table: the field, the title, the hint over the title and the text of a value.
struct ListColumn {
    QString field;
    QString title;
    QString hint;
    std::function<QString(const QVariant &)> text; // empty: the value as text
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The rows of an open table that match a restriction (field -> value), in the order of one of its indexes, as
// a read-only list model. Changes go to the table itself (post, remove) and the list is read again afterwards;
// the row being worked on is kept current through its row id.
class TableListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TableListModel(Table *table, std::vector<ListColumn> columns, QObject *parent = nullptr);

    void setTable(Table *table);
    Table *table() const { return table_; }
    void setOrderIndex(const QString &index) { orderIndex_ = index; }
    // Only the rows whose fields equal these values; re-reads the rows.
    void setRestriction(const QVariantMap &equals);
    const QVariantMap &restriction() const { return restriction_; }
    // A role's value for a whole row (a colour, say); BackgroundRole and the like.
    void setRowRole(int role, std::function<QVariant(const QVariantMap &)> value);

    // Reads the rows again.
    void refresh();
    const QVariantMap &rowValues(int row) const { return rows_[row]; }
    qint64 rowId(int row) const;
    int rowOf(qint64 rowId) const; // -1 when not shown
    int size() const { return int(rows_.size()); }
    // Writes a row: a new one when rowId is 0, else the stored row of that id. Returns the row's place in the
    // list after re-reading (-1 when the restriction no longer shows it). Throws EngineError.
    int post(const QVariantMap &values, qint64 rowId = 0);
    void removeAt(int row);
    // The sum of a field over the shown rows, each value rounded to cents first.
    double sum(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    const std::vector<ListColumn> &columns() const { return columns_; }

signals:
    void changed(); // after every post and remove

private:
    Table *table_;
    std::vector<ListColumn> columns_;
    QString orderIndex_;
    QVariantMap restriction_;
    QVector<QVariantMap> rows_;
    std::vector<std::pair<int, std::function<QVariant(const QVariantMap &)>>> rowRoles_;
};

} // namespace tav
