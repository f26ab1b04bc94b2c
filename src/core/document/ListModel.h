#pragma once

#include "MemTable.h"

#include <QAbstractTableModel>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace tav {

// A column of a list of rows: the field, the title, the hint over the title and the text of a value.
struct ListColumn {
    QString field;
    QString title;
    QString hint;
    std::function<QString(const QVariant &)> text; // empty: the value as text
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString sample;       // the column is as wide as this text (and its title); empty: as wide as what it shows
    bool stretch = false; // takes the room the list has left
};

// The rows of a list as a read-only model, whatever keeps them: a table on disk, an in-memory list. Changes go
// through post and removeAt, and the rows are read again afterwards.
class RowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RowListModel(std::vector<ListColumn> columns, QObject *parent = nullptr);

    // A role's value for a whole row (a colour, say); BackgroundRole and the like.
    void setRowRole(int role, std::function<QVariant(const QVariantMap &)> value);
    const std::vector<ListColumn> &columns() const { return columns_; }

    virtual int size() const = 0;
    virtual QVariantMap rowValues(int row) const = 0;
    // Reads the rows again.
    virtual void refresh() = 0;
    // Writes the values over the row at that place, or as a new row when row is -1. Returns the row's place
    // after reading the rows again (-1 when it is no longer shown). Throws when the storage refuses.
    virtual int postAt(const QVariantMap &values, int row) = 0;
    virtual void removeAt(int row) = 0;
    // The sum of a field over the shown rows, each value rounded to cents first.
    double sum(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void changed(); // after every post and remove

private:
    std::vector<ListColumn> columns_;
    std::vector<std::pair<int, std::function<QVariant(const QVariantMap &)>>> rowRoles_;
};

// The rows of an in-memory list, in their order; a new row goes to the end.
class MemTableListModel : public RowListModel {
    Q_OBJECT
public:
    MemTableListModel(MemTable &table, std::vector<ListColumn> columns, QObject *parent = nullptr);

    MemTable &table() const { return table_; }
    // A row's values in the list's field order, as the list keeps them.
    QVector<QVariant> toRow(const QVariantMap &values) const;

    int size() const override;
    QVariantMap rowValues(int row) const override;
    void refresh() override;
    int postAt(const QVariantMap &values, int row) override;
    void removeAt(int row) override;

private:
    MemTable &table_;
};

} // namespace tav
