#pragma once

#include <QDialog>

class QTableWidget;

namespace tav {

class Table;

// The list of tax offices opened with F2 in the office code: columns Codigo, Descricao, Descricao2; Ctrl+F2
// switches the order between the code and the description; Enter or a double click chooses.
class TaxOfficeList : public QDialog {
    Q_OBJECT
public:
    TaxOfficeList(Table *offices, const QString &code, QWidget *parent = nullptr);
    QString chosenCode() const;
    QTableWidget *grid() const { return grid_; }
    bool byDescription() const { return byDescription_; }
    void switchOrder();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill(const QString &positionOn);
    Table *offices_;
    QTableWidget *grid_;
    bool byDescription_ = false;
};

} // namespace tav
