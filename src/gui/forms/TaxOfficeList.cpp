#include "TaxOfficeList.h"

#include "lists/ListEditor.h"
#include "store/Table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

TaxOfficeList::TaxOfficeList(Table *offices, const QString &code, QWidget *parent) : QDialog(parent), offices_(offices)
{
    setWindowTitle(QStringLiteral("Repartições de Finanças"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    grid_ = MakeRowGrid(this, QStringLiteral("tblRepFin"));
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Concelho"), QStringLiteral("Bairro")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setWordWrap(false);
    layout->addWidget(grid_);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    fill(code);
    // Each column as wide as its widest text or heading; the list is 350 pixels wide unless the names need more.
    grid_->resizeColumnsToContents();
    int columns = 0;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        grid_->setColumnWidth(c, grid_->columnWidth(c) + 6);
        columns += grid_->columnWidth(c);
    }
    const int chrome = 2 * grid_->frameWidth() + grid_->verticalScrollBar()->sizeHint().width() + layout->contentsMargins().left()
                       + layout->contentsMargins().right();
    resize(std::max(350, columns + chrome), 300);
}

void TaxOfficeList::fill(const QString &positionOn)
{
    grid_->setRowCount(0);
    QVector<QVariantMap> rows;
    try {
        if (offices_ && offices_->isOpen())
            rows = offices_->rows(byDescription_ ? QStringLiteral("idxDescricao") : QString());
    } catch (...) {
        rows.clear();
    }
    if (!byDescription_)
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("Codigo")).toString() < b.value(QStringLiteral("Codigo")).toString();
        });
    grid_->setRowCount(int(rows.size()));
    int current = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QString c = rows[r].value(QStringLiteral("Codigo")).toString();
        grid_->setItem(r, 0, new QTableWidgetItem(c));
        grid_->setItem(r, 1, new QTableWidgetItem(rows[r].value(QStringLiteral("Descricao")).toString()));
        grid_->setItem(r, 2, new QTableWidgetItem(rows[r].value(QStringLiteral("Descricao2")).toString()));
        if (!positionOn.isEmpty() && c == positionOn)
            current = r;
    }
    if (current >= 0)
        grid_->selectRow(current);
}

QString TaxOfficeList::chosenCode() const
{
    const int row = grid_->currentRow();
    return row >= 0 && grid_->item(row, 0) ? grid_->item(row, 0)->text() : QString();
}

void TaxOfficeList::switchOrder()
{
    const QString code = chosenCode();
    byDescription_ = !byDescription_;
    fill(code);
}

void TaxOfficeList::keyPressEvent(QKeyEvent *event)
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
