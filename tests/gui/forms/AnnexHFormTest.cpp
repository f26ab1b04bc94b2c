#include "DialogRunner.h"
#include "MainWindowFixture.h"
#include "forms/AnnexHForm.h"
#include "forms/ReturnForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tav;
using namespace tav::test;

namespace {
const QString HolderA = QStringLiteral("A-123456789");
const QString HolderB = QStringLiteral("B-234567899");
const QString HolderC = QStringLiteral("C-500000000");
const QString Duplicate = QStringLiteral("Foi encontrado um conjunto Código/NFC duplicado.\n\rPara adicionar os valores, prima Sim.\n\rPara apagar o "
                                         "valor duplicado, prima Não.\n\rPara continuar sem alterar os valores, prima Ignorar.");

// Answers every message with OK, each shown in a window of its own that takes the keyboard from the page for
// as long as it is open, as a message box does.
class FocusTakingMessages : public ScriptedMessages {
public:
    MessageButton show(const MessageRequest &request) override
    {
        QPointer<QWidget> previous = QApplication::activeWindow();
        {
            QWidget box(nullptr, Qt::Dialog);
            box.resize(200, 80);
            box.show();
            box.activateWindow();
            if (!QTest::qWaitForWindowActive(&box))
                qWarning("message window not active");
        }
        if (previous) {
            previous->activateWindow();
            if (!QTest::qWaitForWindowActive(previous))
                qWarning("window not active again");
        }
        return ScriptedMessages::show(request);
    }
};

// A benefit line as typed into quadro 7.
struct Line {
    const char *code;
    const char *holder; // typed into the holder field
    const char *amount;
};
} // namespace

class AnnexHFormTest : public QObject {
    Q_OBJECT

    MainWindowFixture f;

    TFAnexoH *openMenu() { return f.openForm<TFAnexoH>("sbtnH"); }

    // Presses a menu button and returns the page it opened, active.
    template <class T> T *openPage(TFAnexoH *menu, const char *button, const char *name = nullptr)
    {
        return f.openPage<T>(menu, button, name);
    }

    static void typeHolder(QComboBox *holder, const QString &text)
    {
        FocusField(holder);
        holder->lineEdit()->selectAll();
        QTest::keyClicks(holder->lineEdit(), text);
    }

    void typeLines(TFAnxH7 *page, const std::vector<Line> &lines)
    {
        for (int i = 0; i < int(lines.size()); ++i) {
            TypeInto(page->codeField(i), lines[i].code);
            typeHolder(page->holderField(i), lines[i].holder);
            TypeInto(page->amountField(i), lines[i].amount);
        }
        FocusField(page->codeField(int(lines.size())));
    }

    static void press(QWidget *form, const char *button)
    {
        Find<QPushButton>(form, button)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); });
    }
    void cleanup() { f.tearDown(); }

    void exemptIncomeHoldersSumAndFlag()
    {
        QVERIFY(f.open({true, "C", {}}));
        auto *menu = openMenu();
        Snap(menu, "anexo_h_menu");
        auto *page = openPage<QuadroPage>(menu, "btnMenu4", "FAnxH4");
        QVERIFY(!menu->isVisible());
        auto *holder = Find<QComboBox>(page, "C401Tit1");
        QCOMPARE(holder->count(), 3);
        QCOMPARE(holder->itemText(2), HolderC);
        holder->setCurrentIndex(0);
        FocusField(holder);
        QTest::keyClick(holder, Qt::Key_Delete); // Delete clears the choice
        QCOMPARE(holder->currentIndex(), -1);
        holder->setCurrentIndex(1);
        TypeInto(Find<TNFCurrencyEdit>(page, "C401Val1"), "1000");
        TypeInto(Find<TNFCurrencyEdit>(page, "C408Val2"), "500,5");
        FocusField(Find<TNFCurrencyEdit>(page, "C401Val2"));
        QCOMPARE(Find<TNFCurrencyEdit>(page, "Soma_")->value(), 1500.5);
        Snap(page, "anexo_h_q4");
        press(page, "btnTerminar");
        QCOMPARE(f.doc().readString("Anexo-H", "401Tit1"), HolderB);
        QCOMPARE(f.doc().readAmount("Anexo-H", "4_Total"), 1500.5);
        QVERIFY(f.doc().readBool("Anexo-H", "Dados4"));
        QVERIFY(menu->isVisible());
        QVERIFY(Find<QPushButton>(menu, "btnMenu4")->isChecked());
        QVERIFY(!Find<QPushButton>(menu, "btnMenu5")->isChecked());
        press(menu, "btnTerminar");
        QVERIFY(f.coverButton("sbtnH")->isChecked());
    }

    void partlyExemptEntriesMoveUpToTheTwoLines()
    {
        QVERIFY(f.open({true, QString(), {{"Anexo-H/501Val1", "0"}, {"Anexo-H/501Tit1", HolderA}, {"Anexo-H/501Val2", "80"},
                                           {"Anexo-H/501Tit2", HolderB}, {"Anexo-H/501Val3", "20"}, {"Anexo-H/501Tit3", HolderA}}}));
        auto *page = openPage<TFAnxH5>(openMenu(), "btnMenu5");
        Snap(page, "anexo_h_q5");
        QCOMPARE(Find<QComboBox>(page, "C501Tit1")->currentText(), HolderB);
        QCOMPARE(Find<TNFCurrencyEdit>(page, "C501Val1")->value(), 80.0);
        QCOMPARE(Find<QComboBox>(page, "C501Tit2")->currentText(), HolderA);
        QCOMPARE(Find<TNFCurrencyEdit>(page, "C501Val2")->value(), 20.0);
        QCOMPARE(Find<TNFCurrencyEdit>(page, "Soma_")->value(), 100.0);
        QVERIFY(f.main()->modified());
        // Clearing the second line does not bring the third entry back.
        TypeInto(Find<TNFCurrencyEdit>(page, "C501Val2"), "0");
        press(page, "btnTerminar");
        QVERIFY(!f.doc().valueExists("Anexo-H", "501Val3"));
        QCOMPARE(f.doc().readAmount("Anexo-H", "5_Total"), 80.0);
        auto *again = openPage<TFAnxH5>(Find<TFAnexoH>(f.main(), "FAnexoH"), "btnMenu5");
        QCOMPARE(Find<TNFCurrencyEdit>(again, "C501Val2")->value(), 0.0);
    }

    void benefitLinesRepeatedAreAddedDroppedOrKept_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("lines"); // code + holder letter + "=" + amount, in stored order
        QTest::addColumn<double>("consolidated701A");
        QTest::newRow("Sim") << int(MessageButton::Yes) << QStringList{"701A=150", "701B=20", "708C=30"} << 150.0;
        QTest::newRow("Não") << int(MessageButton::No) << QStringList{"701A=100", "701B=20", "708C=30"} << 100.0;
        QTest::newRow("Ignorar") << int(MessageButton::Ignore) << QStringList{"701A=100", "701A=50", "701B=20", "708C=30"} << 150.0;
    }
    void benefitLinesRepeatedAreAddedDroppedOrKept()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, lines);
        QFETCH(double, consolidated701A);
        QVERIFY(f.open({true, "C", {}}));
        auto *page = openPage<TFAnxH7>(openMenu(), "btnMenu7");
        // A subject's letter stands for its holder; a line with a code and no amount nor holder goes silently.
        typeLines(page, {{"708", "c", "30"}, {"701", "a", "100"}, {"702", "", "0"}, {"701", "A", "50"}, {"701", "b", "20"}});
        QCOMPARE(page->holderField(0)->currentText(), HolderC);
        Snap(page, "anexo_h_q7");
        f.messages.clear();
        f.messages.answer(MessageButton(answer));
        QPointer<TFAnxH7> p(page);
        press(page, "btnTerminar");
        QVERIFY(p.isNull());
        QCOMPARE(f.messages.texts(), QStringList{Duplicate});
        QStringList stored;
        for (int n = 1; n <= 18; ++n) {
            const QString code = f.doc().readString("Anexo-H", QStringLiteral("%1Cod").arg(n));
            if (!code.isEmpty())
                stored << code + f.doc().readString("Anexo-H", QStringLiteral("%1Tit").arg(n)).left(1) + "="
                                 + QString::number(f.doc().readAmount("Anexo-H", QStringLiteral("%1Val").arg(n)));
        }
        QCOMPARE(stored, lines);
        QCOMPARE(f.doc().readString("Anexo-H", "1Tit"), HolderA);
        QCOMPARE(f.doc().readAmount("Anexo-H-Benef", "701A"), consolidated701A);
        QCOMPARE(f.doc().readAmount("Anexo-H-Benef", "708C"), 30.0);
        QCOMPARE(f.doc().readAmount("Anexo-H", "7_Total"), consolidated701A + 50);
        QVERIFY(f.doc().readBool("Anexo-H", "Dados7"));
    }

    // The holder warnings take the focus away while the focus is on its way to the amount: the control sum
    // still adds every line once.
    void controlSumAddsEveryLineThroughTheHolderWarnings()
    {
        QVERIFY(f.open({true, "C", {}})); // no birth dates: every 701 holder A or B warns
        auto *page = openPage<TFAnxH7>(openMenu(), "btnMenu7");
        FocusTakingMessages boxes;
        MessageServiceGuard guard(&boxes);
        typeLines(page, {{"701", "a", "100"}, {"701", "a", "50"}, {"706", "c", "30"}, {"701", "b", "20"}});
        QCOMPARE(boxes.texts().size(), 3);
        QCOMPARE(Find<TNFCurrencyEdit>(page, "Soma7")->value(), 200.0);
    }

    void incompleteBenefitLineKeepsThePageOpen()
    {
        QVERIFY(f.open({true, "C", {}}));
        auto *page = openPage<TFAnxH7>(openMenu(), "btnMenu7");
        typeLines(page, {{"702", "", "10"}});
        f.messages.clear();
        QPointer<TFAnxH7> p(page);
        press(page, "btnTerminar");
        QVERIFY(!p.isNull() && page->isVisible());
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Foi encontrada uma linha sem Nº Contribuinte.")});
        QCOMPARE(f.doc().readAmount("Anexo-H", "1Val"), 10.0); // written as typed
        QVERIFY(page->codeField(0)->hasFocus());
        // Completed, it closes.
        typeHolder(page->holderField(0), "b");
        press(page, "btnTerminar");
        QVERIFY(p.isNull());
        QCOMPARE(f.doc().readAmount("Anexo-H-Benef", "702B"), 10.0);
    }

    void holderRulesOfTheCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("message");
        QTest::newRow("703 C") << "703" << "c" << "" << "\n\rO código de benefício 703 apenas aceita como titulares os sujeitos A e B";
        QTest::newRow("711 nif") << "711" << "500000000" << "" << "\n\rO código de benefício 711 apenas aceita como titulares os sujeitos A e B";
        QTest::newRow("701 A no age") << "701" << "a" << HolderA << "\n\rDeve preencher a idade do sujeito passivo A se este tiver menos que 51 anos.";
        QTest::newRow("706 C") << "706" << "c" << HolderC << "";
        QTest::newRow("706 bad nif") << "706" << "123" << "123" << "\rNº de Contribuinte possivelmente inválido.";
    }
    void holderRulesOfTheCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(QString, holder);
        QFETCH(QString, message);
        QVERIFY(f.open({true, "C", {}}));
        auto *page = openPage<TFAnxH7>(openMenu(), "btnMenu7");
        TypeInto(page->codeField(0), code);
        typeHolder(page->holderField(0), typed);
        f.messages.clear();
        FocusField(page->amountField(0));
        QCOMPARE(page->holderField(0)->currentText(), holder);
        QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void codeListChoosesOrClears()
    {
        QVERIFY(f.open({true, "C", {}}));
        auto *page = openPage<TFAnxH7>(openMenu(), "btnMenu7");
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            auto *list = qobject_cast<TCodBeneficioForm *>(&d);
            Snap(&d, "anexo_h_codigos");
            list->grid()->setCurrentCell(4, 0);
            QTest::keyClick(list->grid(), Qt::Key_Return);
            return d.result();
        });
        TypeInto(page->codeField(0), "79");
        QTest::keyClick(page->codeField(0), Qt::Key_Return); // an unknown code asks the list
        QCOMPARE(page->codeField(0)->text(), QStringLiteral("705"));
        QCOMPARE(page->focusWidget(), page->holderField(0)); // then on to the next field
        dialogs.push([](QDialog &) { return int(QDialog::Rejected); });
        Find<QToolButton>(page, "btnCod1")->click(); // Esc clears
        QCOMPARE(page->codeField(0)->text(), QString());
        QCOMPARE(dialogs.pending(), 0);
        TypeInto(page->codeField(1), "7a0");
        QCOMPARE(page->codeField(1)->text(), QStringLiteral("70")); // digits only
    }

    void wealthAmountsFollowTheirCheckBox()
    {
        QVERIFY(f.open({true, QString(), {{"Anexo-H/12_2", "1"}, {"Anexo-H/12_3", "300000"}, {"Anexo-H/12_7", "5"}}}));
        auto *page = openPage<TFAnxH7A>(openMenu(), "btnMenu7A");
        Snap(page, "anexo_h_q11_12");
        auto *yes = Find<QCheckBox>(page, "C12_2");
        auto *realEstate = Find<TNFCurrencyEdit>(page, "C12_3");
        QVERIFY(yes->isChecked());
        QVERIFY(!realEstate->isReadOnly());
        QCOMPARE(realEstate->value(), 300000.0);
        yes->click();
        QCOMPARE(realEstate->value(), 0.0);
        QVERIFY(realEstate->isReadOnly());
        press(page, "btnTerminar");
        for (const char *key : {"12_3", "12_4", "12_5", "12_6", "12_7"})
            QCOMPARE(f.doc().readAmount("Anexo-H", key), 0.0);
        QVERIFY(!f.doc().readBool("Anexo-H", "12_2"));
        QVERIFY(!f.doc().readBool("Anexo-H", "Dados7A"));

        // The check box alone is no data; an addition to the tax is, and each column has its total.
        auto *again = openPage<TFAnxH7A>(Find<TFAnexoH>(f.main(), "FAnexoH"), "btnMenu7A");
        Find<QCheckBox>(again, "C12_2")->click();
        TypeInto(Find<TNFCurrencyEdit>(again, "C751"), "40");
        TypeInto(Find<TNFCurrencyEdit>(again, "C759"), "2");
        TypeInto(Find<TNFCurrencyEdit>(again, "C752B"), "7");
        FocusField(Find<TNFCurrencyEdit>(again, "C12_3"));
        press(again, "btnTerminar");
        QCOMPARE(f.doc().readAmount("Anexo-H", "7A_Total"), 42.0);
        QCOMPARE(f.doc().readAmount("Anexo-H", "7A_TotalB"), 7.0);
        QVERIFY(f.doc().readBool("Anexo-H", "Dados7A"));
    }

    void transitionCategoriesTakeLettersAToJUpperCase()
    {
        QVERIFY(f.open());
        auto *page = openPage<TFAnxH8>(openMenu(), "btnMenu8");
        Snap(page, "anexo_h_q9");
        TypeInto(Find<QLineEdit>(page, "C801CatIRS"), "akbj1");
        QCOMPARE(Find<QLineEdit>(page, "C801CatIRS")->text(), QStringLiteral("ABJ"));
        QTest::keyClick(Find<QLineEdit>(page, "C801CatIRS"), Qt::Key_Backspace); // ignored too
        QCOMPARE(Find<QLineEdit>(page, "C801CatIRS")->text(), QStringLiteral("ABJ"));
        press(page, "btnTerminar");
        QVERIFY(f.doc().readBool("Anexo-H", "Dados8"));
        auto *credit = openPage<QuadroPage>(Find<TFAnexoH>(f.main(), "FAnexoH"), "btnMenu9", "FAnxH9");
        Snap(credit, "anexo_h_q10");
        press(credit, "btnTerminar");
        QVERIFY(!f.doc().readBool("Anexo-H", "Dados9"));
        auto *q6 = openPage<QuadroPage>(Find<TFAnexoH>(f.main(), "FAnexoH"), "btnMenu6", "FAnxH6");
        Snap(q6, "anexo_h_q6");
        press(q6, "btnTerminar");
    }

    void annexTypedThroughTheFormsComputesLikeTheCommandLine()
    {
        QVERIFY(f.open({true, "C", {{"AA/201_A", "30000"}, {"AB/201_B", "12000"}, {"Agregado/DataNasc_A", "25000"}}}));
        auto *menu = openMenu();
        auto *q4 = openPage<QuadroPage>(menu, "btnMenu4", "FAnxH4");
        Find<QComboBox>(q4, "C401Tit1")->setCurrentIndex(0);
        TypeInto(Find<TNFCurrencyEdit>(q4, "C401Val1"), "5000");
        press(q4, "btnTerminar");
        auto *q7 = openPage<TFAnxH7>(menu, "btnMenu7");
        typeLines(q7, {{"708", "a", "600"}, {"702", "b", "1500"}, {"705", "a", "800"}});
        TypeInto(Find<TNFCurrencyEdit>(q7, "C743"), "250");
        press(q7, "btnTerminar");
        auto *q11 = openPage<TFAnxH7A>(menu, "btnMenu7A");
        TypeInto(Find<TNFCurrencyEdit>(q11, "C753"), "120");
        press(q11, "btnTerminar");
        press(menu, "btnTerminar");

        const double shown = f.main()->lastResult();
        QVERIFY(f.doc().flush(true));
        const ProgramOutput cli = RunProgram(QStringLiteral(TAVESSA_CLI_PATH), {"calc", "--json", f.doc().fileName()});
        QCOMPARE(cli.exitCode, 0);
        const QJsonObject result = QJsonDocument::fromJson(cli.out).object();
        QCOMPARE(result.value("FinalResult").toDouble(), shown);
        QCOMPARE(result.value("ExemptIncomeForRate").toDouble(), 5000.0);
        QCOMPARE(result.value("TaxSurcharges").toDouble(), 120.0);
        QVERIFY(shown != 0);
    }
};

QTEST_MAIN(AnnexHFormTest)
#include "AnnexHFormTest.moc"
