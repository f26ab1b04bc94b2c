#include "RowPicker.h"

#include "lists/ListEditor.h"
#include "store/Table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

RowPicker::RowPicker(Table *table, std::vector<Column> columns, const QString &otherIndex, const QString &positionOn, QWidget *parent)
    : QDialog(parent), table_(table), columns_(std::move(columns)), otherIndex_(otherIndex)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    grid_ = MakeRowGrid(this, QString());
    grid_->setColumnCount(int(columns_.size()));
    QStringList headings;
    for (const Column &c : columns_)
        headings << c.heading;
    grid_->setHorizontalHeaderLabels(headings);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setWordWrap(false);
    layout->addWidget(grid_);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    fill(positionOn);
    // Each column as wide as its widest text or heading; the list is 350 pixels wide unless the texts need more.
    grid_->resizeColumnsToContents();
    int widths = 0;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        grid_->setColumnWidth(c, grid_->columnWidth(c) + 6);
        widths += grid_->columnWidth(c);
    }
    const int chrome = 2 * grid_->frameWidth() + grid_->verticalScrollBar()->sizeHint().width() + layout->contentsMargins().left()
                       + layout->contentsMargins().right();
    resize(std::max(350, widths + chrome), 300);
}

void RowPicker::fill(const QString &positionOn)
{
    grid_->setRowCount(0);
    QVector<QVariantMap> rows;
    try {
        if (table_ && table_->isOpen())
            rows = table_->rows(otherOrder_ ? otherIndex_ : QString());
    } catch (...) {
        rows.clear();
    }
    const QString &key = columns_.front().field;
    if (!otherOrder_)
        std::stable_sort(rows.begin(), rows.end(), [&key](const QVariantMap &a, const QVariantMap &b) {
            return a.value(key).toString() < b.value(key).toString();
        });
    grid_->setRowCount(int(rows.size()));
    int current = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < columns_.size(); ++c)
            grid_->setItem(r, int(c), new QTableWidgetItem(rows[r].value(columns_[c].field).toString()));
        if (!positionOn.isEmpty() && rows[r].value(key).toString() == positionOn)
            current = r;
    }
    if (current >= 0)
        grid_->selectRow(current);
}

QString RowPicker::chosen() const
{
    const int row = grid_->currentRow();
    return row >= 0 && grid_->item(row, 0) ? grid_->item(row, 0)->text() : QString();
}

void RowPicker::switchOrder()
{
    const QString current = chosen();
    otherOrder_ = !otherOrder_;
    fill(current);
}

void RowPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2 && (event->modifiers() & Qt::ControlModifier)) {
        switchOrder();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tav
