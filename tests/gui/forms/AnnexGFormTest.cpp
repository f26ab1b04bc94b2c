#include "DialogRunner.h"
#include "MainWindowFixture.h"
#include "annex/AmountText.h"
#include "annex/AnnexCounts.h"
#include "annex/DateEdit.h"
#include "calc/CapitalGains.h"
#include "forms/AnnexGForm.h"
#include "forms/ReturnForms.h"
#include "text/Helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace tav;
using namespace tav::test;

namespace {
const QString Shortfall = QStringLiteral("\rFalta englobar a mais-valia proporcional ao valor não reinvestido.");

QString Day(int y, int m, int d) { return QString::number(DateToDayCount(QDate(y, m, d))).replace('.', ','); }

// Stored G1 rows, all valid, for a household opened with them.
std::vector<std::pair<QString, QString>> G1Rows(int count)
{
    std::vector<std::pair<QString, QString>> keys = {{"Anexo-G/Accoes", "1"}, {"Accoes/Registos", QString::number(count)}, {"Accoes/Campos", "5"}};
    for (int r = 1; r <= count; ++r) {
        const QString p = QStringLiteral("Accoes/%1.").arg(r);
        keys.push_back({p + "IDBem", QStringLiteral("ACCAO %1").arg(r)});
        keys.push_back({p + "RealData", Day(2001, 6, 1)});
        keys.push_back({p + "RealValor", "100"});
        keys.push_back({p + "AqData", Day(1999, 1, 4)});
        keys.push_back({p + "AqValor", "50"});
    }
    return keys;
}
} // namespace

class AnnexGFormTest : public QObject {
    Q_OBJECT

    MainWindowFixture f;

    TFAnexoG *openMenu() { return f.openForm<TFAnexoG>("sbtnG"); }
    TFAnexoG *menu() { return Find<TFAnexoG>(f.main(), "FAnexoG"); }

    template <class T> T *openPage(const char *button, const char *name = nullptr) { return f.openPage<T>(menu(), button, name); }

    static void press(QWidget *form, const char *button)
    {
        Find<QPushButton>(form, button)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    static void typeYear(QWidget *page, const char *control, const QString &year)
    {
        auto *spin = Find<QSpinBox>(page, control);
        FocusField(spin);
        spin->selectAll();
        QTest::keyClicks(spin, year);
    }

private slots:
    void init()
    {
        f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); });
    }
    void cleanup() { f.tearDown(); }

    void reinvestmentWarnsWhenLessWasReinvested_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("secondYear"); // reinvested in the second year after, beside 5000 in the year of the sale
        QTest::addColumn<bool>("warned");
        QTest::newRow("one cent short") << "1998" << "4999,99" << true;
        QTest::newRow("all of it") << "1998" << "5000" << false;
        QTest::newRow("sold in 2002") << "2002" << "0" << false;
    }
    void reinvestmentWarnsWhenLessWasReinvested()
    {
        QFETCH(QString, year);
        QFETCH(QString, secondYear);
        QFETCH(bool, warned);
        QVERIFY(f.open());
        openMenu();
        auto *page = openPage<TFAnxG4>("btnMenu4e5");
        typeYear(page, "C14", year);
        TypeInto(Find<TNFCurrencyEdit>(page, "C17"), "10000");
        TypeInto(Find<TNFCurrencyEdit>(page, "C19"), "5000");
        TypeInto(Find<TNFCurrencyEdit>(page, "C21"), secondYear);
        f.messages.clear();
        press(page, "btnTerminar");
        QCOMPARE(f.messages.texts(), warned ? QStringList{Shortfall} : QStringList());
        QCOMPARE(f.doc().readInteger("Anexo-G", "14"), year.toInt());
        QVERIFY(f.doc().readBool("Anexo-G", "Dados1"));
    }

    void saleYearBefore1900IsRefused()
    {
        QVERIFY(f.open());
        openMenu();
        auto *page = openPage<TFAnxG4>("btnMenu4e5");
        Snap(page, "anexo_g_q4");
        typeYear(page, "C22", "1899");
        f.messages.clear();
        FocusField(Find<TNFCurrencyEdit>(page, "C25"));
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Valor inválido para o ano da alienação")});
        QCOMPARE(Find<QSpinBox>(page, "C22")->value(), 0);
        // A year alone is no data.
        press(page, "btnTerminar");
        QVERIFY(!f.doc().readBool("Anexo-G", "Dados1"));
    }

    // The row lists of quadro 5 offer the rows of quadro 4; Delete clears a choice, which is written as none.
    void rowListsClearOnDelete()
    {
        QVERIFY(f.open());
        openMenu();
        auto *page = openPage<TFAnxG4>("btnMenu4e5");
        auto *rows = Find<QComboBox>(page, "C15");
        QCOMPARE(rows->itemText(0), QStringLiteral("05"));
        rows->setCurrentIndex(2);
        FocusField(rows);
        QTest::keyClick(rows, Qt::Key_Delete);
        QCOMPARE(rows->currentIndex(), -1);
        press(page, "btnTerminar");
        QCOMPARE(f.doc().readString("Anexo-G", "15"), QString());
    }

    void realEstateGainShownAndRecalculated()
    {
        // Sale 100000, acquisition 50000 in 1990, expenses 4000: the gain shown is the engine's quadro 4 figure.
        QVERIFY(f.open({true, QString(), {{"Anexo-G/DR5", Day(2001, 5, 2)}, {"Anexo-G/DA5", Day(1990, 5, 2)}}}));
        openMenu();
        auto *page = openPage<TFAnxG4>("btnMenu4e5");
        QCOMPARE(page->gainLabel()->text(), EuroText(0));
        TypeInto(Find<TNFCurrencyEdit>(page, "CVR5"), "100000");
        TypeInto(Find<TNFCurrencyEdit>(page, "CVA5"), "50000");
        TypeInto(Find<TNFCurrencyEdit>(page, "CDE5"), "4000");
        press(page, "btnRecalcular");
        QCOMPARE(page->gainLabel()->text(), EuroText(CapitalGains(f.doc(), 4)));
        QVERIFY(CapitalGains(f.doc(), 4) > 0);
        QCOMPARE(Find<TNFCurrencyEdit>(page, "CVRTQ4")->value(), 100000.0);
        // Reinvesting all of the sale value of row 05 in the year of the sale leaves no gain.
        typeYear(page, "C14", "2001");
        Find<QComboBox>(page, "C15")->setCurrentText("05");
        TypeInto(Find<TNFCurrencyEdit>(page, "C17"), "100000");
        press(page, "btnRecalcular");
        QCOMPARE(page->gainLabel()->text(), EuroText(0));
        QCOMPARE(f.doc().readString("Anexo-G", "15"), QStringLiteral("05"));
    }

    void sharesGainWithAndWithoutTheOptionToAggregate_data()
    {
        QTest::addColumn<bool>("aggregate");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("inTotal");
        QTest::newRow("aggregated") << true << 750.0 << 750.0;
        QTest::newRow("not aggregated") << false << 1000.0 << 0.0;
    }
    void sharesGainWithAndWithoutTheOptionToAggregate()
    {
        QFETCH(bool, aggregate);
        QFETCH(double, shown);
        QFETCH(double, inTotal);
        QVERIFY(f.open());
        openMenu();
        auto *page = openPage<TFAnxG8>("btnMenu8");
        Snap(page, "anexo_g_q8");
        auto *englob = Find<QCheckBox>(page, "CEnglob");
        // Tabbing out of an empty identification ends the rows.
        FocusField(Find<QLineEdit>(page, "CIDBem41"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), englob);
        TypeInto(Find<TNFCurrencyEdit>(page, "CRealValor40"), "3000");
        QCOMPARE(page->lineLabel()->text(), QStringLiteral("Linha 2"));
        TypeInto(Find<TNFCurrencyEdit>(page, "CAqValor40"), "1500");
        TypeInto(Find<TNFCurrencyEdit>(page, "CDepEnc40"), "500");
        if (aggregate)
            englob->click();
        press(page, "btnRecalcular");
        QCOMPARE(page->gainLabel()->text(), EuroText(shown));
        QCOMPARE(CapitalGains(f.doc(), 0), inTotal);
        press(page, "btnTerminar");
        QCOMPARE(f.doc().readAmount("Anexo-G", "RealValorTotal"), 3000.0);
        QCOMPARE(f.doc().readAmount("Anexo-G", "DepEncTotal"), 500.0);
        QVERIFY(f.doc().readBool("Anexo-G", "Dados3"));
    }

    void sharesQuestionAloneIsNoDataAndUncheckingErasesTheList()
    {
        QVERIFY(f.open({true, QString(), G1Rows(2)}));
        f.doc().writeBool("Anexo-G", "AnexoG1", true);
        openMenu();
        auto *page = openPage<TFAnxG8>("btnMenu8");
        auto *shares = Find<QCheckBox>(page, "CAccoes");
        QVERIFY(shares->isChecked());
        QVERIFY(page->g1Button()->isEnabled());
        f.messages.answer(MessageButton::No);
        shares->click();
        QVERIFY(shares->isChecked());
        QVERIFY(f.doc().sectionExists("Accoes"));
        f.messages.answer(MessageButton::Yes);
        shares->click();
        QVERIFY(!f.doc().sectionExists("Accoes"));
        QVERIFY(!page->g1Button()->isEnabled());
        QVERIFY(f.doc().readBool("Anexo-G", "AnexoG1")); // until the list is next closed
        shares->click();
        press(page, "btnTerminar");
        QVERIFY(f.doc().readBool("Anexo-G", "Accoes"));
        QVERIFY(!f.doc().readBool("Anexo-G", "Dados3"));
    }

    void g1RowsGiveTheSheetsAndTheCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("lastSheet");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("31") << 31 << 1 << "1" << "31";
        QTest::newRow("32") << 32 << 2 << "2" << "1";
        QTest::newRow("62") << 62 << 2 << "2" << "31";
    }
    void g1RowsGiveTheSheetsAndTheCount()
    {
        QFETCH(int, rows);
        QFETCH(int, count);
        QFETCH(QString, lastSheet);
        QFETCH(QString, lastLine);
        QVERIFY(f.open({true, QString(), G1Rows(rows)}));
        openMenu();
        ScriptedDialogs dialogs;
        QString sheet, line;
        dialogs.push([&](QDialog &d) {
            auto &list = static_cast<TFAnxG1Tbl &>(d);
            Snap(&d, "anexo_g1");
            list.grid()->setCurrentCell(rows - 1, 0);
            sheet = Find<QLabel>(&d, "lblAnexo")->text();
            line = Find<QLabel>(&d, "lblLinha")->text();
            list.finish();
            return d.result();
        });
        Find<QPushButton>(menu(), "btnMenuG1")->click();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(sheet, lastSheet);
        QCOMPARE(line, lastLine);
        QCOMPARE(ComputeAnnexCounts(f.doc()).value("AnxG1"), count);
        QCOMPARE(f.doc().readInteger("Accoes", "Registos"), rows);
        QVERIFY(f.doc().readBool("Anexo-G", "AnexoG1"));
        QVERIFY(Find<QPushButton>(menu(), "btnMenuG1")->isChecked());
        QVERIFY(menu()->isVisible());
    }

    void g1RowIsPostedOnlyWhenValid()
    {
        QVERIFY(f.open());
        openMenu();
        ScriptedDialogs dialogs;
        QStringList texts;
        std::vector<bool> posted;
        int rowsAfter = 0;
        bool editingAfter = false;
        QString lineAfter;
        dialogs.push([&](QDialog &d) -> int {
            auto &list = static_cast<TFAnxG1Tbl &>(d);
            list.newRow();
            static_cast<QLineEdit *>(list.field(0))->setText("ACME");
            static_cast<TDateEdit *>(list.field(1))->setDate(QDate(2001, 3, 14));
            static_cast<TNFCurrencyEdit *>(list.field(2))->setValue(1000);
            static_cast<TDateEdit *>(list.field(3))->setDate(QDate(2000, 3, 15));
            static_cast<TNFCurrencyEdit *>(list.field(4))->setValue(400);
            f.messages.clear();
            posted.push_back(list.postRow()); // less than 12 months
            static_cast<TDateEdit *>(list.field(1))->setDate(QDate(2000, 12, 14));
            posted.push_back(list.postRow()); // not in the declaration year
            static_cast<TDateEdit *>(list.field(1))->setDate(QDate(2001, 3, 15));
            posted.push_back(list.postRow());
            texts = f.messages.texts();
            rowsAfter = int(list.table().rows.size());
            editingAfter = list.editing();
            lineAfter = Find<QLabel>(&d, "lblLinha")->text();
            list.finish();
            return d.result();
        });
        Find<QPushButton>(menu(), "btnMenuG1")->click();
        QCOMPARE(posted, (std::vector<bool>{false, false, true}));
        QCOMPARE(rowsAfter, 1);
        QVERIFY(editingAfter); // a new empty row follows
        QCOMPARE(lineAfter, QStringLiteral("2"));
        QCOMPARE(texts, (QStringList{"\rA diferença entre a Data de Aquisição e a Data de Realização é inferior a 12 meses.",
                                     "\rAno da Data de Realização inválido"}));
        QCOMPARE(f.doc().readInteger("Accoes", "Registos"), 1);
        QCOMPARE(f.doc().readString("Accoes", "1.IDBem"), QStringLiteral("ACME"));
        QCOMPARE(f.doc().readFloat("Accoes", "1.RealValor"), 1000.0);
        QVERIFY(f.main()->modified());
    }

    void annexTypedThroughTheFormsComputesLikeTheCommandLine()
    {
        QVERIFY(f.open({true, QString(), {{"AA/201_A", "30000"}, {"Anexo-G/DR30", Day(2001, 2, 1)}, {"Anexo-G/DA30", Day(1995, 2, 1)}}}));
        openMenu();
        auto *q6 = openPage<AnnexGPage>("btnMenu6e7", "FAnxG6");
        TypeInto(Find<TNFCurrencyEdit>(q6, "CVR30"), "20000");
        TypeInto(Find<TNFCurrencyEdit>(q6, "CVA30"), "5000");
        TypeInto(Find<TNFCurrencyEdit>(q6, "CVR34"), "9000");
        TypeInto(Find<TNFCurrencyEdit>(q6, "CVA34"), "4000");
        FocusField(Find<TNFCurrencyEdit>(q6, "CVR35"));
        press(q6, "btnTerminar");
        auto *q9 = openPage<AnnexGPage>("btnMenu9", "FAnxG9");
        TypeInto(Find<TNFCurrencyEdit>(q9, "C59"), "1000");
        TypeInto(Find<TNFCurrencyEdit>(q9, "C60"), "300");
        press(q9, "btnTerminar");
        auto *q10 = openPage<AnnexGPage>("btnMenu10e11", "FAnxG10e11");
        Snap(q10, "anexo_g_q10");
        TypeInto(Find<TNFCurrencyEdit>(q10, "C65"), "2500");
        TypeInto(Find<TNFCurrencyEdit>(q10, "C68"), "800");
        TypeInto(Find<TNFCurrencyEdit>(q10, "C70"), "200");
        press(q10, "btnRecalcular");
        QCOMPARE(q10->gainLabel()->text(), EuroText(2500 + 450));
        press(q10, "btnTerminar");
        press(menu(), "btnTerminar");
        QVERIFY(f.coverButton("sbtnG")->isChecked());

        const double shown = f.main()->lastResult();
        QVERIFY(f.doc().flush(true));
        const ProgramOutput cli = RunProgram(QStringLiteral(TAVESSA_CLI_PATH), {"calc", "--json", f.doc().fileName()});
        QCOMPARE(cli.exitCode, 0);
        const QJsonObject result = QJsonDocument::fromJson(cli.out).object();
        QCOMPARE(result.value("FinalResult").toDouble(), shown);
        QCOMPARE(result.value("CapitalGains").toObject().value("0").toDouble(), CapitalGains(f.doc(), 0));
        QVERIFY(CapitalGains(f.doc(), 0) > 2950);
    }
};

QTEST_MAIN(AnnexGFormTest)
#include "AnnexGFormTest.moc"
