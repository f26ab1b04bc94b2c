#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace tav {

class TableListModel;

// A list of table rows with an entry form: a read-only grid with whole-row selection, the navigator (first,
// 10 back, previous, next, 10 on, last), "&Novo", "&Editar" and "Apagar" (which asks first), footer sums that
// follow every change while the current row stays, column hints over the titles and a note under the grid.
// The entry itself is the owner's: editRow is called with the row to edit, or -1 for a new row, and returns
// the row's place after posting (-1 when cancelled or no longer shown).
class ListEditor : public QWidget {
    Q_OBJECT
public:
    ListEditor(TableListModel *model, QWidget *parent = nullptr);

    std::function<int(int row)> editRow;
    // Called after a post or a delete (the owner marks the household modified).
    std::function<void()> changed;

    QTableView *grid() const { return grid_; }
    TableListModel *model() const { return model_; }
    QPushButton *button(const QString &objectName) const;
    // Buttons of the owner go into this row, after the list's own.
    QBoxLayout *buttonRow() const { return buttons_; }
    int currentRow() const;
    void setCurrentRow(int row);

    // A footer line: its label and the text of its value, recomputed on every refresh.
    void addFooter(const QString &label, std::function<QString()> value);
    QStringList footerTexts() const;
    void setNote(const QString &note);
    // From this column on, the title's hint opens to the left of the pointer.
    void setHintLeftFrom(int column) { hintLeftFrom_ = column; }

    // Re-reads the rows, keeping the current row (by position) and the footers up to date.
    void refresh();

public slots:
    void newRow();
    void editCurrent(); // appends when the list is empty
    void deleteCurrent();
    void moveBy(int rows);
    void moveFirst();
    void moveLast();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void afterEdit(int row);
    void refreshFooters();
    void refreshButtons();
    QPushButton *addButton(const QString &name, const QString &text, const QString &tip = QString());

    TableListModel *model_;
    QTableView *grid_;
    QBoxLayout *buttons_;
    QWidget *footerBox_;
    QLabel *note_;
    struct Footer {
        QLabel *value;
        std::function<QString()> text;
    };
    std::vector<Footer> footers_;
    int hintLeftFrom_ = 1 << 30;
};

} // namespace tav
