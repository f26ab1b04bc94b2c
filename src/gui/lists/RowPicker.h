#pragma once

#include <QDialog>
#include <vector>

class QTableWidget;

namespace tav {

class Table;

// A list of a table's rows to pick one from: the given columns, each as wide as its widest text, in the order of
// the first column's text or, after Ctrl+F2, of the table's other index. It opens on the row whose first column
// holds a value; Enter or a double click chooses.
class RowPicker : public QDialog {
    Q_OBJECT
public:
    struct Column {
        QString field, heading;
    };
    RowPicker(Table *table, std::vector<Column> columns, const QString &otherIndex, const QString &positionOn, QWidget *parent);
    // The first column of the current row (empty with no row).
    QString chosen() const;
    QTableWidget *grid() const { return grid_; }
    bool inOtherOrder() const { return otherOrder_; }
    void switchOrder();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill(const QString &positionOn);
    Table *table_;
    std::vector<Column> columns_;
    QString otherIndex_;
    QTableWidget *grid_;
    bool otherOrder_ = false;
};

} // namespace tav
