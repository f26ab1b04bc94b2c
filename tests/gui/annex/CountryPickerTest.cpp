/*
 * Tests TFListaPaises, a dialog listing country names and codes read from the [Paises] section of
 * a Windows-1252 list file, and AcceptCountryCode, which checks a typed code against that list.
 * initTestCase writes one seven-entry list that every test shares. Tests that need the dialog run
 * swap in a DialogRunner callback that inspects or drives the picker and returns the result code
 * pick() acts on, then put the previous runner back.
 */
#include "annex/CountryPicker.h"
#include "DialogRunner.h"
#include "document/IniFile.h"

#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace tav;

class CountryPickerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString listFile;

private slots:
    void initTestCase()
    {
        listFile = dir.path() + "/IRS.LST";
        QFile f(listFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The entries are in file order with CRLF line ends. The accented names exercise the
        // Windows-1252 decoding, and the last entry, code 999, is the last row.
        f.write(EncodeWindows1252(QString::fromUtf8("[Paises]\r\nAlemanha=276\r\nAngola=024\r\nÁustria=040\r\n"
                                                    "Brasil=076\r\nEspanha=724\r\nPortugal=620\r\nOutros países=999\r\n")));
    }

    void showsTheListInFileOrder()
    {
        TFListaPaises picker(listFile);
        QCOMPARE(picker.windowTitle(), QString("Lista de Países e Respectivos Códigos"));
        // Seven rows, one per entry, and Áustria at row 2 shows that file order is kept rather
        // than sorted.
        QCOMPARE(picker.grid()->rowCount(), 7);
        QCOMPARE(picker.grid()->horizontalHeaderItem(0)->text(), QString("País"));
        QCOMPARE(picker.grid()->horizontalHeaderItem(1)->text(), QString("Código"));
        QCOMPARE(picker.grid()->item(2, 0)->text(), QString::fromUtf8("Áustria"));
        QCOMPARE(picker.grid()->item(2, 1)->text(), QString("040"));
        QCOMPARE(picker.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void positionsFromTheFieldText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        // With codes 276, 024, 040, 076, 724, 620 and 999 in that order, "0" first matches 024 at
        // row 1. "5" and "2760" begin no code and land on the last row, 6.
        QTest::newRow("empty field: first row") << "" << 0;
        QTest::newRow("first characters of a code") << "0" << 1;
        QTest::newRow("whole code") << "620" << 5;
        QTest::newRow("begins no code: fall-back") << "5" << 6;
        QTest::newRow("longer than any code") << "2760" << 6;
    }
    void positionsFromTheFieldText()
    {
        QFETCH(QString, field);
        QFETCH(int, row);
        TFListaPaises picker(listFile);
        QLineEdit edit;
        edit.setText(field);
        int shownRow = -2;
        bool selected = false;
        // The callback stands in for the modal run and records the picker's position as it would
        // be shown. Returning Rejected makes pick() return false.
        const DialogRunner old = SetDialogRunner([&](QDialog &) {
            shownRow = picker.currentRow();
            selected = picker.grid()->selectionModel()->isRowSelected(row, QModelIndex());
            return int(QDialog::Rejected);
        });
        QVERIFY(!picker.pick(&edit));
        SetDialogRunner(old);
        QCOMPARE(shownRow, row);
        QVERIFY(selected);
        QCOMPARE(edit.text(), field); // cancel leaves the field alone
    }

    void lettersMoveToTheFirstCountryOfThatInitial()
    {
        TFListaPaises picker(listFile);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        struct Step {
            Qt::Key key;
            int row;
        } steps[] = {{Qt::Key_P, 5}, {Qt::Key_A, 0}, {Qt::Key_E, 4}, {Qt::Key_Z, 4}, {Qt::Key_B, 3}};
        for (const Step &s : steps) {
            QTest::keyClick(picker.grid(), s.key);
            QCOMPARE(picker.currentRow(), s.row);
        }
        QVERIFY(!picker.jumpToLetter('Z'));
    }

    void enterOrDoubleClickWritesTheCode()
    {
        TFListaPaises picker(listFile);
        QLineEdit edit;
        // The field starts with "72", so the written code visibly replaces it.
        edit.setText("72");
        const DialogRunner old = SetDialogRunner([&](QDialog &) {
            picker.show();
            QTest::keyClick(picker.grid(), Qt::Key_B);
            QTest::keyClick(picker.grid(), Qt::Key_Return);
            return picker.result();
        });
        QVERIFY(picker.pick(&edit));
        QCOMPARE(edit.text(), QString("076"));
        QCOMPARE(picker.chosenCode(), QString("076"));

        SetDialogRunner([&](QDialog &) {
            picker.show();
            if (!QTest::qWaitForWindowExposed(&picker))
                return int(QDialog::Rejected);
            const QRect cell = picker.grid()->visualRect(picker.grid()->model()->index(1, 0));
            // A click selects Angola at row 1 before the double click accepts it.
            QTest::mouseClick(picker.grid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(picker.grid()->viewport(), Qt::LeftButton, {}, cell.center());
            return picker.result();
        });
        QVERIFY(picker.pick(&edit));
        QCOMPARE(edit.text(), QString("024"));
        SetDialogRunner(old);
    }

    void typedCodesMustBeCodesOfTheList()
    {
        TFListaPaises picker(listFile);
        QLineEdit edit;
        struct Case {
            const char *typed;
            bool accepted;
            const char *left;
        } cases[] = {{"", true, ""}, {"620", true, "620"}, {"62", false, ""}, {"6200", false, ""}, {"999", true, "999"}};
        for (const Case &c : cases) {
            edit.setText(c.typed);
            QCOMPARE(AcceptCountryCode(picker.list(), &edit), c.accepted);
            QCOMPARE(edit.text(), QString(c.left));
        }
        // A list file that does not exist gives an empty list, which refuses every code.
        TFListaPaises empty(dir.path() + "/nothing.lst");
        edit.setText("620");
        QVERIFY(!AcceptCountryCode(empty.list(), &edit));
    }

    void missingListLeavesThePickerEmpty()
    {
        TFListaPaises picker(dir.path() + "/nothing.lst");
        QCOMPARE(picker.grid()->rowCount(), 0);
        QLineEdit edit;
        edit.setText("620");
        const DialogRunner old = SetDialogRunner([&](QDialog &) {
            // With no rows, Return and letter keys have nothing to act on, and the field keeps its
            // text after the cancel.
            QTest::keyClick(picker.grid(), Qt::Key_Return);
            QTest::keyClick(picker.grid(), Qt::Key_P);
            return int(QDialog::Rejected);
        });
        QVERIFY(!picker.pick(&edit));
        SetDialogRunner(old);
        QCOMPARE(edit.text(), QString("620"));
        QVERIFY(!picker.list().containsCode("620"));
    }
};

QTEST_MAIN(CountryPickerTest)
#include "CountryPickerTest.moc"
