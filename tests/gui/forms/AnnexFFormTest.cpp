// Annex F through the program's main window: the property list typed in the entry row (new, edit, delete,
// cancel, leaving the row), the rent totals and box 12, the currency of the rent field, quadro 5's total and
// the has-data flag.

#include "MainWindowFixture.h"
#include "annex/CurrencyEdit.h"
#include "forms/AnnexFForm.h"
#include "forms/PercentBox.h"
#include "forms/ReturnForms.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

using namespace tav;

namespace {

struct Property {
    const char *repFin, *artigo, *tipo;
    const char *renda;
};

} // namespace

class AnnexFFormTest : public QObject {
    Q_OBJECT

private:
    test::MainWindowFixture f;

    IniFile &doc() { return f.doc(); }
    MemTable &list() { return f.data()->memAnxF(); }
    TFAnexoF *openAnnexF(const test::HouseholdSetup &h = test::HouseholdSetup())
    {
        if (!f.open(h))
            qFatal("household not opened");
        return f.openForm<TFAnexoF>("sbtnF");
    }
    static void chooseType(TFAnexoF *form, const QString &code)
    {
        QComboBox *type = form->typeField();
        test::FocusField(type);
        const int index = type->findData(code);
        type->setCurrentIndex(index);
        emit type->activated(index);
    }
    // "&Novo", the fields typed, "&Guardar".
    static void addProperty(TFAnexoF *form, const Property &p)
    {
        form->newButton()->click();
        test::TypeInto(form->repFinField(), p.repFin);
        test::TypeInto(form->articleField(), p.artigo);
        chooseType(form, p.tipo);
        test::TypeInto(form->rentField(), p.renda);
        form->saveButton()->click();
    }
    static void leaveForTheExpenses(TFAnexoF *form) { test::FocusField(form->amount("F6")); }

private slots:
    void init()
    {
        f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); });
    }
    void cleanup() { f.tearDown(); }

    void rentTotalsByKind()
    {
        auto *form = openAnnexF();
        QCOMPARE(form->windowTitle(), QString("Anexo F - Rendimentos Prediais"));
        QVERIFY(form->newButton()->isEnabled());
        QVERIFY(!form->deleteButton()->isEnabled());
        QVERIFY(!form->saveButton()->isEnabled());
        QVERIFY(!form->cancelButton()->isEnabled());
        addProperty(form, {"1106", "123", "R", "1000"});
        addProperty(form, {"1106", "124", "U", "500"});
        addProperty(form, {"1107", "9", "S", "200"});
        QCOMPARE(form->footerTexts(), QStringList({"1.000", "500", "200", "1.700"}));
        QCOMPARE(form->amount("F12")->value(), 200.0);
        QCOMPARE(doc().readAmount("Prediais", "RendaTotal"), 1700.0);
        QCOMPARE(doc().readAmount("Prediais", "TotalRusticos"), 1000.0);
        QCOMPARE(doc().readAmount("Prediais", "TotalUrbanos"), 500.0);
        QCOMPARE(doc().readAmount("Prediais", "TotalCessao"), 200.0);
        // A row of no known kind adds to no total.
        form->newButton()->click();
        test::TypeInto(form->repFinField(), "1108");
        test::TypeInto(form->rentField(), "300");
        form->typeField()->setCurrentIndex(-1);
        form->saveButton()->click();
        QCOMPARE(list().rows.size(), 4);
        QCOMPARE(list().value(3, "Tipo").toString(), QString());
        QCOMPARE(form->footerTexts(), QStringList({"1.000", "500", "200", "1.700"}));
        // A rent typed in escudos is kept in euros and counts to the cent.
        TNFCurrencyEdit::setLastCurrency(Currency::Escudo);
        addProperty(form, {"1106", "125", "U", "100000"});
        TNFCurrencyEdit::setLastCurrency(Currency::Euro);
        QCOMPARE(list().value(4, "Renda").toDouble(), 100000 / 200.482); // 498,797…, not rounded
        QCOMPARE(form->footerTexts(), QStringList({"1.000", "998,8", "200", "2.198,8"}));
        test::Snap(form, "anexo_f");
        QCOMPARE(form->list()->rowCount(), 5);
        QCOMPARE(form->list()->item(0, 4)->text(), QString::fromUtf8("Rústico"));
        // Headings and kinds of property show whole ("TIPO" held "Rúst…", the heading "ONTIT. %").
        QTableWidget *grid = form->list();
        for (int c = 0; c < grid->columnCount(); ++c)
            QVERIFY2(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c), qPrintable(grid->horizontalHeaderItem(c)->text()));
        QVERIFY(grid->columnWidth(4) >= grid->fontMetrics().horizontalAdvance(QString::fromUtf8("Rústico")) + 8);
        QCOMPARE(form->list()->item(0, 5)->text(), QString("100,00%"));
        test::CloseForm(form);
        QCOMPARE(doc().readAmount("Prediais", "12"), 200.0);
        QCOMPARE(doc().readAmount("Prediais", "RendaTotal"), 2198.8);
        QVERIFY(doc().readBool("Prediais", "Dados"));
        QVERIFY(f.coverButton("sbtnF")->isChecked());
    }

    void leavingTheEntryRow_data()
    {
        QTest::addColumn<QString>("repFin");
        QTest::addColumn<QString>("artigo");
        QTest::addColumn<int>("contit");
        QTest::addColumn<bool>("kept");
        QTest::newRow("nothing typed") << "" << "" << 100 << false;
        QTest::newRow("tax office and article") << "1106" << "77" << 100 << true;
        QTest::newRow("no article") << "1106" << "" << 100 << false;
        QTest::newRow("no share") << "1106" << "77" << 0 << false;
    }
    void leavingTheEntryRow()
    {
        QFETCH(QString, repFin);
        QFETCH(QString, artigo);
        QFETCH(int, contit);
        QFETCH(bool, kept);
        auto *form = openAnnexF();
        form->newButton()->click();
        QVERIFY(form->repFinField()->hasFocus());
        QCOMPARE(form->rowState(), TFAnexoF::RowState::Inserting);
        QCOMPARE(form->shareField()->value(), 100);
        QCOMPARE(form->typeField()->currentData().toString(), QString("U"));
        if (!repFin.isEmpty())
            test::TypeInto(form->repFinField(), repFin);
        if (!artigo.isEmpty())
            test::TypeInto(form->articleField(), artigo);
        if (contit != 100) {
            test::FocusField(form->shareField());
            form->shareField()->setValue(contit);
        }
        leaveForTheExpenses(form);
        QCOMPARE(form->rowState(), TFAnexoF::RowState::Browsing);
        QCOMPARE(list().rows.size(), kept ? 1 : 0);
        if (kept)
            QCOMPARE(list().value(0, "Contit").toInt(), 100);
        QCOMPARE(form->deleteButton()->isEnabled(), kept);
    }

    void typingIntoAnEmptyListStartsANewRow()
    {
        auto *form = openAnnexF();
        chooseType(form, "R");
        QCOMPARE(form->rowState(), TFAnexoF::RowState::Inserting);
        test::TypeInto(form->repFinField(), "1106");
        test::TypeInto(form->articleField(), "5");
        leaveForTheExpenses(form);
        QCOMPARE(list().rows.size(), 1);
        QCOMPARE(list().value(0, "Tipo").toString(), QString("R"));
        QCOMPARE(list().value(0, "Contit").toInt(), 100);
        QCOMPARE(list().value(0, "RepFin").toString(), QString("1106"));
    }

    void savedRowIsKeptEvenEmpty()
    {
        auto *form = openAnnexF();
        form->newButton()->click();
        form->saveButton()->click();
        QCOMPARE(list().rows.size(), 1);
        QVERIFY(form->repFinField()->hasFocus());
        test::CloseForm(form);
        QVERIFY(doc().readBool("Prediais", "Dados")); // a row, even with rent 0, is data
    }

    void editingCancellingAndDeleting()
    {
        auto *form = openAnnexF();
        addProperty(form, {"1106", "1", "U", "100"});
        addProperty(form, {"1106", "2", "S", "40"});
        form->selectRow(0);
        QCOMPARE(form->rentField()->value(), 100.0);
        // Typing starts editing; "Cancelar" brings back what the row held.
        test::TypeInto(form->rentField(), "900");
        QCOMPARE(form->rowState(), TFAnexoF::RowState::Editing);
        QVERIFY(form->saveButton()->isEnabled());
        QVERIFY(form->cancelButton()->isEnabled());
        form->cancelButton()->click();
        QCOMPARE(form->rentField()->value(), 100.0);
        QCOMPARE(list().value(0, "Renda").toDouble(), 100.0);
        QCOMPARE(form->footerTexts().last(), QString("140"));
        // Esc in a field cancels as well.
        test::TypeInto(form->articleField(), "99");
        QTest::keyClick(form->articleField(), Qt::Key_Escape);
        QCOMPARE(form->rowState(), TFAnexoF::RowState::Browsing);
        QCOMPARE(form->articleField()->text(), QString("1"));
        // Edited and left: saved.
        test::TypeInto(form->rentField(), "250");
        leaveForTheExpenses(form);
        QCOMPARE(list().value(0, "Renda").toDouble(), 250.0);
        QCOMPARE(form->footerTexts().last(), QString("290"));
        // Esc with no row being typed goes on to the expenses.
        test::FocusField(form->repFinField());
        QTest::keyClick(form->repFinField(), Qt::Key_Escape);
        QVERIFY(form->amount("F6")->hasFocus());
        // "Apagar" deletes at once and the totals follow.
        f.main()->setModified(false);
        form->selectRow(1);
        form->deleteButton()->click();
        QCOMPARE(list().rows.size(), 1);
        QCOMPARE(form->footerTexts(), QStringList({"0", "250", "0", "250"}));
        QCOMPARE(form->amount("F12")->value(), 0.0);
        QVERIFY(f.main()->modified());
        form->deleteButton()->click();
        QVERIFY(!form->deleteButton()->isEnabled());
        test::CloseForm(form);
        QVERIFY(!doc().readBool("Prediais", "Dados"));
        QCOMPARE(doc().readAmount("Prediais", "RendaTotal"), 0.0);
    }

    void rentFieldFollowsTheApplicationCurrency()
    {
        auto *form = openAnnexF();
        addProperty(form, {"1106", "1", "U", "100"});
        leaveForTheExpenses(form);
        TNFCurrencyEdit::setLastCurrency(Currency::Escudo);
        test::FocusField(form->rentField());
        QCOMPARE(form->rentField()->text(), QString("20.048$"));
        QCOMPARE(form->rowState(), TFAnexoF::RowState::Browsing); // switching the currency is no edit
        leaveForTheExpenses(form);
        TNFCurrencyEdit::setLastCurrency(Currency::Euro);
        QCOMPARE(form->rentField()->value(), 100.0);
        QCOMPARE(list().value(0, "Renda").toDouble(), 100.0);
        // F5 in the field switches it and the choice is the application's.
        test::FocusField(form->rentField());
        QTest::keyClick(form->rentField(), Qt::Key_F5);
        QCOMPARE(TNFCurrencyEdit::lastCurrency(), Currency::Escudo);
        form->rentField()->selectAll();
        QTest::keyClicks(form->rentField(), "200482");
        form->saveButton()->click();
        QCOMPARE(list().value(0, "Renda").toDouble(), 1000.0);
        TNFCurrencyEdit::setLastCurrency(Currency::Euro);
    }

    void expensesTotalAndHasData_data()
    {
        QTest::addColumn<QStringList>("keys"); // "key=value" of "Prediais"
        QTest::addColumn<bool>("holds");
        QTest::newRow("losses of earlier years alone") << QStringList{"Prejuizos=500"} << false;
        QTest::newRow("an expense") << QStringList{"7=10"} << true;
        QTest::newRow("withholdings") << QStringList{"13=1"} << true;
        QTest::newRow("nothing") << QStringList{} << false;
    }
    void expensesTotalAndHasData()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, holds);
        test::HouseholdSetup h;
        h.keys.push_back({"Prediais/Dados", holds ? "0" : "1"});
        for (const QString &k : keys)
            h.keys.push_back({"Prediais/" + k.section('=', 0, 0), k.section('=', 1)});
        auto *form = openAnnexF(h);
        test::CloseForm(form);
        QCOMPARE(doc().readBool("Prediais", "Dados"), holds);
        QCOMPARE(f.coverButton("sbtnF")->isChecked(), holds);
    }

    void expensesAddUpInBox11()
    {
        auto *form = openAnnexF();
        const char *boxes[] = {"F6", "F7", "F8", "F9", "F10"};
        double sum = 0;
        for (int i = 0; i < 5; ++i) {
            test::TypeInto(form->amount(boxes[i]), QString::number(10 * (i + 1)));
            sum += 10 * (i + 1);
            test::FocusField(form->amount("F13"));
            QCOMPARE(form->amount("F11")->value(), sum);
        }
        QVERIFY(form->amount("F11")->isReadOnly());
        test::TypeInto(form->amount("FPrejuizos"), "75");
        test::CloseForm(form);
        QCOMPARE(doc().readAmount("Prediais", "11"), 150.0);
        QCOMPARE(doc().readAmount("Prediais", "Prejuizos"), 75.0);
    }
};

QTEST_MAIN(AnnexFFormTest)
#include "AnnexFFormTest.moc"
