// The annex pages of Annexes G, G1, H and J: every key the annex stores prints in exactly one element, and the
// rules of their derived boxes (Annex H box 501, the Annex J boxes by nature, the Annex G1 sheets).

#include "CalcTestSupport.h"

#include "annex/AnnexGFields.h"
#include "annex/AnnexHFields.h"
#include "annex/AnnexJFields.h"
#include "document/DocumentNames.h"
#include "report/AnnexGHJPrinters.h"
#include "report/PrintPages.h"
#include "text/Helpers.h"

using namespace tav;
using namespace tav::report;
using namespace calctest;

namespace {

PageSource SourceOf(const IniFile &doc, PrintJob job = {})
{
    PageSource s = DocumentPageSource(doc, job);
    s.today = QDate(2002, 4, 9);
    return s;
}

// The keys a layout row names as its source.
QStringList SourceKeys(const LayoutRow &row)
{
    QStringList keys;
    for (const QString &k : row.source.split(QLatin1Char(',')))
        keys << k.trimmed();
    return keys;
}

struct StoredKey {
    QString key;
    EntryType type;
};

void AddQuadroKeys(std::vector<StoredKey> &keys, const Quadro &q)
{
    for (const QuadroRow &row : q.rows)
        if (row.kind == QuadroRow::Kind::Box && !row.key.isEmpty())
            keys.push_back({row.key, row.type});
    if (q.controlSum.defined())
        keys.push_back({q.controlSum.key, EntryType::Amount});
}

// A value of a key's type that prints something wherever it lands.
QString ValueFor(const StoredKey &k, const QString &annex)
{
    switch (k.type) {
    case EntryType::Amount:
    case EntryType::Float:
        return QStringLiteral("1234,56");
    case EntryType::Integer:
        return QStringLiteral("1999");
    case EntryType::Bool:
        return QStringLiteral("1");
    case EntryType::Date:
        return QString::number(DateToDayCount(QDate(2001, 4, 19)));
    case EntryType::Choice:
        return QStringLiteral("0");
    case EntryType::ChoiceText:
        return annex == QLatin1String("H") ? QStringLiteral("A-123456789") : QStringLiteral("05");
    case EntryType::Text:
        if (k.key.endsWith(QLatin1String("Cod")))
            return QStringLiteral("701");
        if (k.key.endsWith(QStringLiteral("País")))
            return QStringLiteral("PRT");
        return QStringLiteral("Texto");
    }
    return QString();
}

struct AnnexCase {
    QString annex;
    QString section;
    std::vector<int> codes;
    std::vector<StoredKey> keys;
};

std::vector<AnnexCase> AnnexCases()
{
    AnnexCase g{QStringLiteral("G"), section::AnnexG, {6, 7}, {}};
    for (const Quadro &q : {AnnexGRealEstateQuadro(), AnnexGReinvestmentQuadro(), AnnexGIntellectualQuadro(), AnnexGContractsQuadro(),
                            AnnexGSharesQuadro(), AnnexGDerivativesQuadro(), AnnexGOtherIncrementsQuadro(), AnnexGInvestorClubsQuadro()})
        AddQuadroKeys(g.keys, q);
    AnnexCase h{QStringLiteral("H"), section::AnnexH, {8, 9}, {}};
    for (const Quadro &q : {AnnexHExemptQuadro({}), AnnexHPartlyExemptQuadro({}), AnnexHSportsQuadro({}), AnnexHAbatementsQuadro(),
                            AnnexHTransitionQuadro(), AnnexHInvestmentCreditQuadro(), AnnexHSurchargesQuadro(), AnnexHWealthQuadro()})
        AddQuadroKeys(h.keys, q);
    // Quadro 7 is a page of its own: eighteen lines of code, holder and amount, and the control sum.
    for (int n = 1; n <= 18; ++n) {
        h.keys.push_back({QStringLiteral("%1Cod").arg(n), EntryType::Text});
        h.keys.push_back({QStringLiteral("%1Tit").arg(n), EntryType::ChoiceText});
        h.keys.push_back({QStringLiteral("%1Val").arg(n), EntryType::Amount});
    }
    h.keys.push_back({QStringLiteral("7_Total"), EntryType::Amount});
    h.keys.push_back({QStringLiteral("7A_TotalB"), EntryType::Amount});
    AnnexCase j{QStringLiteral("J"), AnnexJSection(QLatin1Char('B')), {14, 15}, {}};
    for (const FieldSpec &f : AnnexJFields(QLatin1Char('B')))
        j.keys.push_back({f.key, f.type});
    return {g, h, j};
}

TEST(AnnexPages, EveryStoredKeyPrintsInExactlyOneElement)
{
    for (const AnnexCase &c : AnnexCases()) {
        ASSERT_FALSE(c.keys.empty()) << c.annex.toStdString();
        for (const StoredKey &k : c.keys) {
            // Box 501 prints its first two holders with a value; its own table of cases checks that.
            if (k.key.startsWith(QLatin1String("501")) || k.key == QLatin1String("5_Total"))
                continue;
            SCOPED_TRACE((c.annex + QLatin1Char(' ') + k.key).toStdString());
            const IniFile doc =
                MakeDocument(Present('A') + Present('B')
                             + Entries{(c.section + QLatin1Char('/') + k.key + QLatin1Char('=') + ValueFor(k, c.annex)).toStdString()});
            int elements = 0;
            bool printed = false;
            for (int code : c.codes) {
                const PagePrinter *printer = FindPagePrinter(code);
                ASSERT_NE(printer, nullptr) << code;
                PrintJob job;
                job.subject = QLatin1Char('B');
                const FormPage page = RenderPages(*printer, SourceOf(doc, job)).at(0);
                const LayoutTable &table = code == 6    ? AnnexGFrontLayout()
                                           : code == 7  ? AnnexGBackLayout()
                                           : code == 8  ? AnnexHFrontLayout()
                                           : code == 9  ? AnnexHBackLayout()
                                           : code == 14 ? AnnexJFrontLayout()
                                                        : AnnexJBackLayout();
                for (const LayoutRow &row : table.rows()) {
                    if (!SourceKeys(row).contains(k.key))
                        continue;
                    ++elements;
                    const bool shows = !page.dataText(row.element).trimmed().isEmpty();
                    printed = printed || shows;
                    // A yes/no pair shows its value in one of its two marks; every other element shows it.
                    if (row.kind != ElementKind::Mark) {
                        EXPECT_TRUE(shows) << row.element.toStdString();
                    }
                }
            }
            EXPECT_TRUE(printed);
            // A date prints in its year, month and day boxes; a yes/no question of Annex G in its two marks.
            const int expected = k.type == EntryType::Date ? 3 : k.type == EntryType::Bool && c.annex == QLatin1String("G") ? 2 : 1;
            EXPECT_EQ(elements, expected);
        }
    }
}

TEST(AnnexPages, AnnexGDatesAndBoxesByTheirParts)
{
    const IniFile doc = MakeDocument(Present('A') + Entries{"Anexo-G/DR5=" + std::to_string(int(DateToDayCount(QDate(2001, 3, 7)))),
                                                            "Anexo-G/VR5=1234,5", "Anexo-G/17=0", "Anexo-G/RealData40=-3", "Anexo-G/Englob=1"});
    const FormPage front = AnnexGFrontLayout().layOut(SourceOf(doc));
    EXPECT_EQ(front.dataText(QStringLiteral("DRA5")), QStringLiteral("2001"));
    EXPECT_EQ(front.dataText(QStringLiteral("DRM5")), QStringLiteral("03"));
    EXPECT_EQ(front.dataText(QStringLiteral("DRD5")), QStringLiteral("07"));
    EXPECT_EQ(front.dataText(QStringLiteral("VR5")), QStringLiteral("  1234,50").remove(QLatin1Char(',')));
    // Quadro 5 fills zeros; quadro 4 leaves them blank.
    EXPECT_EQ(front.dataText(QStringLiteral("17")), QStringLiteral("     000"));
    EXPECT_EQ(front.dataText(QStringLiteral("VA5")).trimmed(), QString());
    PrintJob noZeros;
    noZeros.noZeros = true;
    EXPECT_EQ(AnnexGFrontLayout().layOut(SourceOf(doc, noZeros)).dataText(QStringLiteral("17")), QString());
    const FormPage back = AnnexGBackLayout().layOut(SourceOf(doc));
    EXPECT_EQ(back.dataText(QStringLiteral("DRA40")), QString()); // a date that is not positive
    EXPECT_EQ(back.dataText(QStringLiteral("S1")), QStringLiteral("X"));
    EXPECT_EQ(back.dataText(QStringLiteral("N2")), QString());
    EXPECT_EQ(back.dataText(QStringLiteral("N4")), QStringLiteral("X"));
}

TEST(AnnexPages, AnnexHBox501PrintsTheFirstTwoHoldersWithAValue)
{
    struct Case {
        const char *name;
        Entries entries;
        QString nif1, nif2;
        double sum;
    } cases[] = {
        {"holders 1 and 3, holder 2 at 0",
         {"Anexo-H/501Tit1=A-123456789", "Anexo-H/501Val1=100", "Anexo-H/501Tit2=B-222222222", "Anexo-H/501Val2=0",
          "Anexo-H/501Tit3=B-987654321", "Anexo-H/501Val3=50,5"},
         "123456789", "987654321", 150.5},
        {"only holder 5", {"Anexo-H/501Tit5=C-111111111", "Anexo-H/501Val5=7"}, "111111111", "", 7},
        {"three with a value: the first two", {"Anexo-H/501Val1=1", "Anexo-H/501Tit1=A-1", "Anexo-H/501Val2=2", "Anexo-H/501Tit2=123456789",
                                               "Anexo-H/501Val4=4"},
         "      A-1", "123456789", 3}, // a holder of nine characters or fewer is kept whole
        {"a negative value does not count", {"Anexo-H/501Val1=-5", "Anexo-H/501Tit1=A-123456789"}, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile doc = MakeDocument(Present('A') + c.entries);
        const FormPage page = AnnexHFrontLayout().layOut(SourceOf(doc));
        EXPECT_EQ(page.dataText(QStringLiteral("501NIF1")), c.nif1);
        EXPECT_EQ(page.dataText(QStringLiteral("501NIF2")), c.nif2);
        // The sum of the two, in amount groups without zero filling.
        for (int part = 1; part <= 3; ++part)
            EXPECT_EQ(page.dataBox(QStringLiteral("501Soma"), part)->text, AmountPart(part, false, false, c.sum)) << part;
    }
}

TEST(AnnexPages, AnnexJBoxesSumTheRowsOfTheirNature)
{
    struct Case {
        const char *name;
        Entries rows;
        int code;
        double value, tax;
    } cases[] = {
        {"no nature never counts", {"JA/20_Nat=-5", "JA/20_Valor=100", "JA/20_Imp=10"}, 3, 0, 0},
        {"a missing nature never counts", {"JA/20_Valor=100"}, 3, 0, 0},
        {"04 is stored as -4", {"JA/20_Nat=-4", "JA/20_Valor=100", "JA/20_Imp=10"}, 4, 100, 10},
        {"19 is stored as 11", {"JA/51_Nat=11", "JA/51_Valor=3,33"}, 19, 3.33, 0},
        {"two rows of one nature", {"JA/20_Nat=0", "JA/20_Valor=1,1", "JA/35_Nat=0", "JA/35_Valor=2,2", "JA/36_Nat=1", "JA/36_Valor=9"}, 8, 3.3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile doc = MakeDocument(Present('A') + c.rows);
        const ForeignIncomeBox box = ForeignIncomeOfCode(doc, QLatin1Char('A'), c.code);
        EXPECT_DOUBLE_EQ(box.value, c.value);
        EXPECT_DOUBLE_EQ(box.tax, c.tax);
        // Whatever the nature, no box of the front holds a row without one.
        double printed = 0;
        for (int code = 4; code <= 19; ++code)
            printed += ForeignIncomeOfCode(doc, QLatin1Char('A'), code).value;
        const double rowsWithNature = c.code >= 4 ? c.value : 0;
        EXPECT_GE(printed + 1e-9, rowsWithNature);
    }
    // The back shows the nature as its code, and nothing for a row without one.
    PrintJob job;
    job.subject = QLatin1Char('A');
    const IniFile doc = MakeDocument(Present('A') + Entries{"JA/20_Nat=-4", "JA/21_Nat=-5", "JA/22_Nat=11", "JA/22_País=PRT"});
    const FormPage back = AnnexJBackLayout().layOut(SourceOf(doc, job));
    EXPECT_EQ(back.dataText(QStringLiteral("20_Nat")), QStringLiteral("04"));
    EXPECT_EQ(back.dataText(QStringLiteral("21_Nat")), QString());
    EXPECT_EQ(back.dataText(QStringLiteral("22_Nat")), QStringLiteral("19"));
    EXPECT_EQ(back.dataText(QStringLiteral("22_País")), QStringLiteral("PRT"));
}

Entries ShareSales(int count)
{
    Entries e{"Accoes/Registos=" + std::to_string(count), "Accoes/Campos=5"};
    for (int r = 1; r <= count; ++r) {
        const std::string p = "Accoes/" + std::to_string(r) + ".";
        e.push_back(p + "IDBem=Acções " + std::to_string(r));
        e.push_back(p + "RealData=" + std::to_string(int(DateToDayCount(QDate(2001, 5, 2)))));
        e.push_back(p + "RealValor=" + std::to_string(r));
        e.push_back(p + "AqData=" + std::to_string(int(DateToDayCount(QDate(1999, 1, 4)))));
        e.push_back(p + "AqValor=1");
    }
    return e;
}

TEST(AnnexPages, AnnexG1PrintsThirtyOneSalesASheet)
{
    struct Case {
        int records;
        int sheets;
        int rowsOnLast;
    } cases[] = {{31, 1, 31}, {32, 2, 1}, {62, 2, 31}, {0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        const IniFile doc = MakeDocument(Present('A') + ShareSales(c.records));
        const std::vector<FormPage> sheets = RenderPages(*FindPagePrinter(18), SourceOf(doc));
        ASSERT_EQ(int(sheets.size()), c.sheets);
        double sum = 0;
        for (int s = 0; s < c.sheets; ++s) {
            const FormPage &sheet = sheets[size_t(s)];
            EXPECT_EQ(sheet.dataText(QStringLiteral("Folha")), QStringLiteral("0%1").arg(s + 1));
            EXPECT_EQ(sheet.dataText(QStringLiteral("NFC_A")), QStringLiteral("100000000"));
            const int rows = s + 1 == c.sheets ? c.rowsOnLast : G1RowsPerSheet;
            for (int line = 1; line <= G1RowsPerSheet; ++line) {
                const int record = s * G1RowsPerSheet + line;
                EXPECT_EQ(sheet.dataText(QStringLiteral("IDBem%1").arg(line)),
                          line <= rows ? QStringLiteral("Acções %1").arg(record) : QString())
                    << line;
                if (line <= rows)
                    sum += record;
            }
            EXPECT_EQ(sheet.dataText(QStringLiteral("RealDataA1")), QStringLiteral("2001"));
            EXPECT_EQ(sheet.dataText(QStringLiteral("AqDataM1")), QStringLiteral("01"));
            // The running sum of the realisation values through the sheet's last row.
            EXPECT_EQ(sheet.dataText(QStringLiteral("SomaRealValor")), G1AmountText(sum));
        }
    }
    EXPECT_EQ(G1AmountText(1234.5), QStringLiteral("  1  234  50"));
    EXPECT_EQ(G1AmountText(1234567), QStringLiteral("1234  567  00")); // a million keeps all its digits
}

TEST(AnnexPages, AnnexG1FormTextsShowOnlyOnPlainPaperAndInThePreview)
{
    const IniFile doc = MakeDocument(Present('A') + ShareSales(1));
    const FormPage sheet = RenderPages(*FindPagePrinter(18), SourceOf(doc)).at(0);
    EXPECT_EQ(sheet.title, QStringLiteral("Ver Anexo: Anexo G1"));
    auto hasForm = [&](FormMode mode) {
        FormPaintOptions o;
        o.mode = mode;
        for (const FormText &t : Resolve(sheet, o).texts)
            if (t.layer == FormLayer::Form)
                return true;
        return false;
    };
    EXPECT_FALSE(hasForm(FormMode::OfficialForm));
    EXPECT_TRUE(hasForm(FormMode::PlainPaper));
    EXPECT_TRUE(hasForm(FormMode::Preview));
}

TEST(AnnexPages, ABrokenShareListFailsItsPageWithTheReason)
{
    struct Case {
        const char *name;
        Entries entries;
    } cases[] = {
        {"a record counted but missing", ShareSales(2) + Entries{"Accoes/Registos=3"}},
        {"a value that is not a number", Entries{"Accoes/Registos=1", "Accoes/Campos=5", "Accoes/1.RealData=37000", "Accoes/1.RealValor=abc",
                                                 "Accoes/1.AqData=36000", "Accoes/1.AqValor=1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile doc = MakeDocument(Present('A') + c.entries);
        EXPECT_THROW(RenderPages(*FindPagePrinter(18), SourceOf(doc)), PageRenderError);
    }
}

} // namespace
