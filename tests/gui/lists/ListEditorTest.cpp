// The list editor over an in-memory list: the navigator's jumps, the current row and the sums kept when the rows
// are read again, deleting with and without its question, and the entry row (typing starts editing, "Cancelar"
// brings the row back, a refused check keeps the row being typed, typing into an empty list starts a new row).

#include "app/MessageService.h"
#include "document/ListModel.h"
#include "lists/ListEditor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace tav;

class ListEditorTest : public QObject {
    Q_OBJECT

private:
    ScriptedMessages messages;
    std::unique_ptr<MessageServiceGuard> guard;
    MemTable table;
    std::unique_ptr<QWidget> window;
    ListEditor *editor = nullptr;
    QLineEdit *name = nullptr;
    QSpinBox *amount = nullptr;

    // A list of rows ("Linha 1" .. with 10, 20, ...) and its footer sum; with an entry row when one is given.
    void make(int rows, std::optional<ListEditor::EntryRow> entry = std::nullopt)
    {
        table = MemTable();
        table.fields = {{"Nome", FieldType::Text, 20, false}, {"Valor", FieldType::Integer, 0, false}};
        for (int r = 1; r <= rows; ++r)
            table.appendRow({QStringLiteral("Linha %1").arg(r), 10 * r});
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        ListColumn nameColumn, valueColumn;
        nameColumn.field = "Nome";
        valueColumn.field = "Valor";
        auto *model = new MemTableListModel(table, {nameColumn, valueColumn}, window.get());
        editor = new ListEditor(model, window.get());
        layout->addWidget(editor);
        editor->addFooter("Total :", [model] { return QString::number(model->sum("Valor")); });
        name = new QLineEdit(window.get());
        amount = new QSpinBox(window.get());
        amount->setRange(0, 100000);
        if (entry) {
            entry->fields = {{"Nome", name}, {"Valor", amount}};
            auto *fields = new QHBoxLayout;
            fields->addWidget(name);
            fields->addWidget(amount);
            editor->setEntryRow(*entry, fields);
        }
        editor->refresh();
        editor->setCurrentRow(0);
        window->show();
    }
    static ListEditor::EntryRow Entry()
    {
        ListEditor::EntryRow row;
        row.start = {{"Valor", 7}};
        return row;
    }
    void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    QString nameAt(int row) const { return table.rows.value(row).value(0).toString(); }

private slots:
    void init()
    {
        messages.clear();
        guard = std::make_unique<MessageServiceGuard>(&messages);
    }
    void cleanup()
    {
        window.reset();
        guard.reset();
    }

    void navigatorMovesWithinTheList_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("to");
        QTest::newRow("10 on") << 0 << "btnAvancar10" << 10;
        QTest::newRow("10 on past the end stops at the last") << 20 << "btnAvancar10" << 24;
        QTest::newRow("10 back") << 15 << "btnRecuar10" << 5;
        QTest::newRow("10 back past the start stops at the first") << 5 << "btnRecuar10" << 0;
        QTest::newRow("previous of the first") << 0 << "btnAnterior" << 0;
        QTest::newRow("next of the last") << 24 << "btnSeguinte" << 24;
        QTest::newRow("last") << 3 << "btnUltimo" << 24;
        QTest::newRow("first") << 7 << "btnPrimeiro" << 0;
    }
    void navigatorMovesWithinTheList()
    {
        QFETCH(int, from);
        QFETCH(QString, button);
        QFETCH(int, to);
        make(25);
        editor->setCurrentRow(from);
        editor->button(button)->click();
        QCOMPARE(editor->currentRow(), to);
        QCOMPARE(editor->grid()->currentRow(), to);
        QVERIFY(editor->grid()->selectionModel()->isRowSelected(to, QModelIndex()));
    }

    void refreshKeepsTheCurrentRowAndFollowsTheSums()
    {
        make(5);
        QCOMPARE(editor->footerTexts(), QStringList{"150"});
        editor->setCurrentRow(3);
        table.rows[0][1] = 100; // changed where the list keeps its rows
        editor->refresh();
        QCOMPARE(editor->currentRow(), 3);
        QCOMPARE(editor->grid()->currentRow(), 3);
        QCOMPARE(editor->footerTexts(), QStringList{"240"});
        QCOMPARE(editor->grid()->item(0, 1)->text(), QString("100"));
    }

    void deletingAsksFirstWhenTheListSaysSo_data()
    {
        QTest::addColumn<bool>("asks");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("questions");
        QTest::newRow("asked, No keeps the row") << true << int(MessageButton::No) << 3 << 1;
        QTest::newRow("asked, Yes deletes") << true << int(MessageButton::Yes) << 2 << 1;
        QTest::newRow("not asked") << false << int(MessageButton::No) << 2 << 0;
    }
    void deletingAsksFirstWhenTheListSaysSo()
    {
        QFETCH(bool, asks);
        QFETCH(int, answer);
        QFETCH(int, rowsAfter);
        QFETCH(int, questions);
        make(3);
        editor->setAsksBeforeDelete(asks);
        int changes = 0;
        editor->changed = [&changes] { ++changes; };
        editor->setCurrentRow(2);
        messages.answer(MessageButton(answer));
        editor->button("btnApagar")->click();
        QCOMPARE(int(table.rows.size()), rowsAfter);
        QCOMPARE(int(messages.shown().size()), questions);
        if (questions)
            QCOMPARE(messages.texts().first(), QString::fromUtf8("\rConfirma eliminação do registo activo ?"));
        QCOMPARE(changes, rowsAfter < 3 ? 1 : 0);
        QCOMPARE(editor->currentRow(), rowsAfter - 1); // the last row stays current
        QCOMPARE(editor->footerTexts(), QStringList{rowsAfter == 3 ? "60" : "30"});
    }

    void entryRowEditsCancelsInsertsAndPosts()
    {
        make(3, Entry());
        editor->setCurrentRow(1);
        QCOMPARE(name->text(), QString("Linha 2"));
        QCOMPARE(amount->value(), 20);
        // Typing starts editing; the list changes only on posting.
        type(name, "Mudada");
        QCOMPARE(editor->state(), ListEditor::State::Editing);
        QCOMPARE(nameAt(1), QString("Linha 2"));
        QVERIFY(editor->button("btnGuardar")->isEnabled());
        editor->cancel();
        QCOMPARE(editor->state(), ListEditor::State::Browsing);
        QCOMPARE(name->text(), QString("Linha 2"));
        QVERIFY(!editor->button("btnGuardar")->isEnabled());
        type(name, "Mudada");
        amount->setValue(25);
        QVERIFY(editor->post());
        QCOMPARE(nameAt(1), QString("Mudada"));
        QCOMPARE(editor->currentRow(), 1);
        QCOMPARE(editor->footerTexts(), QStringList{"65"});
        // A new row starts with its values; abandoned, the row current before comes back.
        editor->newRow();
        QCOMPARE(editor->state(), ListEditor::State::Inserting);
        QCOMPARE(editor->entryRowPlace(), 3);
        QCOMPARE(name->text(), QString());
        QCOMPARE(amount->value(), 7);
        QVERIFY(editor->grid()->selectedItems().isEmpty());
        editor->cancel();
        QCOMPARE(int(table.rows.size()), 3);
        QCOMPARE(editor->currentRow(), 1);
        QCOMPARE(name->text(), QString("Mudada"));
        // Posted, it goes to the end and is current.
        editor->newRow();
        type(name, "Nova");
        QVERIFY(editor->post());
        QCOMPARE(int(table.rows.size()), 4);
        QCOMPARE(nameAt(3), QString("Nova"));
        QCOMPARE(editor->currentRow(), 3);
        QCOMPARE(editor->footerTexts(), QStringList{"72"});
        // Deleting a new row only abandons it.
        editor->newRow();
        editor->deleteCurrent();
        QCOMPARE(int(table.rows.size()), 4);
        QCOMPARE(editor->state(), ListEditor::State::Browsing);
    }

    void refusedRowStaysBeingTyped()
    {
        ListEditor::EntryRow entry = Entry();
        int asked = 0;
        entry.mayPost = [&asked](const QVariantMap &v) {
            ++asked;
            return !v.value("Nome").toString().isEmpty();
        };
        entry.newAfterPost = true;
        entry.gridLockedWhileTyping = true;
        make(2, entry);
        editor->newRow();
        QVERIFY(!editor->grid()->isEnabled());
        QVERIFY(!editor->post());
        QCOMPARE(asked, 1);
        QCOMPARE(editor->state(), ListEditor::State::Inserting);
        QCOMPARE(int(table.rows.size()), 2);
        // While typing, the grid keeps its row.
        editor->setCurrentRow(0);
        QCOMPARE(editor->state(), ListEditor::State::Inserting);
        type(name, "Valida");
        QVERIFY(editor->post());
        QCOMPARE(int(table.rows.size()), 3);
        QCOMPARE(nameAt(2), QString("Valida"));
        // A new row follows the one posted.
        QCOMPARE(editor->state(), ListEditor::State::Inserting);
        QCOMPARE(editor->entryRowPlace(), 3);
        editor->cancel();
        QVERIFY(editor->grid()->isEnabled());
        QCOMPARE(editor->currentRow(), 2);
    }

    void typingIntoAnEmptyListStartsANewRow()
    {
        make(0, Entry());
        QCOMPARE(editor->currentRow(), -1);
        QVERIFY(!editor->button("btnApagar")->isEnabled());
        type(name, "Primeira");
        QCOMPARE(editor->state(), ListEditor::State::Inserting);
        QCOMPARE(name->text(), QString("Primeira")); // what was typed stays
        QCOMPARE(amount->value(), 7);                // the rest as a new row starts
        QVERIFY(editor->post());
        QCOMPARE(int(table.rows.size()), 1);
        QCOMPARE(nameAt(0), QString("Primeira"));
        QCOMPARE(table.rows[0].value(1).toInt(), 7);
    }

    void leavingTheEntryRowKeepsOnlyACompleteNewRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("complete") << "Completa" << 3;
        QTest::newRow("incomplete") << "" << 2;
    }
    void leavingTheEntryRowKeepsOnlyACompleteNewRow()
    {
        QFETCH(QString, typed);
        QFETCH(int, rowsAfter);
        ListEditor::EntryRow entry = Entry();
        entry.keepsNewRow = [](const QVariantMap &v) { return !v.value("Nome").toString().isEmpty(); };
        make(2, entry);
        auto *elsewhere = new QLineEdit(window.get());
        window->layout()->addWidget(elsewhere);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        editor->button("btnNovo")->click();
        QVERIFY(name->hasFocus()); // the buttons send the focus back into the row
        if (!typed.isEmpty())
            type(name, typed);
        elsewhere->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(editor->state(), ListEditor::State::Browsing);
        QCOMPARE(int(table.rows.size()), rowsAfter);
    }
};

QTEST_MAIN(ListEditorTest)
#include "ListEditorTest.moc"
