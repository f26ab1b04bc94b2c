#pragma once

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <vector>

class QBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tav {

class RowListModel;

// A read-only grid of rows chosen whole, one at a time, with no row numbers and rows one text line high: the
// look of every list the user picks a row from.
QTableWidget *MakeRowGrid(QWidget *parent, const QString &objectName);

// A list of rows with their entry: a read-only grid with whole-row selection, the navigator (first, 10 back,
// previous, next, 10 on, last), "&Novo", "&Editar" and "Apagar" (which asks first), footer sums that follow every
// change while the current row stays, column hints over the titles and a note under the grid.
//
// The entry is one of two kinds:
// - an entry form, the owner's: editRow is called with the row to edit, or -1 for a new row, and returns the
//   row's place after posting (-1 when cancelled or no longer shown);
// - an entry row under the grid (setEntryRow): one field per column bound to the current row. Typing in a field
//   starts editing the row (in an empty list, a new row with what was typed), "&Novo" starts a new row,
//   "&Guardar" posts, "Cancelar" and Esc abandon; the list changes only when a row is posted or deleted.
class ListEditor : public QWidget {
    Q_OBJECT
public:
    enum class State { Browsing, Inserting, Editing };

    ListEditor(RowListModel *model, QWidget *parent = nullptr);

    std::function<int(int row)> editRow;
    // Called after every change of the rows or of the row being typed (the owner marks the household modified).
    std::function<void()> changed;

    // A field of the entry row: the row's field and its editor (a line, date or currency edit, a spin box, a
    // list choosing by its items' data).
    struct EntryField {
        QString field;
        QWidget *editor;
    };
    struct EntryRow {
        std::vector<EntryField> fields;
        // The values a new row starts with.
        QVariantMap start;
        // A check before posting, with its message; false keeps the row being typed.
        std::function<bool(const QVariantMap &values)> mayPost;
        // When set, the focus leaving the entry row ends the row being typed: an edited row is posted, a new one
        // only when this says it is complete (otherwise it is dropped without a message). The buttons then take
        // no focus, and after each the focus goes back to the first field.
        std::function<bool(const QVariantMap &values)> keepsNewRow;
        // Esc in a field while no row is being typed.
        std::function<void()> escape;
        bool newAfterPost = false;     // a posted row is followed by a new one
        bool newAbandonsRow = false;   // "&Novo" abandons the row being typed instead of posting it
        bool gridLockedWhileTyping = false;
    };
    // Puts the entry row under the grid (fields laid out by the owner) with "&Guardar" and "Cancelar".
    void setEntryRow(EntryRow row, QLayout *fields);
    State state() const { return state_; }
    bool typing() const { return state_ != State::Browsing; }
    // The row the entry row shows: the current one, the list's size while a new row is typed, -1 with none.
    int entryRowPlace() const;

    QTableWidget *grid() const { return grid_; }
    RowListModel *model() const { return model_; }
    QPushButton *button(const QString &objectName) const;
    // Buttons of the owner go into this row, after the list's own.
    QBoxLayout *buttonRow() const { return buttons_; }
    void setNavigator(bool shown);
    void setAsksBeforeDelete(bool asks) { asksBeforeDelete_ = asks; }
    // The grid shows at least this many rows.
    void setMinimumRows(int rows);
    int currentRow() const;
    // Makes another row current (in the entry row, the row being typed is posted first).
    void setCurrentRow(int row);

    // A footer line: its label and the text of its value, recomputed on every refresh; the footers fill
    // footerColumns columns, line by line.
    void addFooter(const QString &label, std::function<QString()> value, const QString &objectName = QString());
    void setFooterColumns(int columns) { footerColumns_ = columns; }
    QStringList footerTexts() const;
    void setNote(const QString &note);
    // From this column on, the title's hint opens to the left of the pointer.
    void setHintLeftFrom(int column) { hintLeftFrom_ = column; }

    // Re-reads the rows, keeping the current row (by position) and the footers up to date.
    void refresh();

signals:
    // The rows were read again; the footers follow.
    void rowsRefreshed();
    // The entry row shows another row (entryRowPlace).
    void entryRowShown(int place);

public slots:
    void newRow();
    void editCurrent(); // appends when the list is empty
    void deleteCurrent();
    bool post();        // the row being typed; false when its check refuses it
    void cancel();
    // The focus left the entry row (or its form is being written): the row being typed is posted or dropped.
    void leaveRow();
    void moveBy(int rows);
    void moveFirst();
    void moveLast();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void fieldEdited();

private:
    void afterEdit(int row);
    void fillGrid();
    void selectCurrent();
    void applyColumnWidths();
    void refreshFooters();
    void refreshButtons();
    void showEntryRow();
    QVariantMap typedValues() const;
    bool inEntryRow(const QWidget *w) const;
    void focusChanged(QWidget *old, QWidget *now);
    void setState(State state);
    void afterButton();
    QPushButton *addButton(const QString &name, const QString &text, const QString &tip = QString());

    RowListModel *model_;
    QTableWidget *grid_;
    QBoxLayout *buttons_;
    QWidget *footerBox_;
    QLabel *note_;
    struct Footer {
        QLabel *value;
        std::function<QString()> text;
    };
    std::vector<Footer> footers_;
    int footerColumns_ = 1;
    int hintLeftFrom_ = 1 << 30;
    bool asksBeforeDelete_ = true;
    bool entry_ = false;
    EntryRow row_;
    State state_ = State::Browsing;
    int current_ = -1;
    int beforeNew_ = -1; // the row current when a new row was started
    bool filling_ = false;
};

} // namespace tav
