#pragma once

#include "households/Households.h"

#include <QAbstractTableModel>
#include <QHeaderView>

namespace tav {

// The households list as the grid shows it: the rows loaded in one query, held in a vector.
class HouseholdsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NifColumn, NameColumn, FinishedColumn, ColumnCount };

    explicit HouseholdsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(QVector<HouseholdRow> rows);
    const QVector<HouseholdRow> &rows() const { return rows_; }
    int rowOf(const QString &nif) const; // -1 when not listed

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<HouseholdRow> rows_;
};

// A header that draws the title of the ordering column pressed.
class PressedTitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit PressedTitleHeader(QWidget *parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}
    void setPressedSection(int section);
    int pressedSection() const { return pressed_; }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int pressed_ = -1;
};

} // namespace tav
