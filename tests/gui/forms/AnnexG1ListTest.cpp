// The Annex G1 list on the list editor, where the annex G window test does not reach: deleting without a
// question, editing a stored row, abandoning a new one, Esc, typing into an empty list, and the section written
// when the list closes.

#include "../annex/FakeAnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "app/MessageService.h"
#include "forms/AnnexGForm.h"
#include "text/Helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tav;

class AnnexG1ListTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    ScriptedMessages messages;
    std::unique_ptr<MessageServiceGuard> guard;
    std::unique_ptr<FakeAnnexHost> host;

    // A return whose G1 list holds rows named "ACCAO 1" .., each sold in 2001 for 100 × its number.
    std::unique_ptr<TFAnxG1Tbl> open(int rows)
    {
        const QString file = dir.filePath("Definitivo.IRS");
        QFile::remove(file);
        host = std::make_unique<FakeAnnexHost>(file);
        IniFile &doc = host->doc;
        if (rows > 0) {
            doc.writeInteger("Accoes", "Registos", rows);
            doc.writeInteger("Accoes", "Campos", 5);
            for (int r = 1; r <= rows; ++r) {
                const QString p = QStringLiteral("%1.").arg(r);
                doc.writeString("Accoes", p + "IDBem", QStringLiteral("ACCAO %1").arg(r));
                doc.writeFloat("Accoes", p + "RealData", DateToDayCount(QDate(2001, 6, 1)));
                doc.writeFloat("Accoes", p + "RealValor", 100.0 * r);
                doc.writeFloat("Accoes", p + "AqData", DateToDayCount(QDate(1999, 1, 4)));
                doc.writeFloat("Accoes", p + "AqValor", 50);
            }
        }
        doc.flush();
        return std::make_unique<TFAnxG1Tbl>(*host);
    }
    static QLineEdit *id(TFAnxG1Tbl &list) { return static_cast<QLineEdit *>(list.field(0)); }
    static TNFCurrencyEdit *saleValue(TFAnxG1Tbl &list) { return static_cast<TNFCurrencyEdit *>(list.field(2)); }
    static QStringList names(const TFAnxG1Tbl &list)
    {
        QStringList n;
        for (const auto &row : list.table().rows)
            n << row.value(0).toString();
        return n;
    }
    // Fills every field of the row being typed with a valid row.
    static void typeValidRow(TFAnxG1Tbl &list, const QString &name)
    {
        id(list)->setText(name);
        static_cast<TDateEdit *>(list.field(1))->setDate(QDate(2001, 3, 15));
        saleValue(list)->setValue(1000);
        static_cast<TDateEdit *>(list.field(3))->setDate(QDate(2000, 3, 15));
        static_cast<TNFCurrencyEdit *>(list.field(4))->setValue(400);
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        messages.clear();
        guard = std::make_unique<MessageServiceGuard>(&messages);
    }
    void cleanup()
    {
        guard.reset();
        host.reset();
    }

    void deletingRemovesTheCurrentRowWithoutAQuestion()
    {
        auto list = open(3);
        list->grid()->setCurrentCell(1, 0);
        QCOMPARE(id(*list)->text(), QString("ACCAO 2"));
        host->modifiedMark = false;
        list->deleteRow();
        QCOMPARE(names(*list), (QStringList{"ACCAO 1", "ACCAO 3"}));
        QVERIFY(messages.shown().empty());
        QVERIFY(host->modifiedMark);
        QCOMPARE(id(*list)->text(), QString("ACCAO 3")); // the row that took its place
        QCOMPARE(list->findChild<QLabel *>("lblLinha")->text(), QString("2"));
    }

    void editingAStoredRowPostsOverItAndANewRowFollows()
    {
        auto list = open(3);
        list->grid()->setCurrentCell(0, 0);
        saleValue(*list)->setValue(999);
        QVERIFY(list->editing());
        QVERIFY(!list->grid()->isEnabled()); // the grid waits for the row being typed
        QVERIFY(list->postRow());
        QCOMPARE(list->table().rows.size(), 3);
        QCOMPARE(list->table().rows[0].value(2).toDouble(), 999.0);
        QCOMPARE(list->grid()->item(0, 2)->text(), QString::fromUtf8("€ 999,00"));
        QVERIFY(list->editing());
        QCOMPARE(list->findChild<QLabel *>("lblLinha")->text(), QString("4"));
        QCOMPARE(id(*list)->text(), QString());
    }

    void abandoningANewRowKeepsTheList()
    {
        auto list = open(2);
        list->newRow();
        typeValidRow(*list, "NOVA");
        list->cancelRow();
        QVERIFY(!list->editing());
        QCOMPARE(names(*list), (QStringList{"ACCAO 1", "ACCAO 2"}));
        QVERIFY(list->grid()->isEnabled());
        // "&Novo" while a row is typed abandons it too, and starts another.
        list->newRow();
        typeValidRow(*list, "NOVA");
        list->newRow();
        QCOMPARE(names(*list), (QStringList{"ACCAO 1", "ACCAO 2"}));
        QCOMPARE(id(*list)->text(), QString());
    }

    void escapeCancelsTheRowOrGoesToTerminar()
    {
        auto list = open(1);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        id(*list)->setFocus();
        QTest::keyClicks(id(*list), "X");
        QVERIFY(list->editing());
        QTest::keyClick(id(*list), Qt::Key_Escape);
        QVERIFY(!list->editing());
        QCOMPARE(id(*list)->text(), QString("ACCAO 1"));
        QVERIFY(list->isVisible());
        QTest::keyClick(id(*list), Qt::Key_Escape);
        QVERIFY(list->findChild<QPushButton *>("btnTerminar")->hasFocus());
        QVERIFY(list->isVisible());
    }

    void typingIntoAnEmptyListStartsANewRowAndClosingWritesTheSection()
    {
        auto list = open(0);
        typeValidRow(*list, "PRIMEIRA");
        QVERIFY(list->editing());
        QVERIFY(list->postRow());
        QCOMPARE(names(*list), QStringList{"PRIMEIRA"});
        list->finish();
        QCOMPARE(host->doc.readInteger("Accoes", "Registos", 0), 1);
        QCOMPARE(host->doc.readString("Accoes", "1.IDBem"), QString("PRIMEIRA"));
        QCOMPARE(host->doc.readFloat("Accoes", "1.RealValor", 0), 1000.0);
        QVERIFY(host->doc.readBool("Anexo-G", "AnexoG1"));
    }
};

QTEST_MAIN(AnnexG1ListTest)
#include "AnnexG1ListTest.moc"
