// A household typed through the forms of Annexes E, F and J computes, on the cover page, what the command-line
// tool computes from the document saved.

#include "DialogRunner.h"
#include "MainWindowFixture.h"
#include "SaveDialogs.h"
#include "annex/AnnexCounts.h"
#include "annex/CurrencyEdit.h"
#include "forms/AnnexEForm.h"
#include "forms/AnnexFForm.h"
#include "forms/AnnexJForm.h"
#include "forms/ReturnForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QtTest>

using namespace tav;

class AnnexesHouseholdTest : public QObject {
    Q_OBJECT

private:
    test::MainWindowFixture f;

private slots:
    void init()
    {
        f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); });
    }
    void cleanup() { f.tearDown(); }

    void typedHouseholdComputesLikeTheCommandLine()
    {
        QVERIFY(f.open({true, QString(), {{"AA/201_A", "30000"}, {"AA/SujA_Total", "30000"}}}));

        auto *e = f.openForm<TFAnexoE>("sbtnE");
        for (const auto &[box, text] : {std::pair{"E6", "1200"}, std::pair{"E12", "800"}, std::pair{"E31", "400"},
                                        std::pair{"E38", "240"}, std::pair{"E39", "60"}})
            test::TypeInto(e->amount(box), text);
        e->aggregateOption()->click();
        test::CloseForm(e);

        auto *fForm = f.openForm<TFAnexoF>("sbtnF");
        const struct {
            const char *repFin, *artigo, *tipo, *renda;
        } rows[] = {{"1106", "10", "U", "6000"}, {"1106", "11", "R", "900"}, {"1107", "12", "S", "1500"}};
        for (const auto &r : rows) {
            fForm->newButton()->click();
            test::TypeInto(fForm->repFinField(), r.repFin);
            test::TypeInto(fForm->articleField(), r.artigo);
            fForm->typeField()->setCurrentIndex(fForm->typeField()->findData(QString(r.tipo)));
            test::TypeInto(fForm->rentField(), r.renda);
            fForm->saveButton()->click();
        }
        for (const auto &[box, text] : {std::pair{"F6", "700"}, std::pair{"F9", "150"}, std::pair{"F13", "1125"},
                                        std::pair{"FPrejuizos", "300"}})
            test::TypeInto(fForm->amount(box), text);
        test::CloseForm(fForm);

        auto *j = f.openForm<TFAnxJ>("btnCatJA");
        test::TypeInto(j->entity(20), "ACME GMBH");
        test::TypeInto(j->amount("C_5_20_Val"), "5000");
        test::CloseForm(j);
        auto *jB = f.openForm<TFAnxJ>("btnCatJB");
        test::TypeInto(jB->country(20), "724");
        test::CloseForm(jB);

        // The annexes that go with the return, counted from the flags the forms wrote.
        const AnnexCounts counts = ComputeAnnexCounts(f.doc());
        QCOMPARE(counts.value("AnxE"), 1);
        QCOMPARE(counts.value("AnxF"), 1);
        QCOMPARE(counts.value("AnxJ"), 2);
        for (const char *button : {"sbtnE", "sbtnF", "btnCatJA", "btnCatJB"})
            QVERIFY2(f.coverButton(button)->isChecked(), button);

        const double shown = f.main()->lastResult();
        QVERIFY(shown != 0);
        QVERIFY(test::SaveAsDefinitive(*f.main(), f.messages));
        const QString saved = f.data()->householdDirFor(f.nif) + "Definitivo.IRS";
        const test::ProgramOutput o = test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), {"calc", "--json", saved});
        QCOMPARE(o.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(o.out.trimmed()).object();
        QCOMPARE(json["FinalResult"].toDouble(), shown);
        // Category E (index 4) with the shares aggregated, category F (index 5) from the rents.
        const QJsonArray grossA = json["GrossIncome"].toArray()[0].toArray();
        QCOMPARE(grossA[4].toDouble(), 1200.0 + 800.0 + 400.0);
        QCOMPARE(grossA[5].toDouble(), 8400.0);
        QCOMPARE(json["SpecificDeductions"].toArray()[0].toArray()[5].toDouble(), 850.0);
    }
};

QTEST_MAIN(AnnexesHouseholdTest)
#include "AnnexesHouseholdTest.moc"
