#include "MainWindowFixture.h"
#include "annex/QuadroPage.h"

#include <QLabel>
#include <QPointer>
#include <QTextLayout>

using namespace tav;
using namespace tav::test;

namespace {

// A small quadro made from its table alone: two subject columns, a "× 20%" box, a total and a control sum.
Quadro CapitalQuadro(const QString &rateOperand = QStringLiteral("1_%1"))
{
    Quadro q;
    q.number = QStringLiteral("3");
    q.title = QStringLiteral("Rendimentos de Teste");
    q.section = QStringLiteral("Capitais");
    q.subjects = QStringLiteral("AB");
    q.rows = {AmountBox("1", "Juros", "1_%1", true), AmountBox("2", "Dividendos", "2_%1", true),
              DerivedBox("3", "20% dos juros", "3_%1", RateOf(rateOperand, 0.20)),
              DerivedBox("4", "Total", "4_%1", SumOf({"1_%1", "2_%1"}))};
    q.controlSum.box = QStringLiteral("5");
    q.controlSum.key = QStringLiteral("Soma_%1");
    return q;
}

QuadroPage::Definition CapitalPage(const Quadro &quadro)
{
    QuadroPage::Definition d;
    d.objectName = QStringLiteral("FTesteQuadro");
    d.title = QStringLiteral("Quadro de Teste");
    d.quadros = {quadro};
    d.flag = FlagSpec(QStringLiteral("Capitais"), QStringLiteral("Dados"));
    return d;
}

class TestCapitalPage : public QuadroPage {
    Q_OBJECT
public:
    explicit TestCapitalPage(AnnexHost &host, const Quadro &quadro = CapitalQuadro()) : QuadroPage(host, CapitalPage(quadro)) {}
    TNFCurrencyEdit *amount(const QString &name) { return Find<TNFCurrencyEdit>(this, name); }
};

} // namespace

class QuadroPageTest : public QObject {
    Q_OBJECT

    MainWindowFixture f;

private slots:
    void init()
    {
        f.setUp([](TFMain *main, DataModule *) {
            main->registerEntryWindow(QStringLiteral("sbtnE"), [main] { OpenEntryForm<TestCapitalPage>(*main); });
        });
    }
    void cleanup() { f.tearDown(); }

    void typedAmountsDriveDerivedBoxesSumsAndTheFlag()
    {
        QVERIFY(f.open());
        QVERIFY(!f.coverButton("sbtnE")->isChecked());
        auto *page = f.openForm<TestCapitalPage>("sbtnE");
        Snap(page, "quadro_teste");
        QCOMPARE(page->focusWidget(), page->amount("C1_A")); // the first box takes the typing
        QVERIFY(page->amount("C3_A")->isReadOnly());
        QCOMPARE(page->amount("C3_A")->focusPolicy(), Qt::NoFocus);

        TypeInto(page->amount("C1_A"), "1234,57");
        TypeInto(page->amount("C2_A"), "100");
        TypeInto(page->amount("C1_B"), "10");
        FocusField(page->amount("C2_B")); // leaving C1_B updates its control sum
        // The derived boxes follow as the amounts change; the control sums by the delta rule.
        QCOMPARE(page->amount("C3_A")->value(), 246.91);
        QCOMPARE(page->amount("C4_A")->value(), 1334.57);
        QCOMPARE(page->amount("C3_B")->value(), 2.0);
        QCOMPARE(page->amount("Soma_A")->value(), 1334.57);
        QCOMPARE(page->amount("Soma_B")->value(), 10.0);
        QVERIFY(f.main()->modified());

        QPointer<TestCapitalPage> p(page);
        Find<QPushButton>(page, "btnTerminar")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.isNull());
        const struct {
            const char *key;
            double value;
        } stored[] = {{"1_A", 1234.57}, {"2_A", 100}, {"3_A", 246.91}, {"4_A", 1334.57}, {"Soma_A", 1334.57},
                      {"1_B", 10},      {"2_B", 0},   {"3_B", 2},      {"4_B", 10},      {"Soma_B", 10}};
        for (const auto &s : stored)
            QCOMPARE(f.doc().readAmount("Capitais", s.key), s.value);
        QVERIFY(f.doc().readBool("Capitais", "Dados"));
        QVERIFY(f.cover()->isVisible());
        QVERIFY(f.coverButton("sbtnE")->isChecked());
    }

    void storedDerivedBoxesAreCorrectedOnLoad()
    {
        QVERIFY(f.open({true, QString(), {{"Capitais/1_A", "500"}, {"Capitais/3_A", "1"}, {"Capitais/Soma_A", "500"}}}));
        auto *page = f.openForm<TestCapitalPage>("sbtnE");
        QCOMPARE(page->amount("C3_A")->value(), 100.0);
        QCOMPARE(page->amount("C4_A")->value(), 500.0);
        QVERIFY(f.main()->modified());
        CloseForm(page);
        QCOMPARE(f.doc().readAmount("Capitais", "3_A"), 100.0);
    }

    void singleTaxpayerLeavesColumnBOutAndAnEmptyPageReleasesTheButton()
    {
        QVERIFY(f.open({false, QString(), {{"Capitais/Dados", "1"}}}));
        auto *page = f.openForm<TestCapitalPage>("sbtnE");
        QVERIFY(!page->amount("C1_B")->isEnabled());
        CloseForm(page);
        QVERIFY(!f.doc().readBool("Capitais", "Dados"));
        QVERIFY(!f.coverButton("sbtnE")->isChecked());
    }

    void aTableNamingNoBoxFailsWhenThePageIsBuilt()
    {
        QVERIFY(f.open());
        QVERIFY_THROWS_EXCEPTION(QuadroError, TestCapitalPage page(*f.main(), CapitalQuadro(QStringLiteral("9_%1"))));
    }

    // A caption too long for its column wraps between words: a legal reference such as "nº 5/2000/M" stays whole
    // on one line instead of leaving its last letter alone on the next.
    void aWrappedCaptionKeepsAReferenceWhole()
    {
        const QString caption = QStringLiteral("Lucros reinvestidos nos termos do DLRM nº 5/2000/M");
        Quadro q;
        q.number = QStringLiteral("11");
        q.title = QStringLiteral("Lucros reinvestidos por residentes na Madeira");
        q.section = QStringLiteral("Capitais");
        q.rows = {AmountBox("258", caption, "258")};
        QVERIFY(f.open());
        TestCapitalPage page(*f.main(), q);
        QLabel *label = nullptr;
        for (QLabel *l : page.findChildren<QLabel *>())
            if (l->text().startsWith(QStringLiteral("Lucros reinvestidos nos")))
                label = l;
        QVERIFY(label);
        QVERIFY(label->wordWrap());

        // Narrow enough that everything up to the last slash fits on the first line.
        const QFontMetrics metrics(label->font());
        const int width = metrics.horizontalAdvance(QStringLiteral("Lucros reinvestidos nos termos do DLRM nº 5/2000/")) + 2;
        QTextLayout layout(label->text(), label->font());
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << label->text().mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().startsWith(QStringLiteral("nº")), qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY2(lines.last().endsWith(QStringLiteral("M")), qPrintable(lines.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(QuadroPageTest)
#include "QuadroPageTest.moc"
