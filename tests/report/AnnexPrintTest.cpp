// The annex pages B, C, D, E and F: the Annex B front rules, every stored key landing in its element, the Annex E
// options, the Annex F rows and the back's continuation list, and the pages' geometry.

#include "CalcTestSupport.h"
#include "PdfText.h"
#include "TestSupport.h"

#include "report/AnnexBCDEFPrinters.h"
#include "report/AnnexPageHeader.h"
#include "report/PrintPages.h"
#include "document/MemTable.h"
#include "store/Table.h"
#include "store/TableDefs.h"

#include <QTemporaryDir>
#include <set>

using namespace tav;
using namespace tav::report;
using namespace calctest;

namespace {

PageSource SourceFor(int code, const IniFile &doc, PrintJob job, const MemTable *properties)
{
    PageSource s = DocumentPageSource(doc, HonouredJob(code, job));
    s.today = QDate(2002, 4, 9);
    s.properties = properties;
    return s;
}

PrintJob Subject(char letter, int subcategory)
{
    PrintJob job;
    job.subject = QLatin1Char(letter);
    job.subcategory = subcategory;
    return job;
}

FormPage Render(int code, const IniFile &doc, PrintJob job = {}, const MemTable *properties = nullptr)
{
    const PagePrinter *printer = FindPagePrinter(code);
    EXPECT_NE(printer, nullptr) << code;
    return printer->render(SourceFor(code, doc, job, properties));
}

// What an element shows: an amount as its groups apart ("1 234 50", "( 50 00)"), any other element as its text.
QString Shown(const FormPage &page, const QString &element)
{
    const auto boxes = page.dataOf(element);
    const bool amount = boxes.size() == 3 && boxes[0]->align == Align::Right && boxes[2]->align == Align::Left;
    if (!amount)
        return page.dataText(element);
    QStringList groups;
    for (const FormText *box : boxes)
        if (!box->text.trimmed().isEmpty())
            groups << box->text.trimmed();
    return groups.join(QLatin1Char(' '));
}

std::vector<FormPage> Sheets(const MemTable &properties, PrintJob job = {})
{
    const IniFile doc = MakeDocument({});
    return FindPagePrinter(5)->renderSheets(SourceFor(5, doc, job, &properties));
}

MemTable Properties(int count, double rent = 100)
{
    MemTable t = MakeMemAnxF();
    for (int i = 0; i < count; ++i)
        t.appendRow({QStringLiteral("1106"), QStringLiteral("Santa Maria Maior"), QString::number(i + 1), QStringLiteral("A"),
                     QStringLiteral("U"), 50, rent, QStringLiteral("A")});
    return t;
}

// --- Annex B front -----------------------------------------------------------------------------------------

TEST(AnnexBFront, RulesOnSmallDocuments)
{
    const Entries b = Present('A') + Present('B');
    struct Case {
        const char *what;
        Entries entries;
        PrintJob job;
        QString element;
        QString expected;
    } cases[] = {
        {"agricultural regime", {}, Subject('A', 1), "Regime1", "X"},
        {"not professional", {}, Subject('A', 1), "Regime2", ""},
        {"professional regime", {}, Subject('A', 2), "Regime2", "X"},
        {"isolated act", {"B2A/ActoIsol=1"}, Subject('A', 2), "ActoIsol", "X"},
        {"year", {}, Subject('A', 1), header::Year, "2001"},
        {"NIF of B with its name", b, Subject('A', 1), header::NifB, "100000001"},
        {"holder's NIF is the subject's", b, Subject('B', 1), "B07", "100000001"},
        {"inheritance empties the holder's NIF", b + Entries{"B1B/HerIndiv=1"}, Subject('B', 1), "B07", ""},
        {"inheritance marks yes", {"B1A/HerIndiv=1"}, Subject('A', 1), "HerIndiv1", "X"},
        {"inheritance: no stays empty", {"B1A/HerIndiv=1"}, Subject('A', 1), "HerIndiv2", ""},
        {"no inheritance marks no", {}, Subject('A', 1), "HerIndiv2", "X"},
        {"NIPC padded", {"B1A/NIPC=5001"}, Subject('A', 1), "B08", "     5001"},
        {"activity code padded to 4", {"B1A/CodLstAnx=15"}, Subject('A', 1), "B09", "  15"},
        {"CAE padded to 5", {"B1A/CAE=1234"}, Subject('A', 1), "B10", " 1234"},
        {"turnover with two decimals", {"B1A/VolNeg=33,333"}, Subject('A', 1), "B11", "33,33"},
        {"turnover without decimals", {"B1A/VolNeg=100"}, Subject('A', 1), "B11", "100"},
        {"turnover one decimal", {"B1A/VolNeg=12,5"}, Subject('A', 1), "B11", "12,5"},
        {"receipts from the subcategory's section", {"B2C/12=1234,5", "B1C/12=9"}, Subject('C', 2), "B12", "1 234 50"},
        {"net income 30 is 26 minus 29", {"B1A/26=2000", "B1A/29=800", "B1A/30=5"}, Subject('A', 1), "B30", "1 200 00"},
        {"negative 30 in parentheses", {"B1A/26=100", "B1A/29=150"}, Subject('A', 1), "B30", "( 50 00)"},
        {"zero prints nothing without zero filling", {"B1A/12=0"}, Subject('A', 1), "B12", ""},
        {"single entity: yes", {"B1A/Rend=1"}, Subject('A', 1), "Rend1", "X"},
        {"single entity: no", {}, Subject('A', 1), "Rend2", "X"},
        {"category A option: yes", {"B1A/CatA=1"}, Subject('A', 1), "CatA3", "X"},
        {"category A option: no", {}, Subject('A', 1), "CatA4", "X"},
        {"category A option: yes stays empty", {}, Subject('A', 1), "CatA3", ""},
        {"succession author's NIF", {"B1A/31=123456789"}, Subject('A', 1), "B31", "123456789"},
        {"succession author's name", {"B1A/Nome=Joaquim Reis"}, Subject('A', 1), "BNome", "Joaquim Reis"},
        {"year of losses padded", {"B1A/33=99"}, Subject('A', 1), "B33", "  99"},
        {"losses by regime", {"B1A/46=10,5"}, Subject('A', 1), "B46", "10 50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shown(Render(12, MakeDocument(c.entries), c.job), c.element), c.expected);
    }
}

TEST(AnnexBFront, NegativeNetIncomeAndZerosByGroup)
{
    const IniFile doc = MakeDocument({"B1A/26=100", "B1A/29=150"});
    const FormPage page = Render(12, doc, Subject('A', 1));
    // An opening parenthesis alone in the thousands, 50 in the units, 00 and the closing one in the cents.
    EXPECT_EQ(page.dataBox(QStringLiteral("B30"), 1)->text.trimmed(), QStringLiteral("("));
    EXPECT_EQ(page.dataBox(QStringLiteral("B30"), 2)->text.trimmed(), QStringLiteral("50"));
    EXPECT_EQ(page.dataBox(QStringLiteral("B30"), 3)->text, QStringLiteral("00)"));
    // Zero filling off: a zero amount stays blank with no zeros off, and so does every other zero group.
    for (const QString &element : {QStringLiteral("B12"), QStringLiteral("B27"), QStringLiteral("B37")})
        EXPECT_EQ(Shown(page, element), QString()) << element.toStdString();
    // The back fills zeros unless no zeros is asked.
    EXPECT_EQ(Shown(Render(13, doc, Subject('A', 1)), QStringLiteral("B52")), QStringLiteral("0 00"));
    PrintJob noZeros = Subject('A', 1);
    noZeros.noZeros = true;
    EXPECT_EQ(Render(13, doc, noZeros).dataText(QStringLiteral("B52")), QString());
}

// --- Every stored key lands in its element -------------------------------------------------------------------

struct KeyCase {
    int code;
    std::string entry;               // "Section/Key=value" of a key the annex stores
    std::set<QString> elements;      // the elements of the page whose text it changes
};

std::vector<KeyCase> AmountCases(int code, const std::string &section, const QString &prefix, int from, int to,
                                 const std::set<int> &except = {})
{
    std::vector<KeyCase> cases;
    for (int field = from; field <= to; ++field)
        if (!except.count(field))
            cases.push_back({code, section + "/" + std::to_string(field) + "=123,45", {prefix + QString::number(field)}});
    return cases;
}

std::vector<KeyCase> KeyCases()
{
    std::vector<KeyCase> c;
    auto add = [&c](std::vector<KeyCase> more) { c.insert(c.end(), more.begin(), more.end()); };
    // Annex B front and back, subject B, subcategory 2.
    add({{12, "B2B/ActoIsol=1", {"ActoIsol"}},
         {12, "B2B/NIPC=500100200", {"B08"}},
         {12, "B2B/VolNeg=45", {"B11"}},
         {12, "B2B/CodLstAnx=1320", {"B09"}},
         {12, "B2B/CAE=52110", {"B10"}},
         {12, "B2B/Rend=1", {"Rend1", "Rend2"}},
         {12, "B2B/CatA=1", {"CatA3", "CatA4"}},
         {12, "B2B/HerIndiv=1", {"HerIndiv1", "HerIndiv2", "B07"}},
         {12, "B2B/31=123456789", {"B31"}},
         {12, "B2B/Nome=Joaquim Reis", {"BNome"}}});
    add(AmountCases(12, "B2B", "B", 12, 25));
    add({{12, "B2B/26=123,45", {"B26", "B30"}}, {12, "B2B/27=123,45", {"B27"}}, {12, "B2B/28=123,45", {"B28"}},
         {12, "B2B/29=123,45", {"B29", "B30"}}});
    for (int year = 32; year <= 36; ++year)
        c.push_back({12, "B2B/" + std::to_string(year) + "=1999", {QStringLiteral("B%1").arg(year)}});
    add(AmountCases(12, "B2B", "B", 37, 51));
    add(AmountCases(13, "B2B", "B", 52, 70));
    c.push_back({13, "B2B/DataCessaAct=37000", {"B71", "B72", "B73"}});
    // Annex C front and back.
    add({{16, "B2B-Org/NIPC=500100200", {"C07"}},
         {16, "B2B-Org/VolNeg=45", {"C10"}},
         {16, "B2B-Org/CIRS=1320", {"C08"}},
         {16, "B2B-Org/CAE=52110", {"C09"}},
         {16, "B2B-Org/Heranca Indivisa=1", {"HerInd1", "HerInd2", "C06"}},
         {16, "B2B-Org/127Desc=Outros acréscimos", {"C127Desc"}},
         {16, "B2B-Org/143Desc=Outras deduções", {"C143Desc"}}});
    add(AmountCases(16, "B2B-Org", "C", 101, 146));
    add(AmountCases(17, "B2B-Org", "C", 201, 258, {223, 224, 225, 226, 227, 228, 253, 254, 255, 256, 257}));
    c.push_back({17, "B2B-Org/223=123456789", {"C223"}});
    for (int year = 224; year <= 228; ++year)
        c.push_back({17, "B2B-Org/" + std::to_string(year) + "=1999", {QStringLiteral("C%1").arg(year)}});
    for (const char *year : {"N3", "N2", "N1", "N0"})
        c.push_back({17, std::string("B2B-Org/") + year + "=1998", {QStringLiteral("C") + QLatin1String(year)}});
    for (const char *key : {"N3_1", "N3_2", "N3_3", "N2_1", "N2_2", "N1_1", "N1_2", "N0_1", "N0_2", "N0_3"})
        c.push_back({17, std::string("B2B-Org/") + key + "=123,45", {QStringLiteral("C") + QLatin1String(key)}});
    add({{17, "B2B-Org/Cessacao Actividade=0", {"C1", "C2", "C3"}},
         {17, "B2B-Org/Data Cessacao=37001", {"C3"}},
         {17, "B2B-Org/NFC TOC=123456789", {"CTOC"}}});
    // Annex D.
    c.push_back({19, "D2B/LocEstab=Rua do Comércio, Braga", {"DLocEstab"}});
    add(AmountCases(19, "D2B", "D", 8, 45, {24, 25, 26, 27, 28, 29}));
    c.push_back({19, "D2B/24=123456789", {"D24"}});
    for (int year = 25; year <= 29; ++year)
        c.push_back({19, "D2B/" + std::to_string(year) + "=1999", {QStringLiteral("D%1").arg(year)}});
    // Annex E (the options show with income from shares, so the baseline holds some in box 31).
    add(AmountCases(3, "Capitais", "E", 5, 30));
    add({{3, "Capitais/31=123,45", {"E31"}}});
    add(AmountCases(3, "Capitais", "E", 32, 33));
    add(AmountCases(3, "Capitais", "E", 38, 40));
    for (int k = 1; k <= 4; ++k)
        c.push_back({3, "Capitais/Q5Suj" + std::to_string(k) + "=2", {QStringLiteral("Q5Suj%1").arg(k)}});
    add({{3, "Capitais/Engloba=1", {"E34", "E35"}}, {3, "Capitais/Docs=1", {"E36", "E37"}}});
    // Annex F front.
    add(AmountCases(4, "Prediais", "F", 6, 13));
    return c;
}

// What each page's document holds before the key is written: the subjects, and what makes a key show.
Entries Baseline(int code)
{
    const Entries subjects = Present('A') + Present('B') + Present('C');
    switch (code) {
    case 3:
        return subjects + Entries{"Capitais/31=1"};
    case 17:
        return subjects + Entries{"B2B-Org/Cessacao Actividade=1", "B2B-Org/Data Cessacao=37000"};
    default:
        return subjects;
    }
}

// Keys the annexes store that no box of the printed form takes, and why.
const std::set<std::string> NotOnTheForm = {
    "RendAcess",     // Annex B: an entry rule (accessory income), no box of the form
    "Profissao",     // Annex B: the description of the activity code, which prints in box 09
    "Prejuizos",     // Annexes B, C, D, F: losses of earlier years for the calculation, no box of the form
    "PSTNI",         // Annex C: its 25 % prints as box 216
    "TotalRusticos", // Annex F: the entry form's footer totals; box 05 is the sum of the printed rents
    "TotalUrbanos", "TotalCessao", "RendaTotal",
};

TEST(AnnexKeys, EveryStoredKeyLandsInItsElementsOnly)
{
    for (const KeyCase &c : KeyCases()) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.entry);
        const PrintJob job = Subject('B', 2);
        const FormPage before = Render(c.code, MakeDocument(Baseline(c.code)), job);
        const FormPage after = Render(c.code, MakeDocument(Baseline(c.code) + Entries{c.entry}), job);
        std::set<QString> changed;
        for (const FormText &t : after.texts)
            if (t.layer == FormLayer::Data && after.dataText(t.element) != before.dataText(t.element))
                changed.insert(t.element);
        EXPECT_EQ(changed, c.elements);
    }
}

TEST(AnnexKeys, NoStoredKeyIsLeftUnprinted)
{
    // Every key of the annexes' sections, as the entry forms write them, is either printed or named above.
    const std::map<int, QStringList> stored = {
        {12, {"ActoIsol", "RendAcess", "NIPC", "VolNeg", "CodLstAnx", "Profissao", "CAE", "Rend", "CatA", "HerIndiv", "Prejuizos", "Nome"}},
        {13, {"DataCessaAct"}},
        {16, {"NIPC", "VolNeg", "CIRS", "CAE", "Heranca Indivisa", "PSTNI", "Prejuizos", "127Desc", "143Desc"}},
        {17, {"Cessacao Actividade", "Data Cessacao", "NFC TOC", "N3", "N2", "N1", "N0", "N3_1", "N3_2", "N3_3", "N2_1", "N2_2", "N1_1",
              "N1_2", "N0_1", "N0_2", "N0_3"}},
        {19, {"LocEstab", "Prejuizos"}},
        {3, {"Q5Suj1", "Q5Suj2", "Q5Suj3", "Q5Suj4", "Engloba", "Docs"}},
        {4, {"Prejuizos", "TotalRusticos", "TotalUrbanos", "TotalCessao", "RendaTotal"}}};
    const std::map<int, std::pair<int, int>> numbered = {{12, {12, 51}}, {13, {52, 70}}, {16, {101, 146}}, {17, {201, 258}},
                                                         {19, {8, 45}},  {3, {5, 40}},   {4, {6, 13}}};
    std::map<int, std::set<QString>> printed;
    for (const KeyCase &c : KeyCases()) {
        const QString entry = QString::fromStdString(c.entry);
        printed[c.code].insert(entry.mid(entry.indexOf('/') + 1, entry.indexOf('=') - entry.indexOf('/') - 1));
    }
    for (const auto &[code, keys] : stored) {
        QStringList all = keys;
        for (int n = numbered.at(code).first; n <= numbered.at(code).second; ++n)
            all << QString::number(n);
        for (const QString &key : all) {
            SCOPED_TRACE(std::to_string(code) + " " + key.toStdString());
            if (code == 3 && key.toInt() >= 34 && key.toInt() <= 37)
                continue; // marks of the options, not keys
            if (code == 12 && key == QLatin1String("30"))
                continue; // printed from 26 and 29
            if (code == 17 && key.toInt() >= 253 && key.toInt() <= 257)
                continue; // boxes of the reinvestment quadro, kept under N3_1 … N0_2
            EXPECT_TRUE(printed[code].count(key) || NotOnTheForm.count(key.toStdString())) << "unprinted";
        }
    }
}

TEST(AnnexKeys, PerSubjectPagesReadTheirSubjectAndSubcategory)
{
    struct Case {
        int code;
        PrintJob job;
        Entries entries;
        QString element;
        QString expected;
    } cases[] = {
        {13, Subject('D', 1), {"B1D/52=7", "B2D/52=9", "B1A/52=8"}, "B52", "7 00"},
        {16, Subject('E', 2), {"B2E-Org/101=3", "B2E/101=4"}, "C101", "3 00"},
        {17, Subject('A', 1), {"B1A-Org/244=6"}, "C244", "6 00"},
        {19, Subject('C', 2), {"D2C/8=5", "D1C/8=1"}, "D8", "5 00"},
        {19, Subject('C', 2), Present('C'), "DNIF", "100000002"},
        {19, Subject('C', 2), Present('C'), "DNome", "Sujeito C"},
        {19, Subject('A', 1), Present('A'), "DNome", "Sujeito A"},
        {19, Subject('A', 2), {}, "D2", "X"},
        {16, Subject('A', 2), {}, "C2", "X"},
        {16, Subject('B', 1), Present('B'), "C06", "100000001"},
        {17, Subject('A', 1), {"B1A-Org/Cessacao Actividade=1", "B1A-Org/Data Cessacao=37000"}, "C3", "20010419"},
        {17, Subject('A', 1), {"B1A-Org/Data Cessacao=37000"}, "C3", ""},
        {17, Subject('A', 1), {}, "C2", "X"},
        {13, Subject('A', 1), {"B1A/DataCessaAct=37000"}, "B71", "X"},
        {13, Subject('A', 1), {}, "B72", "X"},
        {13, Subject('A', 1), {"B1A/DataCessaAct=37000"}, "B73", "20010419"},
        // A job without a subject prints subject A's first subcategory.
        {12, PrintJob{}, {"B1A/12=2"}, "B12", "2 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.element.toStdString());
        EXPECT_EQ(Shown(Render(c.code, MakeDocument(c.entries), c.job), c.element), c.expected);
    }
    // The tax office rule of annexes D, E and F.
    const IniFile office = MakeDocument({"Agregado/ConcRepFin=Braga"});
    for (int code : {3, 4, 19})
        EXPECT_EQ(Render(code, office, Subject('A', 1)).dataText(header::TaxOffice), QStringLiteral("Braga")) << code;
}

// --- Annex E options -----------------------------------------------------------------------------------------

TEST(AnnexE, OptionsPrintOnlyWithIncomeFromShares)
{
    struct Case {
        const char *what;
        Entries entries;
        QString marks; // E34 E35 E36 E37, "X" or "-"
    } cases[] = {
        {"no income from shares", {"Capitais/Engloba=1", "Capitais/Docs=1"}, "----"},
        {"zero amounts", {"Capitais/30=0", "Capitais/33=0,004", "Capitais/Engloba=1"}, "----"},
        {"both yes", {"Capitais/32=10", "Capitais/Engloba=1", "Capitais/Docs=1"}, "X-X-"},
        {"both no", {"Capitais/30=10"}, "-X-X"},
        {"income that cancels out", {"Capitais/30=10", "Capitais/31=-10", "Capitais/Engloba=1"}, "----"},
        {"documents without the option", {"Capitais/33=0,01", "Capitais/Docs=1"}, "-XX-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FormPage page = Render(3, MakeDocument(c.entries));
        QString marks;
        for (int box = 34; box <= 37; ++box)
            marks += page.dataText(QStringLiteral("E%1").arg(box)) == QLatin1String("X") ? QLatin1Char('X') : QLatin1Char('-');
        EXPECT_EQ(marks, c.marks);
    }
}

TEST(AnnexE, HoldersAndZeros)
{
    const IniFile doc = MakeDocument(Present('A') + Present('D') + Entries{"Capitais/Q5Suj1=3", "Capitais/Q5Suj2=5", "Capitais/Q5Suj3=-1"});
    const FormPage page = Render(3, doc);
    EXPECT_EQ(page.dataText(QStringLiteral("Q5Suj1")), QStringLiteral("100000003"));
    EXPECT_EQ(page.dataText(QStringLiteral("Q5Suj2")), QString());
    EXPECT_EQ(page.dataText(QStringLiteral("Q5Suj3")), QString());
    EXPECT_EQ(page.dataText(QStringLiteral("Q5Suj4")), QString()); // missing: none
    // Zeros print 0 and 00 unless no zeros is asked.
    EXPECT_EQ(Shown(page, QStringLiteral("E5")), QStringLiteral("0 00"));
    PrintJob noZeros;
    noZeros.noZeros = true;
    EXPECT_EQ(Render(3, doc, noZeros).dataText(QStringLiteral("E5")), QString());
    EXPECT_EQ(page.dataText(header::Date), QStringLiteral("20020409"));
}

// --- Annex F -------------------------------------------------------------------------------------------------

TEST(AnnexFFront, RowsFieldFiveAndTheQuadros)
{
    MemTable rows = Properties(18);
    rows.rows[0] = {"1106", "Sé", "123", "B", "U", 50, 1234.565, "A"};
    rows.rows[1] = {"0302", "Lapa", "77", "", "R", 0, 0.0, "B"};
    const IniFile doc = MakeDocument({"Prediais/6=10", "Prediais/13=0"});
    const FormPage page = Render(4, doc, {}, &rows);
    struct Case {
        QString element;
        QString expected;
    } cases[] = {
        {"RepFin1", "1106"}, {"Freguesia1", "Sé"}, {"Artigo1", "123"}, {"Fraccao1", "B"}, {"Contit1", "50"},
        {"Renda1", "1 234 57"}, // rounded half away from zero, no zero filling
        {"Contit2", ""},          // a share of 0 prints blank
        {"Renda2", ""},           // a rent of 0 prints blank whatever no zeros says
        {"Renda17", "100 00"},
        {"RepFin17", "1106"},
        // Field 5: the listed rows only (1234.57 + 0 + 15 × 100), each rounded to cents.
        {"F5", "2 734 57"},
        {"F6", "10 00"},
        {"F13", "0 00"}, // zero filling on for the quadros
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shown(page, c.element), c.expected) << c.element.toStdString();
    // Row 18 is the back's.
    EXPECT_TRUE(page.dataOf(QStringLiteral("RepFin18")).empty());
    // Without rows every row stays empty and field 5 is blank.
    const FormPage empty = Render(4, doc, {}, nullptr);
    EXPECT_EQ(empty.dataText(QStringLiteral("RepFin1")), QString());
    EXPECT_EQ(empty.dataText(QStringLiteral("F5")), QString());
}

TEST(AnnexFBack, ContinuationListPagesCarryAndRunningTotals)
{
    struct Case {
        int rows;
        int pages;
        QString firstHeader;  // the carried amount
        QString lastFooter;   // the running total of the last page
        int rowsOnLastPage;
    } cases[] = {
        {17, 0, "", "", 0},
        {18, 1, "1 700 00", "1 800 00", 1},
        {59, 1, "1 700 00", "5 900 00", 42},
        {60, 2, "1 700 00", "6 000 00", 1},
        {77, 2, "1 700 00", "7 700 00", 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        const std::vector<FormPage> pages = Sheets(Properties(c.rows));
        ASSERT_EQ(int(pages.size()), c.pages);
        if (pages.empty())
            continue;
        EXPECT_EQ(pages.front().dataText(QStringLiteral("Transporte")).simplified(), c.firstHeader.simplified());
        EXPECT_EQ(pages.back().dataText(QStringLiteral("ATransportar")).simplified(), c.lastFooter.simplified());
        EXPECT_EQ(pages.front().title, QStringLiteral("Visualizar Impressão do Anexo F - Verso"));
        int listed = 0;
        for (const FormText &t : pages.back().texts)
            if (t.element.startsWith(QLatin1String("Artigo")) && !t.text.isEmpty())
                ++listed;
        EXPECT_EQ(listed, c.rowsOnLastPage);
    }
}

TEST(AnnexFBack, SixtyContinuationRowsMakeTwoPagesTheSecondUnderTheFirstsTotal)
{
    // 17 front rows and 60 continuation rows: 42 on the first page, 18 on the second.
    MemTable rows = Properties(77);
    for (int i = 0; i < 77; ++i)
        rows.rows[i][6] = double(i + 1); // rents 1, 2, 3 …
    const std::vector<FormPage> pages = Sheets(rows);
    ASSERT_EQ(pages.size(), 2u);
    // Carried: 1 + … + 17 = 153; after row 59: 1 + … + 59 = 1770; after row 77: 3003.
    EXPECT_EQ(pages[0].dataText(QStringLiteral("Transporte")), JoinedAmount(153));
    EXPECT_EQ(pages[0].dataText(QStringLiteral("ATransportar")), JoinedAmount(1770));
    EXPECT_EQ(pages[1].dataText(QStringLiteral("Transporte")), JoinedAmount(1770));
    EXPECT_EQ(pages[1].dataText(QStringLiteral("ATransportar")), JoinedAmount(3003));
    EXPECT_EQ(pages[0].dataText(QStringLiteral("Artigo18")), QStringLiteral("18"));
    EXPECT_EQ(pages[0].dataText(QStringLiteral("Artigo59")), QStringLiteral("59"));
    EXPECT_EQ(pages[1].dataText(QStringLiteral("Artigo60")), QStringLiteral("60"));
    EXPECT_EQ(pages[1].dataText(QStringLiteral("Artigo77")), QStringLiteral("77"));
    EXPECT_EQ(pages[1].dataText(QStringLiteral("Artigo78")), QString());
    // The list keeps its own margins: left 12 mm, top 18 mm; rows 5.5 mm apart.
    EXPECT_EQ(pages[0].layoutMargin, QPointF(12, 18));
    EXPECT_DOUBLE_EQ(pages[0].dataBox(QStringLiteral("Artigo19"), 0)->rect.top() - pages[0].dataBox(QStringLiteral("Artigo18"), 0)->rect.top(),
                     5.5);
    EXPECT_DOUBLE_EQ(pages[0].dataBox(QStringLiteral("Transporte"), 0)->rect.top(), 17.0);
}

TEST(AnnexFBack, JoinedAmountsAndShares)
{
    struct Case {
        double value;
        QString joined;
    } cases[] = {
        {1234.5, "  1  234  50"}, {0, "            "}, {0.5, "       0  50"}, {12, "      12  00"}, {2500000, "2500  000  00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JoinedAmount(c.value), c.joined) << c.value;
    MemTable rows = Properties(18);
    rows.rows[17][5] = 0;
    EXPECT_EQ(Sheets(rows).front().dataText(QStringLiteral("Contit18")), QStringLiteral("0")); // "##0.##" keeps the 0
}

TEST(AnnexNumbers, UpToTwoDecimalsWithACommaAndNoThousands)
{
    struct Case {
        double value;
        QString text;
    } cases[] = {{0, "0"}, {100, "100"}, {12.5, "12,5"}, {33.333, "33,33"}, {0.005, "0,01"}, {1234.5, "1234,5"}, {99.999, "100"}};
    for (const Case &c : cases)
        EXPECT_EQ(UpToTwoDecimals(c.value), c.text) << c.value;
    EXPECT_EQ(DateDigits(0), QString());
    EXPECT_EQ(DateDigits(37000), QStringLiteral("20010419"));
}

// --- Geometry --------------------------------------------------------------------------------------------------

TEST(AnnexPages, DataBoxesStayOnThePageAndApart)
{
    const IniFile doc = MakeDocument({});
    const MemTable rows = Properties(60);
    std::vector<FormPage> pages;
    for (int code : {3, 4, 12, 13, 16, 17, 19})
        pages.push_back(Render(code, doc, Subject('A', 1), &rows));
    const std::vector<FormPage> back = Sheets(rows);
    pages.insert(pages.end(), back.begin(), back.end());
    for (const FormPage &page : pages) {
        SCOPED_TRACE(page.title.toStdString());
        std::vector<const FormText *> data;
        for (const FormText &t : page.texts)
            if (t.layer == FormLayer::Data)
                data.push_back(&t);
        for (const FormText *t : data) {
            // On an A4 sheet from the layout's origin.
            EXPECT_GE(t->rect.left() + page.layoutMargin.x(), 0.0) << t->element.toStdString();
            EXPECT_LE(t->rect.right() + page.layoutMargin.x(), 205.0) << t->element.toStdString();
            EXPECT_LE(t->rect.bottom() + page.layoutMargin.y(), 292.0) << t->element.toStdString();
        }
        for (size_t i = 0; i < data.size(); ++i)
            for (size_t j = i + 1; j < data.size(); ++j) {
                const QRectF a = data[i]->rect.adjusted(0.05, 0.05, -0.05, -0.05);
                EXPECT_FALSE(a.intersects(data[j]->rect.adjusted(0.05, 0.05, -0.05, -0.05)))
                    << data[i]->element.toStdString() << " " << data[i]->box << " / " << data[j]->element.toStdString() << " "
                    << data[j]->box;
            }
    }
}

// --- tavessa-cli print ------------------------------------------------------------------------------------------

// A household with Annexes B, C, D, E and F for subject A and B, and its property table of rows rows.
void WriteAnnexHousehold(const QString &dir, int rows)
{
    const Entries household = Present('A') + Present('B') + Entries{
        "Agregado/Versao=2001", "Agregado/SubVersao=2", "Agregado/ConcRepFin=Lisboa", "Agregado/BFiscRepFin=3",
        "Agregado/CodRepFin=3107", "Agregado/Nome_SujA=Maria Tavares", "B1A/Dados1=1", "B1A/NIPC=501234567", "B1A/CodLstAnx=1320",
        "B1A/CAE=01110", "B1A/VolNeg=37,5", "B1A/12=15000", "B1A/13=3000", "B1A/26=100", "B1A/29=150", "B1A/Rend=1", "B1A/31=123456789",
        "B1A/Nome=Joaquim Reis", "B1A/32=1998", "B1A/37=1250,4", "B1A/52=300", "B1A/DataCessaAct=37000", "B2B-Org/Dados1=1",
        "B2B-Org/101=25000", "B2B-Org/127Desc=Outros acréscimos", "B2B-Org/127=10", "B2B-Org/NFC TOC=198765432",
        "B2B-Org/201=4000", "B2B-Org/N3=1998", "B2B-Org/N3_1=500", "D1A/Dados0=1", "D1A/LocEstab=Rua do Comércio, 12 - Braga",
        "D1A/8=1200", "D1A/24=100200300", "D1A/25=1999", "D1A/30=75", "Capitais/Dados=1", "Capitais/5=1000", "Capitais/29=1000",
        "Capitais/30=250", "Capitais/Q5Suj1=0", "Capitais/Engloba=1", "Capitais/Docs=1", "Capitais/38=200", "Capitais/40=200",
        "Prediais/Dados=1", "Prediais/6=120", "Prediais/11=120", "Prediais/13=60"};
    ASSERT_TRUE(MakeDocument(household).saveAs(dir + QStringLiteral("/Definitivo.IRS")));
    Table table(dir, TableDefs::AnnexFProperties(QStringLiteral("Definitivo")));
    table.createEmpty();
    table.open();
    for (int i = 0; i < rows; ++i)
        table.insert({{"RepFin", "1106"}, {"Freguesia", QStringLiteral("Freguesia %1").arg(i + 1)}, {"Artigo", QString::number(1000 + i)},
                      {"Fraccao", "A"}, {"Tipo", "U"}, {"Contit", 50.0}, {"Renda", 100.0 * (i + 1)}, {"Sujeito", "A"}});
    table.close();
}

TEST(PrintCommand, AnnexPagesReadTheDocumentAndItsPropertyTable)
{
    QTemporaryDir dir;
    WriteAnnexHousehold(dir.path(), 20);
    const QString doc = dir.filePath(QStringLiteral("Definitivo.IRS"));
    const QString cli = QStringLiteral(TAVESSA_CLI_PATH);
    struct Case {
        QStringList options;
        QString shows; // a text the page prints (checked when the poppler tools are there)
    } cases[] = {
        {{"--page", "12", "--subject", "A", "--subcategory", "1"}, "Joaquim Reis"},
        {{"--page", "13", "--subject", "A", "--subcategory", "1"}, "300"},
        {{"--page", "16", "--subject", "B", "--subcategory", "2"}, "Outros acréscimos"},
        {{"--page", "17", "--subject", "B", "--subcategory", "2"}, "4 000"},
        {{"--page", "19", "--subject", "A", "--subcategory", "1"}, "Rua do Comércio"},
        {{"--page", "3"}, "Lisboa - 3"},
        {{"--page", "4"}, "Freguesia 17"},
        {{"--page", "5"}, "Freguesia 20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        const test::ProgramOutput o = test::RunProgram(cli, QStringList{"print", doc} + c.options + QStringList{"--pdf", pdf});
        ASSERT_EQ(o.exitCode, 0) << o.err.constData();
        if (const QString text = test::PdfText(pdf); !text.isEmpty())
            EXPECT_TRUE(text.contains(c.shows)) << text.toStdString();
    }
    // The front holds rows 1 to 17 only.
    const QString front = dir.filePath(QStringLiteral("front.pdf"));
    ASSERT_EQ(test::RunProgram(cli, {"print", doc, "--page", "4", "--pdf", front}).exitCode, 0);
    if (const QString text = test::PdfText(front); !text.isEmpty())
        EXPECT_FALSE(text.contains(QStringLiteral("Freguesia 18")));

    // With 17 properties the back has nothing to print and says so.
    QTemporaryDir few;
    WriteAnnexHousehold(few.path(), 17);
    const test::ProgramOutput o = test::RunProgram(cli, {"print", few.filePath(QStringLiteral("Definitivo.IRS")), "--page", "5", "--pdf",
                                                         few.filePath(QStringLiteral("back.pdf"))});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(o.err).contains(QStringLiteral("Não existem dados para imprimir no verso do Anexo F.")));
    EXPECT_FALSE(QFile::exists(few.filePath(QStringLiteral("back.pdf"))));
}

} // namespace
