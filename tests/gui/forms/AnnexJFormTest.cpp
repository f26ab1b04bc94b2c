// Annex J through the program's main window: the nature list and its stored values, the totals, the country
// field with its check and the picker, and the has-data flag of the subject's section.

#include "DialogRunner.h"
#include "MainWindowFixture.h"
#include "annex/CountryPicker.h"
#include "annex/CurrencyEdit.h"
#include "forms/AnnexJForm.h"
#include "forms/ReturnForms.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tav;

class AnnexJFormTest : public QObject {
    Q_OBJECT

private:
    test::MainWindowFixture f;

    IniFile &doc() { return f.doc(); }
    TFAnxJ *openAnnexJ(const QString &subject = "A", const test::HouseholdSetup &h = test::HouseholdSetup())
    {
        if (!f.open(h))
            qFatal("household not opened");
        return f.openForm<TFAnxJ>("btnCatJ" + subject);
    }
    static QString val(int row) { return QStringLiteral("C_5_%1_Val").arg(row); }

private slots:
    void init()
    {
        f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); });
    }
    void cleanup() { f.tearDown(); }

    // Whose Annex J is open: the subject strip shows the subject, and the form stands 25 pixels below it.
    void theSubjectStripStandsAboveTheForm()
    {
        auto *form = openAnnexJ("B");
        auto *strip = f.main()->findChild<QFrame *>("SubjectStrip");
        QVERIFY(strip && strip->isVisible());
        QCOMPARE(test::Find<QLabel>(strip, "lblNIF")->text(), f.nifB);
        QCOMPARE(test::Find<QLabel>(strip, "lblCategoria")->text(), QStringLiteral("Categoria J - Anexo J"));
        const int stripBottom = strip->mapToGlobal(QPoint(0, strip->height())).y();
        QCOMPARE(form->frameGeometry().top(), stripBottom + 25);
        test::CloseForm(form);
        QVERIFY(!strip->isVisible());
    }

    void naturesAreStoredAsCodeLessEight()
    {
        auto *form = openAnnexJ("B", {true, QString(), {{"JB/21_Nat", "5"}, {"JB/22_Nat", "-4"}}});
        test::Snap(form, "anexo_j");
        test::Snap(test::Find<QWidget>(form, "pagina"), "anexo_j_pagina"); // the whole page, scrolled parts too
        QCOMPARE(form->windowTitle(), QString("Rendimentos Obtidos no Estrangeiro - Anexo J"));
        QVERIFY(form->entity(20)->hasFocus());
        QCOMPARE(form->nature(20)->currentIndex(), -1); // no key: no nature
        QCOMPARE(form->nature(21)->currentText(), QString("13 - Prediais"));
        QCOMPARE(form->nature(22)->currentText(), QString("04 - Trabalho Dependente"));
        QCOMPARE(form->nature(20)->count(), 16);
        QCOMPARE(form->nature(20)->width(), 56);
        form->nature(20)->setCurrentIndex(0);
        form->nature(23)->setCurrentIndex(15);
        QVERIFY(f.main()->modified());
        test::FocusField(form->nature(22));
        QTest::keyClick(form->nature(22), Qt::Key_Delete);
        QCOMPARE(form->nature(22)->currentIndex(), -1);
        test::CloseForm(form);
        const struct {
            const char *key;
            int value;
        } stored[] = {{"20_Nat", -4}, {"21_Nat", 5}, {"22_Nat", -5}, {"23_Nat", 11}, {"51_Nat", -5}};
        for (const auto &s : stored)
            QCOMPARE(doc().readInteger("JB", s.key), s.value);
        QVERIFY(!doc().readBool("JB", "Dados")); // natures alone are no data
        QVERIFY(!f.coverButton("btnCatJB")->isChecked());
    }

    void totalsFollowTheRowsAndAreStoredAsTheirSums()
    {
        auto *form = openAnnexJ("A", {true, QString(), {{"JA/Tot_Valor", "999"}}});
        const struct {
            int row;
            const char *text;
            double total;
        } steps[] = {{20, "100", 100}, {21, "50", 150}, {20, "70", 120}};
        for (const auto &s : steps) {
            test::TypeInto(form->amount(val(s.row)), s.text);
            test::FocusField(form->entity(30));
            QCOMPARE(form->amount("C_5_Tot_Val")->value(), s.total);
        }
        test::TypeInto(form->amount("C_5_51_Imp"), "12,5");
        test::FocusField(form->entity(30));
        QCOMPARE(form->amount("C_5_Tot_Imp")->value(), 12.5);
        QVERIFY(form->amount("C_5_Tot_Val")->isReadOnly());
        test::CloseForm(form);
        QCOMPARE(doc().readAmount("JA", "Tot_Valor"), 120.0);
        QCOMPARE(doc().readAmount("JA", "Tot_Imp"), 12.5);
        QCOMPARE(doc().readAmount("JA", "20_Valor"), 70.0);
        QVERIFY(doc().readBool("JA", "Dados"));
        QVERIFY(f.coverButton("btnCatJA")->isChecked());
    }

    void countryCodesMustBeInTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a country") << "620" << true;
        QTest::newRow("the fall-back code") << "999" << true;
        QTest::newRow("the start of a code") << "62" << false;
        QTest::newRow("no such code") << "000" << false;
    }
    void countryCodesMustBeInTheList()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QVERIFY(CountryPicker().list().containsCode("620"));
        auto *form = openAnnexJ();
        QLineEdit *country = form->country(25);
        QCOMPARE(country->maxLength(), 3);
        test::TypeInto(country, typed);
        test::FocusField(form->entity(26));
        QCoreApplication::processEvents();
        QCOMPARE(country->text(), accepted ? typed : QString());
        QCOMPARE(country->hasFocus(), !accepted);
        test::CloseForm(form);
        QCOMPARE(doc().readString("JA", QString::fromUtf8("25_País")), accepted ? typed : QString());
        QCOMPARE(doc().readBool("JA", "Dados"), accepted);
    }

    void aCodeStillBeingTypedIsCheckedWhenTheFormCloses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a country") << "620" << "620";
        QTest::newRow("the start of a code") << "62" << "";
    }
    void aCodeStillBeingTypedIsCheckedWhenTheFormCloses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto *form = openAnnexJ();
        test::TypeInto(form->country(20), typed);
        QVERIFY(form->country(20)->hasFocus());
        test::CloseForm(form); // the window's close button: the field is never left
        QCOMPARE(doc().readString("JA", QString::fromUtf8("20_País")), stored);
        QCOMPARE(doc().readBool("JA", "Dados"), !stored.isEmpty());
    }

    void pickerStartsFromTheFieldAndWritesTheCode()
    {
        auto *form = openAnnexJ();
        QLineEdit *country = form->country(20);
        test::TypeInto(country, "62");
        QString positioned;
        const DialogRunner old = SetDialogRunner([&](QDialog &d) {
            auto &picker = static_cast<TFListaPaises &>(d);
            positioned = picker.list().countries()[size_t(picker.currentRow())].codigo;
            QTest::keyClick(picker.grid(), Qt::Key_Return);
            return d.result();
        });
        QTest::keyClick(country, Qt::Key_Insert);
        const QString chosen = positioned;
        QVERIFY(chosen.startsWith("62"));
        QCOMPARE(country->text(), chosen);
        // The button beside the field, on an empty field: the first country of the list.
        QLineEdit *other = form->country(21);
        form->countryButton(21)->click();
        SetDialogRunner(old);
        QCOMPARE(other->text(), CountryPicker().list().countries().front().codigo);
        QCOMPARE(form->countryButton(21)->toolTip(), QString::fromUtf8("Seleccionar País da lista de países"));
        test::CloseForm(form);
        QCOMPARE(doc().readString("JA", QString::fromUtf8("20_País")), chosen);
    }

    void hasDataFlag_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("holds");
        QTest::newRow("nothing") << "" << "" << false;
        QTest::newRow("a nature alone") << "30_Nat" << "3" << false;
        QTest::newRow("an entity alone") << "30_Ent" << "ACME GMBH" << true;
        QTest::newRow("a country alone") << QString::fromUtf8("30_País") << "276" << true;
        QTest::newRow("a tax alone") << "30_Imp" << "1" << true;
    }
    void hasDataFlag()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, holds);
        test::HouseholdSetup h;
        h.keys = {{"JA/Dados", holds ? "0" : "1"}};
        if (!key.isEmpty())
            h.keys.push_back({"JA/" + key, value});
        auto *form = openAnnexJ("A", h);
        test::CloseForm(form);
        QCOMPARE(doc().readBool("JA", "Dados"), holds);
        QCOMPARE(f.coverButton("btnCatJA")->isChecked(), holds);
    }
};

QTEST_MAIN(AnnexJFormTest)
#include "AnnexJFormTest.moc"
