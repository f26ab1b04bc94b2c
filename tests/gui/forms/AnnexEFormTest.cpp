// Annex E through the program's main window: the running totals 29 and 40, the two tied options of quadro 5,
// the holders and the has-data flag.

#include "MainWindowFixture.h"
#include "annex/CurrencyEdit.h"
#include "forms/AnnexEForm.h"
#include "forms/ReturnForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

using namespace tav;

class AnnexEFormTest : public QObject {
    Q_OBJECT

private:
    test::MainWindowFixture f;

    IniFile &doc() { return f.doc(); }
    TFAnexoE *openAnnexE(const test::HouseholdSetup &h = test::HouseholdSetup())
    {
        if (!f.open(h))
            qFatal("household not opened");
        return f.openForm<TFAnexoE>("sbtnE");
    }
    static void type(TNFCurrencyEdit *w, const QString &text) { test::TypeInto(w, text); }

private slots:
    void init()
    {
        f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); });
    }
    void cleanup() { f.tearDown(); }

    void totalsFollowTheBoxesAndAreStored()
    {
        auto *form = openAnnexE();
        test::Snap(form, "anexo_e");
        test::Snap(test::Find<QWidget>(form, "pagina"), "anexo_e_pagina"); // the whole page, scrolled parts too
        QCOMPARE(form->windowTitle(), QString("Anexo E - Rendimentos de Capitais"));
        QVERIFY(form->amount("E5")->hasFocus());
        QVERIFY(form->amount("E29")->isReadOnly());
        QVERIFY(form->amount("E40")->isReadOnly());
        const struct {
            const char *box, *text;
            double total29, total40;
        } steps[] = {{"E5", "100", 100, 0}, {"E6", "50", 150, 0}, {"E5", "70", 120, 0}, {"E28", "0,5", 120.5, 0},
                     {"E30", "1000", 0, 0}, {"E38", "25", 0, 25}, {"E39", "5", 0, 30}};
        for (const auto &s : steps) {
            type(form->amount(s.box), s.text);
            form->amount("E33")->setFocus(); // leaving the box applies it to its total
            QCoreApplication::processEvents();
            if (s.total29 != 0)
                QCOMPARE(form->amount("E29")->value(), s.total29);
            if (s.total40 != 0)
                QCOMPARE(form->amount("E40")->value(), s.total40);
        }
        QCOMPARE(form->amount("E29")->value(), 120.5); // share income adds to no total
        QVERIFY(f.main()->modified());
        test::CloseForm(form);
        const struct {
            const char *key;
            double value;
        } stored[] = {{"5", 70}, {"6", 50}, {"28", 0.5}, {"29", 120.5}, {"30", 1000}, {"38", 25}, {"39", 5}, {"40", 30}};
        for (const auto &s : stored)
            QCOMPARE(doc().readAmount("Capitais", s.key), s.value);
        QVERIFY(doc().readBool("Capitais", "Dados"));
        QVERIFY(f.coverButton("sbtnE")->isChecked());
    }

    void storedTotalThatDisagreesIsCorrected()
    {
        auto *form = openAnnexE({true, QString(), {{"Capitais/5", "100"}, {"Capitais/29", "999"}, {"Capitais/40", "7"}}});
        QCOMPARE(form->amount("E29")->value(), 100.0);
        QCOMPARE(form->amount("E40")->value(), 0.0);
        test::CloseForm(form);
        QCOMPARE(doc().readAmount("Capitais", "29"), 100.0);
        QCOMPARE(doc().readAmount("Capitais", "40"), 0.0);
    }

    void optionsLoadTiedTogether_data()
    {
        QTest::addColumn<QString>("engloba");
        QTest::addColumn<QString>("docs");
        QTest::addColumn<bool>("both");
        QTest::newRow("both true") << "1" << "1" << true;
        QTest::newRow("aggregate without documents") << "1" << "0" << false;
        QTest::newRow("documents without aggregate") << "0" << "1" << false;
        QTest::newRow("neither") << "0" << "0" << false;
        QTest::newRow("missing keys") << "" << "" << false;
    }
    void optionsLoadTiedTogether()
    {
        QFETCH(QString, engloba);
        QFETCH(QString, docs);
        QFETCH(bool, both);
        test::HouseholdSetup h;
        if (!engloba.isEmpty())
            h.keys = {{"Capitais/Engloba", engloba}, {"Capitais/Docs", docs}};
        auto *form = openAnnexE(h);
        QCOMPARE(form->aggregateOption()->isChecked(), both);
        QCOMPARE(form->documentsOption()->isChecked(), both);
        QCOMPARE(form->documentsOption()->isEnabled(), both);
        test::CloseForm(form);
        QCOMPARE(doc().readBool("Capitais", "Engloba"), both);
        QCOMPARE(doc().readBool("Capitais", "Docs"), both);
        QVERIFY(!doc().readBool("Capitais", "Dados")); // options alone are no data
    }

    void optionsFollowEachOther()
    {
        auto *form = openAnnexE();
        QCheckBox *aggregate = form->aggregateOption();
        QCheckBox *documents = form->documentsOption();
        QVERIFY(!documents->isEnabled());
        aggregate->click();
        QVERIFY(documents->isEnabled());
        QVERIFY(documents->isChecked());
        QVERIFY(f.main()->modified());
        // Unchecking the documents withdraws the option to aggregate, and the documents are disabled again.
        documents->click();
        QVERIFY(!aggregate->isChecked());
        QVERIFY(!documents->isChecked());
        QVERIFY(!documents->isEnabled());
        aggregate->click();
        aggregate->click();
        QVERIFY(!documents->isChecked());
        QVERIFY(!documents->isEnabled());
        aggregate->click();
        test::CloseForm(form);
        QVERIFY(doc().readBool("Capitais", "Engloba"));
        QVERIFY(doc().readBool("Capitais", "Docs"));
    }

    void holdersAreStoredByIndex()
    {
        auto *form = openAnnexE({true, QString(), {{"Capitais/Q5Suj2", "4"}}});
        auto *first = test::Find<QComboBox>(form, "cbQ5Suj1");
        auto *second = test::Find<QComboBox>(form, "cbQ5Suj2");
        QCOMPARE(first->currentIndex(), -1);
        QCOMPARE(second->currentText(), QString("Dependente 3"));
        QCOMPARE(first->count(), 5);
        QVERIFY(!first->isEditable());
        first->setCurrentIndex(1);
        test::FocusField(second);
        QTest::keyClick(second, Qt::Key_Delete);
        QCOMPARE(second->currentIndex(), -1);
        test::CloseForm(form);
        QCOMPARE(doc().readInteger("Capitais", "Q5Suj1"), 1);
        QCOMPARE(doc().readInteger("Capitais", "Q5Suj2"), -1);
        QCOMPARE(doc().readInteger("Capitais", "Q5Suj3"), -1);
        QVERIFY(!doc().readBool("Capitais", "Dados")); // holders alone are no data
    }

    void hasDataFlag_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("holds");
        QTest::newRow("nothing") << "" << "" << false;
        QTest::newRow("a fraction of a cent") << "Capitais/5" << "0,004" << false;
        QTest::newRow("half a cent") << "Capitais/6" << "0,005" << true;
        QTest::newRow("income from shares") << "Capitais/33" << "10" << true;
        QTest::newRow("tax credit") << "Capitais/39" << "1" << true;
        QTest::newRow("a holder alone") << "Capitais/Q5Suj1" << "0" << false;
    }
    void hasDataFlag()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, holds);
        test::HouseholdSetup h;
        h.keys = {{"Capitais/Dados", holds ? "0" : "1"}};
        if (!key.isEmpty())
            h.keys.push_back({key, value});
        auto *form = openAnnexE(h);
        test::CloseForm(form);
        QCOMPARE(doc().readBool("Capitais", "Dados"), holds);
        QCOMPARE(f.coverButton("sbtnE")->isChecked(), holds);
    }
};

QTEST_MAIN(AnnexEFormTest)
#include "AnnexEFormTest.moc"
