// The printed trace of a calculation: labels, amount formats, line ends, pages.

#include "CalcTestSupport.h"

using namespace tav;
using namespace calctest;

namespace {

// Stands in for the printer: it keeps every byte written and counts opens and closes. Tests can
// then check both the text and that the output is opened and closed once.
class RecordingSink : public TraceSink {
public:
    // Counted so tests can prove a traced run opens exactly once and an untraced one never does.
    void open() override { ++opened; }
    void write(const QByteArray &bytes) override { data += bytes; }
    void close() override { ++closed; }

    // The pages as sent: the text between form feeds.
    QList<QByteArray> pages() const { return data.split('\f'); }
    // Lines end in "\n\r", line feed before carriage return. Any trailing text without that ending
    // is kept with an "<unterminated>" prefix, so it fails the comparison instead of vanishing.
    QStringList lines(const QByteArray &page) const
    {
        QStringList out;
        int start = 0;
        while (start < page.size()) {
            const int end = page.indexOf("\n\r", start);
            if (end < 0) {
                out << QStringLiteral("<unterminated>") + QString::fromLatin1(page.mid(start));
                break;
            }
            out << QString::fromLatin1(page.mid(start, end - start));
            // Skips the two-byte line end.
            start = end + 2;
        }
        return out;
    }

    // All writes, form feeds included, concatenated in order.
    QByteArray data;
    int opened = 0;
    int closed = 0;
};

// Runs one traced calculation into the given sink. The engine keeps only a pointer, so the sink
// must outlive the run; each caller owns it on its own stack.
QByteArray TracedRun(const Entries &entries, RecordingSink &sink)
{
    IniFile doc = MakeDocument(entries);
    CalculationEnvironment environment = TestEnvironment();
    environment.traceSink = &sink;
    TaxEngine engine(environment);
    engine.setDocument(&doc);
    // true asks for the trace. The trace tests pass false to show the sink is then untouched.
    engine.RunCalculation(true);
    return sink.data;
}

// Rule lines framing each block of the trace.
const QString Dashes(67, QLatin1Char('-'));
// A subtotal rule under the amount column. A label field of 30 characters plus ": " and a 15-wide
// amount gives 47 characters, the same as 30 spaces plus 17 dashes.
const QString Subtotal = QString(30, QLatin1Char(' ')) + QString(17, QLatin1Char('-'));

// The whole first page is compared line by line. The output ends with a form feed, so splitting
// yields an empty second page.
TEST(Trace, LabelsAndAmountsOfOneSubject)
{
    RecordingSink sink;
    TracedRun(Present('A') + Entries{"Agregado/Deficiente=1", "AA/201_A=30000", "B1A/CatA=1", "B1A/12=1000", "Ded_Esp_A/206_A=100",
                                     "Ded_Esp_A/208_A=50"},
              sink);
    const QList<QByteArray> pages = sink.pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].isEmpty());
    const QStringList expected{
        "INICIO DE CALCULOS ...",
        "",
        "Rendimento Bruto Cat. A, Suj. A",
        Dashes,
        "Rendimento Bruto              :   30.000,00 EUR",
        "Beneficio Fiscal-Deficiente :    15000,00 EUR",
        "Rend. considerado da Cat. B(1):    1.000,00 EUR",
        Subtotal,
        "TOTAL REND. BRUTO CAT. A      :   17.456,68 EUR",
        Dashes,
        "",
        "Deducao especifica Cat. A, Suj. A",
        Dashes,
        "Deducao Base = 70% Rendimento :   24.439,35 EUR",
        "Contrib. S. Social            :        0,00 EUR",
        "Minimo Deducao calculado      :    4.331,16 EUR",
        "Maximo Deducao calculado      :    4.511,56 EUR",
        Subtotal,
        "Deducao Base recalculada      :    4.331,16 EUR",
        "Quot. prof. consideradas      :       50,00 EUR",
        "Deducao Base recalculada      :    4.381,16 EUR",
        "",
        "VALORES FINAIS                -----------------",
        "Deducao Base recalculada      :    4.381,16 EUR",
        "Quot. sind. consideradas      :      150,00 EUR",
        "Premios seguros considerados  :        0,00 EUR",
        "Indemnizacoes consideradas    :        0,00 EUR",
        "Val. Prof. Juizes consideradas:        0,00 EUR",
        Subtotal,
        "TOTAL DEDUCOES ESPECIFICAS    :    4.531,16 EUR",
        Dashes,
    };
    EXPECT_EQ(sink.lines(pages[0]), expected);
    EXPECT_EQ(sink.opened, 1);
    EXPECT_EQ(sink.closed, 1);
}

// With the 4000 deduction entered, the professional orders line is replaced by the explanation
// rather than printed as zero.
TEST(Trace, ProfessionalOrdersLeftOutAboveTheMaximum)
{
    RecordingSink sink;
    TracedRun(Present('A') + Entries{"AA/201_A=30000", "Ded_Esp_A/204_A=4000", "B2A/CatA=1", "B2A/16=500"}, sink);
    const QStringList lines = sink.lines(sink.pages()[0]);
    EXPECT_TRUE(lines.contains("Rend. considerado da Cat. B(2):      500,00 EUR"));
    EXPECT_TRUE(lines.contains("Nao foram consideradas Quot. Prof. (deducao acima do limite para tal)"));
    EXPECT_FALSE(lines.contains("Quot. prof. consideradas      :        0,00 EUR"));
}

// Three subjects give 85 lines: a page of 65, a form feed, the other 20, and a last form feed.
TEST(Trace, SixtyFiveLinesAPage)
{
    RecordingSink sink;
    TracedRun(Present('A') + Present('B') + Present('C') + Entries{"AA/201_A=10000", "AB/201_B=10000", "AC/201_C=10000"}, sink);
    const QList<QByteArray> pages = sink.pages();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(sink.lines(pages[0]).size(), 65);
    EXPECT_EQ(sink.lines(pages[1]).size(), 20);
    EXPECT_TRUE(pages[2].isEmpty());
    EXPECT_EQ(sink.lines(pages[1]).last(), Dashes);
    EXPECT_TRUE(sink.data.endsWith("\n\r\f"));
}

// Page sizes must follow (count − 1) / 65 full pages. Worked: 65 lines stay on one page, 66 gives
// 65 and 1, 130 gives 65 and 65, and 131 gives 65, 65 and 1.
TEST(Trace, PageBreakOnlyBeforeTheSixtySixthLine)
{
    for (int count : {64, 65, 66, 130, 131}) {
        RecordingSink sink;
        {
            // The inner block ends the printer before the checks, so its last form feed and close
            // are already written.
            TracePrinter printer(&sink);
            for (int i = 0; i < count; ++i)
                printer.line(QString::number(i));
        } // the printer finishes when released
        const QList<QByteArray> pages = sink.pages();
        const int fullPages = (count - 1) / 65;
        ASSERT_EQ(pages.size(), fullPages + 2) << count;
        for (int p = 0; p < fullPages; ++p)
            EXPECT_EQ(sink.lines(pages[p]).size(), 65) << count;
        EXPECT_EQ(sink.lines(pages[fullPages]).size(), count - 65 * fullPages) << count;
        EXPECT_EQ(sink.closed, 1);
    }
}

// A default environment with no document still prints the opening line, the page end, and closes
// the sink.
TEST(Trace, RunWithoutDocumentPrintsItsFirstLine)
{
    RecordingSink sink;
    CalculationEnvironment environment;
    environment.traceSink = &sink;
    TaxEngine engine(environment);
    engine.RunCalculation(true);
    EXPECT_EQ(sink.data, QByteArray("INICIO DE CALCULOS ...\n\r\f"));
    EXPECT_EQ(sink.closed, 1);
}

// An untraced run must leave the sink neither opened nor written.
TEST(Trace, UntracedRunOpensNothing)
{
    RecordingSink sink;
    IniFile doc = MakeDocument(Present('A') + Entries{"AA/201_A=10000"});
    CalculationEnvironment environment;
    environment.traceSink = &sink;
    TaxEngine engine(environment);
    engine.setDocument(&doc);
    engine.RunCalculation(false);
    EXPECT_EQ(sink.opened, 0);
    EXPECT_TRUE(sink.data.isEmpty());
}

// Tracing requested with no sink must not stop the calculation; the result is still checked.
TEST(Trace, WithoutSinkTheRunStillCompletes)
{
    IniFile doc = MakeDocument(Present('A') + Entries{"AA/201_A=10000"});
    TaxEngine engine(TestEnvironment());
    engine.setDocument(&doc);
    engine.RunCalculation(true);
    EXPECT_NEAR(engine.state().TaxableIncome, 7112.6, Tolerance);
}

// Dots group thousands, a comma marks decimals, and amounts round to cents: 0.125 becomes 0,13.
// The plain form drops grouping.
TEST(TraceAmountFormat, ThousandsAndDecimalComma)
{
    EXPECT_EQ(FormatTraceAmount(1234567.891), "1.234.567,89 EUR");
    EXPECT_EQ(FormatTraceAmount(-1234.5), "-1.234,50 EUR");
    EXPECT_EQ(FormatTraceAmount(999.99), "999,99 EUR");
    EXPECT_EQ(FormatTraceAmount(0), "0,00 EUR");
    EXPECT_EQ(FormatTraceAmount(0.125), "0,13 EUR");
    EXPECT_EQ(FormatTraceAmountPlain(1234567.5), "1234567,50 EUR");
}

// Amounts are right-aligned in 15 characters. A longer amount, here 20 characters, is printed
// whole rather than cut.
TEST(TraceAmountFormat, PaddedToFifteenNeverCut)
{
    RecordingSink sink;
    {
        TracePrinter printer(&sink);
        printer.amount("X: ", 5);
        printer.amount("Y: ", 1234567890.12);
    }
    EXPECT_EQ(sink.lines(sink.pages()[0]), (QStringList{"X:        5,00 EUR", "Y: 1.234.567.890,12 EUR"}));
}

} // namespace
