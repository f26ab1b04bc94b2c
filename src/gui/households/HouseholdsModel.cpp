#include "HouseholdsModel.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QPainter>
#include <QStyleOptionHeader>
#include <qdrawutil.h>

namespace tav {

void HouseholdsModel::setRows(QVector<HouseholdRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int HouseholdsModel::rowOf(const QString &nif) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].nif == nif)
            return i;
    return -1;
}

int HouseholdsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int HouseholdsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant HouseholdsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const HouseholdRow &r = rows_[index.row()];
    const bool finishedColumn = index.column() == FinishedColumn;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NifColumn: return r.nif;
        case NameColumn: return r.name;
        case FinishedColumn: return r.finished ? QStringLiteral("Sim") : QStringLiteral("Não");
        }
        break;
    case Qt::FontRole:
        if (finishedColumn) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        break;
    case Qt::ForegroundRole:
        if (finishedColumn)
            return QColor(r.finished ? Qt::darkGreen : Qt::red);
        break;
    case Qt::BackgroundRole:
        if (finishedColumn)
            return QApplication::palette().window();
        break;
    case Qt::TextAlignmentRole:
        if (finishedColumn)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant HouseholdsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NifColumn: return QStringLiteral(" N.F.C.");
    case NameColumn: return QStringLiteral(" Nome Sujeito A");
    case FinishedColumn: return QStringLiteral(" Concluido");
    }
    return QVariant();
}

void PressedTitleHeader::setPressedSection(int section)
{
    pressed_ = section;
    viewport()->update();
}

void PressedTitleHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (logicalIndex == pressed_) {
        option->state |= QStyle::State_Sunken;
        option->state &= ~QStyle::State_Raised;
    }
}

void PressedTitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (logicalIndex != pressed_)
        return;
    // Styles differ in how much a sunken section shows; the ordered column's title is drawn pressed in.
    painter->save();
    painter->setClipRect(rect); // the base class leaves an empty clip behind
    painter->fillRect(rect.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 30));
    qDrawShadePanel(painter, rect, palette(), true, 1);
    painter->restore();
}

} // namespace tav
