// Form pages: the layout table's element kinds, the painting modes, the cover page front and back rules, the
// print list labels and tavessa-cli print. Layouts are checked as placed texts, without painting.

#include "CalcTestSupport.h"
#include "PdfText.h"
#include "TestSupport.h"

#include "report/CoverPagePrinters.h"
#include "report/PrintList.h"
#include "report/PrintPages.h"
#include "report/PrinterMargins.h"
#include "store/Table.h"
#include "store/TableDefs.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tav;
using namespace tav::report;
using namespace calctest;
using test::PdfPages;
using test::PdfText;

namespace {

PageSource SourceOf(const IniFile &doc, PrintJob job = {})
{
    PageSource s = DocumentPageSource(doc, job);
    s.today = QDate(2002, 4, 9);
    return s;
}

// --- Element kinds ------------------------------------------------------------------------------------------

TEST(FormLayoutTable, DigitBoxesShowOneCharacterEachAtThePitch)
{
    LayoutTable t(QStringLiteral("t"), {});
    t.digits(QStringLiteral("nif"), 10, 20, 4.5, 9, [](const PageSource &) { return PadNif(QStringLiteral("1234567")); });
    const FormPage page = t.layOut(PageSource{});
    const auto boxes = page.dataOf(QStringLiteral("nif"));
    ASSERT_EQ(boxes.size(), 9u);
    EXPECT_EQ(page.dataText(QStringLiteral("nif")), QStringLiteral("  1234567"));
    EXPECT_EQ(boxes[0]->text, QStringLiteral(" "));
    EXPECT_EQ(boxes[2]->text, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(boxes[2]->rect.left(), 10 + 2 * 4.5);
    EXPECT_DOUBLE_EQ(boxes[8]->rect.top(), 20);
    EXPECT_EQ(boxes[8]->align, Align::Center);
    // A text shorter than the boxes leaves the last ones empty; a longer one is cut at the last box.
    LayoutTable cut(QStringLiteral("t"), {});
    cut.digits(QStringLiteral("d"), 0, 0, 3, 3, [](const PageSource &) { return QStringLiteral("12345"); });
    EXPECT_EQ(cut.layOut(PageSource{}).dataText(QStringLiteral("d")), QStringLiteral("123"));
    // Every digit box is outlined by the form's drawing.
    EXPECT_EQ(page.boxes.size(), 9u);
}

TEST(FormLayoutTable, MarksShowXOnlyWhenTheirConditionHolds)
{
    LayoutTable t(QStringLiteral("t"), {});
    t.mark(QStringLiteral("yes"), 5, 6, [](const PageSource &) { return true; });
    t.mark(QStringLiteral("no"), 15, 6, [](const PageSource &) { return false; });
    const FormPage page = t.layOut(PageSource{});
    EXPECT_EQ(page.dataText(QStringLiteral("yes")), QStringLiteral("X"));
    EXPECT_EQ(page.dataText(QStringLiteral("no")), QString());
    EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("yes"), 1)->rect.left(), 5);
}

TEST(FormLayoutTable, AmountGroupsFollowFillSkipZeroAndSign)
{
    struct Case {
        double value;
        bool noZeros;
        QString thousands, units, cents;
    } cases[] = {
        {1234.56, false, "  1", "234", "56"}, {5.07, false, "   ", "  5", "07"}, {0.5, false, "   ", "  0", "50"},
        {1000, false, "  1", "000", "00"},    {0, false, "   ", "  0", "00"},   {-12.3, false, "  (", " 12", "30)"},
        {1000000, false, "1000", "000", "00"}, {0, true, "", "", ""},           {12.5, true, "   ", " 12", "50"},
    };
    for (const Case &c : cases) {
        LayoutTable t(QStringLiteral("t"), {});
        t.amount(QStringLiteral("a"), 10, 17, 26, 30, [v = c.value](const PageSource &) -> std::optional<double> { return v; });
        PageSource source;
        source.job.noZeros = c.noZeros;
        const FormPage page = t.layOut(source);
        SCOPED_TRACE(QString::number(c.value).toStdString());
        EXPECT_EQ(page.dataBox(QStringLiteral("a"), 1)->text, c.thousands);
        EXPECT_EQ(page.dataBox(QStringLiteral("a"), 2)->text, c.units);
        EXPECT_EQ(page.dataBox(QStringLiteral("a"), 3)->text, c.cents);
        EXPECT_EQ(page.dataBox(QStringLiteral("a"), 1)->align, Align::Right);
        EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("a"), 2)->rect.left(), 17);
        EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("a"), 3)->rect.left(), 26);
    }
    // No value (an absent subject's column): three empty groups whatever the options.
    LayoutTable t(QStringLiteral("t"), {});
    t.amount(QStringLiteral("a"), 10, 17, 26, 30, [](const PageSource &) -> std::optional<double> { return std::nullopt; });
    EXPECT_EQ(t.layOut(PageSource{}).dataText(QStringLiteral("a")), QString());
}

TEST(FormLayoutTable, DatesGiveYearMonthDayOrNothing)
{
    LayoutTable t(QStringLiteral("t"), {});
    t.date(QStringLiteral("d"), 236, {0, 12, 19}, {9, 5, 5}, [](const PageSource &s) -> std::optional<QDate> {
        return s.job.noDates ? std::nullopt : std::optional<QDate>(QDate(2002, 3, 7));
    });
    const FormPage page = t.layOut(PageSource{});
    EXPECT_EQ(page.dataBox(QStringLiteral("d"), 1)->text, QStringLiteral("2002"));
    EXPECT_EQ(page.dataBox(QStringLiteral("d"), 2)->text, QStringLiteral("03"));
    EXPECT_EQ(page.dataBox(QStringLiteral("d"), 3)->text, QStringLiteral("07"));
    EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("d"), 2)->rect.left(), 12);
    PageSource noDates;
    noDates.job.noDates = true;
    EXPECT_EQ(t.layOut(noDates).dataText(QStringLiteral("d")), QString());
}

// --- Painting modes -----------------------------------------------------------------------------------------

FormPaintOptions Options(FormMode mode, bool bold)
{
    FormPaintOptions o;
    o.mode = mode;
    o.boldData = bold;
    return o;
}

TEST(FormPaintModes, FormLayerShowsOnlyOnPlainPaperAndPreview)
{
    LayoutTable t(QStringLiteral("t"), {});
    t.caption(QRectF(0, 0, 20, 4), QStringLiteral("white"), 6, Align::Left, false, QColor(Qt::white), QColor(Qt::darkBlue));
    t.band(QRectF(0, 5, 20, 4), QStringLiteral("band"));
    t.frame(QRectF(0, 0, 50, 50), 0.3, QColor(200, 220, 240));
    t.rule(0, 10, 50, 10);
    t.text(QStringLiteral("name"), 2, 20, 40, [](const PageSource &) { return QStringLiteral("Maria"); });
    const FormPage page = t.layOut(PageSource{});

    auto formTexts = [](const FormPicture &p) {
        int n = 0;
        for (const FormText &x : p.texts)
            n += x.layer == FormLayer::Form ? 1 : 0;
        return n;
    };
    const FormPicture official = Resolve(page, Options(FormMode::OfficialForm, true));
    EXPECT_EQ(formTexts(official), 0);
    EXPECT_TRUE(official.boxes.empty());
    EXPECT_TRUE(official.rules.empty());
    ASSERT_EQ(official.texts.size(), 1u);
    EXPECT_TRUE(official.texts[0].style.bold);

    const FormPicture preview = Resolve(page, Options(FormMode::Preview, false));
    EXPECT_EQ(formTexts(preview), 2);
    EXPECT_EQ(preview.boxes.size(), 1u);
    EXPECT_EQ(preview.texts[0].style.colour, QColor(Qt::darkBlue)); // its own colours
    EXPECT_FALSE(preview.texts[2].style.bold);

    const FormPicture plain = Resolve(page, Options(FormMode::PlainPaper, true));
    ASSERT_EQ(formTexts(plain), 2);
    // A white-backed form text prints black on white, a coloured band white on black; the data prints bold
    // and the form's texts never do more than their own weight.
    EXPECT_EQ(plain.texts[0].style.colour, QColor(Qt::black));
    EXPECT_EQ(plain.texts[0].style.background, QColor(Qt::white));
    EXPECT_EQ(plain.texts[1].style.colour, QColor(Qt::white));
    EXPECT_EQ(plain.texts[1].style.background, QColor(Qt::black));
    EXPECT_FALSE(plain.texts[0].style.bold);
    EXPECT_TRUE(plain.texts[2].style.bold);
    EXPECT_EQ(plain.boxes[0].pen, QColor(Qt::black));
    EXPECT_EQ(plain.boxes[0].fill, QColor(Qt::black));
}

// --- Cover page front ---------------------------------------------------------------------------------------

QString Front(const Entries &entries, const QString &element, PrintJob job = {})
{
    const IniFile doc = MakeDocument(entries);
    return CoverFrontLayout().layOut(SourceOf(doc, job)).dataText(element);
}

TEST(CoverFront, RulesOfTheFrontPage)
{
    const Entries withB = Present('A') + Present('B');
    struct Case {
        const char *what;
        Entries entries;
        QString element;
        QString expected;
    } cases[] = {
        {"tax office", {"Agregado/ConcRepFin=Lisboa", "Agregado/BFiscRepFin=3"}, "RepFin", "Lisboa - 3"},
        {"tax office code padded", {"Agregado/CodRepFin=312"}, "CodRepFin", " 312"},
        {"year default", {}, "Ano", "2001"},
        {"NIF of A padded on the left", {"Agregado/NFC_A=1234"}, "NFC_A", "     1234"},
        {"NIF of B without name", {"Agregado/NFC_B=123456789"}, "NFC_B", ""},
        {"NIF of B with name", withB, "NFC_B", "100000001"},
        {"dependants: counts and present ones", Present('A') + Present('C') + Present('E') + Entries{"Agregado/DepsSemRendNaoDefs=1",
                                                                                                   "Agregado/DepsSemRendDefs80=2"},
         "NumDependentes", "05"},
        {"first return when DecSubst missing", {}, "DecSubst1", "X"},
        {"no substitute when DecSubst missing", {}, "DecSubst2", ""},
        {"substitute", {"Agregado/DecSubst=1"}, "DecSubst2", "X"},
        {"postal code first part", {"Agregado/CPostal=1000123"}, "CPostal1", "1000"},
        {"postal code second part", {"Agregado/CPostal=1000123"}, "CPostal2", "123"},
        {"short postal code", {"Agregado/CPostal=45"}, "CPostal2", "   "},
        {"domicile from the document", {"Agregado/DomFiscal=2"}, "DomFiscal3", "X"},
        {"civil status missing is single", {}, "EstCivil2", "X"},
        {"civil status married", {"Agregado/EstCivil=0"}, "EstCivil1", "X"},
        {"A disabled 60-79", {"Agregado/Deficiente=1"}, "8A_1", "X"},
        {"A disabled over 80 not in row A", {"Agregado/Deficiente=1", "Agregado/Def80A=1"}, "8A_1", ""},
        {"A over 80", {"Agregado/Def80A=1"}, "8B_1", "X"},
        {"B armed forces row A", {"Agregado/Deficiente_B=2"}, "8A_8", "X"},
        {"B armed forces row B", {"Agregado/Deficiente_B=2", "Agregado/Def80B=1"}, "8B_8", "X"},
        {"A disabled 1 is not armed forces", {"Agregado/Deficiente=1"}, "8A_7", ""},
        {"disabled dependants row A", {"Agregado/Deficiente_C=1", "Agregado/Deficiente_D=1", "Agregado/Def80D=1",
                                       "Agregado/DepsSemRendDefs=2"}, "8A_3", "3"},
        {"disabled dependants row B", {"Agregado/Deficiente_C=1", "Agregado/Deficiente_D=1", "Agregado/Def80D=1"}, "8B_3", "1"},
        {"spouse died", {"Agregado/Obito=1"}, "Obito1", "X"},
        {"no death", {}, "Obito2", "X"},
        {"ascendant", {"Agregado/AscNFC3=987654321"}, "AscNFC3", "987654321"},
        {"NIB missing", {}, "NIB", QString(21, QLatin1Char('X'))},
        {"NIB short", {"Agregado/NIB=1234"}, "NIB", QString(21, QLatin1Char('X'))},
        {"NIB question mark", {"Agregado/NIB=?"}, "NIB", QString(21, QLatin1Char(' '))},
        {"NIB dot", {"Agregado/NIB=."}, "NIB", QString(21, QLatin1Char(' '))},
        {"NIB long", {"Agregado/NIB=0035012300001234567895555"}, "NIB", "003501230000123456789"},
        {"annex quantity 0 is empty", {"Anexos/AnxE=0"}, "AnxE", ""},
        {"annex quantity 12", {"Anexos/AnxE=12"}, "AnxE", "12"},
        {"annex quantity computed", {"Capitais/Dados=1"}, "AnxE", "1"},
        {"date", {}, "Data", "20020409"},
        {"representative", {"Agregado/NFC_Rep=501234567"}, "NFC_Rep", "501234567"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Front(c.entries, c.element), c.expected);
    }
    PrintJob noDates;
    noDates.noDates = true;
    EXPECT_EQ(Front({}, QStringLiteral("Data"), noDates), QString());
    // The default tax domicile setting when the document has none.
    const IniFile doc = MakeDocument({});
    PageSource source = SourceOf(doc);
    source.defaultDomicile = 3;
    EXPECT_EQ(CoverFrontLayout().layOut(source).dataText(QStringLiteral("DomFiscal4")), QStringLiteral("X"));
    // Count right-aligned; digit boxes centred.
    EXPECT_EQ(CoverFrontLayout().row(QStringLiteral("AnxE"))->align, Align::Right);
}

TEST(CoverFront, DisabledDependantSlotsFollowTheOrderOfDisabledDependants)
{
    const IniFile doc = MakeDocument({"Agregado/NFC_C=111111111", "Agregado/Deficiente_C=1", "Agregado/NFC_D=222222222",
                                      "Agregado/Deficiente_D=1", "Agregado/Def80D=1", "Agregado/NFC_E=333333333"});
    const FormPage page = CoverFrontLayout().layOut(SourceOf(doc));
    const QString blank(9, QLatin1Char(' '));
    EXPECT_EQ(page.dataText(QStringLiteral("8A_04")), QStringLiteral("111111111"));
    EXPECT_EQ(page.dataText(QStringLiteral("8A_05")), blank);
    EXPECT_EQ(page.dataText(QStringLiteral("8A_06")), blank);
    EXPECT_EQ(page.dataText(QStringLiteral("8B_04")), blank);
    EXPECT_EQ(page.dataText(QStringLiteral("8B_05")), QStringLiteral("222222222"));
    EXPECT_EQ(page.dataText(QStringLiteral("8B_06")), blank);
    // Placed where the form has them: slot 2 of row B at x 42.6, y 163, 8 points.
    const FormText *first = page.dataBox(QStringLiteral("8B_05"), 1);
    EXPECT_DOUBLE_EQ(first->rect.left(), 42.6);
    EXPECT_DOUBLE_EQ(first->rect.top(), 163.0);
    EXPECT_DOUBLE_EQ(first->style.pointSize, 8);
}

// --- Cover page back ----------------------------------------------------------------------------------------

// An element as the tests read it: amount groups joined with "|", other elements as their text.
QString Shown(const FormPage &page, const QString &element)
{
    const auto texts = page.dataOf(element);
    if (texts.size() != 3 || texts[0]->rect.width() != 6.35)
        return page.dataText(element);
    return texts[0]->text + QLatin1Char('|') + texts[1]->text + QLatin1Char('|') + texts[2]->text;
}

TEST(CoverBack, RulesOfTheBackPage)
{
    const Entries ab = Present('A') + Present('B');
    const QString blank(9, QLatin1Char(' '));
    struct Case {
        const char *what;
        Entries entries;
        QString element;
        bool noZeros;
        QString expected;
    } cases[] = {
        {"field of A", ab + Entries{"AA/201_A=1234,5"}, "201_A", false, "  1|234|50"},
        {"absent B prints nothing", Present('A') + Entries{"AB/201_B=500"}, "201_B", false, "||"},
        {"zero prints 0 and 00", ab, "202_B", false, "   |  0|00"},
        {"zero with no zeros is blank", ab, "202_B", true, "||"},
        {"deduction 206 from QSIND", ab + Entries{"Ded_Esp_A/QSIND_A=30"}, "206_A", false, "   | 30|00"},
        {"deduction 204", ab + Entries{"Ded_Esp_B/204_B=9,99"}, "204_B", false, "   |  9|99"},
        {"pension 211", ab + Entries{"HA/211_A=700"}, "211_A", false, "   |700|00"},
        {"pension deduction 215 from QSINDH", ab + Entries{"Ded_Esp_B/QSINDH_B=12"}, "215_B", false, "   | 12|00"},
        {"total 216", Present('A') + Entries{"AA/SujA_Total=1000", "Ded_Esp_A/206_A=50", "Ded_Esp_A/QSIND_A=30"}, "216_A", false,
         "   |980|00"},
        {"earlier years of A", Present('A') + Entries{"M3_Q13/AAVal=2500"}, "AAVal", false, "  2|500|00"},
        {"earlier years count", Present('A') + Entries{"M3_Q13/AAAnos=3"}, "AAAnos", false, "3"},
        {"earlier years of an absent subject", Present('A') + Entries{"M3_Q13/HCVal=100"}, "HCVal", false, "||"},
        {"deceased spouse NIF", ab + Entries{"M3_Q14/ASuj=B"}, "ASuj", false, "100000001"},
        {"deceased spouse other value", ab + Entries{"M3_Q14/ASuj=C"}, "ASuj", false, blank},
        {"spouse income only with a subject", ab + Entries{"M3_Q14/HRend=800"}, "HRend", false, "||"},
        {"spouse income", ab + Entries{"M3_Q14/HSuj=A", "M3_Q14/HRend=800"}, "HRend", false, "   |800|00"},
        {"abatement without subjects, negative", {"Abatimentos/230=-15,5"}, "230", false, "  (| 15|50)"},
        {"dependants with education", {"Abatimentos/NumDepsEdu=2"}, "NumDepsEdu", false, "2"},
        {"no dependants, no 232", {}, "NumDepsEdu", false, ""},
        {"no dependants, 232 given", {"Abatimentos/232=150"}, "NumDepsEdu", false, "0"},
        {"dependant NIF header", ab + Present('C'), "NFC_C", false, "100000002"},
        {"absent dependant header", ab + Entries{"Agregado/NFC_D=999999999"}, "NFC_D", false, blank},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const IniFile doc = MakeDocument(c.entries);
        PrintJob job;
        job.noZeros = c.noZeros;
        EXPECT_EQ(Shown(CoverBackLayout().layOut(SourceOf(doc, job)), c.element), c.expected);
    }
}

TEST(CoverBack, AmountGroupsSitInTheSubjectsColumns)
{
    const IniFile doc = MakeDocument(Present('A') + Present('E') + Entries{"AE/201_E=1"});
    const FormPage page = CoverBackLayout().layOut(SourceOf(doc));
    EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("201_E"), 1)->rect.left(), 166.2);
    EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("201_E"), 2)->rect.left(), 174.0);
    EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("201_E"), 3)->rect.left(), 183.9);
    EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("201_E"), 3)->rect.top(), 16.9);
    EXPECT_DOUBLE_EQ(page.dataBox(QStringLiteral("241"), 1)->rect.top(), 261.9);
}

// --- Pages and print list -----------------------------------------------------------------------------------

TEST(PrintList, LabelsMapToPageCodesSubjectsAndKinds)
{
    struct Case {
        QString label;
        int code;
        QChar subject;
        int subcategory;
    } cases[] = {
        {"Mod. 3 - Frente", 1, QChar(), 0},          {"Mod. 3 - Verso", 2, QChar(), 0},        {"Anexo E", 3, QChar(), 0},
        {"Anexo H - Verso", 9, QChar(), 0},          {"Anexo G1 - 2 Página(s)", 18, QChar(), 0},
        {"Anexo B (A) - Frente [C]", 12, 'C', 1},   {"Anexo B (P) - Verso [A]", 13, 'A', 2},  {"Anexo J - Verso [E]", 15, 'E', 0},
        {"Anexo C (P) - Frente [B]", 16, 'B', 2},   {"Anexo D (A) [D]", 19, 'D', 1},          {"Anexo D (P) [D]", 19, 'D', 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        const std::optional<PrintItem> item = ParsePrintLabel(c.label);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->code, c.code);
        EXPECT_EQ(item->subject, c.subject);
        if (c.subject != QChar() && c.code != 15) {
            EXPECT_EQ(item->subcategory, c.subcategory);
        }
    }
    EXPECT_FALSE(ParsePrintLabel(QStringLiteral("Anexo Z")).has_value());
}

TEST(PrintList, MarkAllListsUsablePagesInPrintOrder)
{
    // Without annexes: only the cover page.
    const IniFile bare = MakeDocument(Present('A'));
    EXPECT_EQ(MarkAllPrintList(bare, [&](QChar x) { return SubjectPresentInDocument(bare, x); }),
              QStringList({"Mod. 3 - Frente", "Mod. 3 - Verso"}));

    const IniFile doc = MakeDocument(Present('A') + Present('C') +
                                     Entries{"Anexo-H/Dados6=1", "Capitais/Dados=1", "Accoes/Registos=62", "JA/Dados=1", "B2A/Dados3=1",
                                             "B1C-Org/Dados0=1", "D2C/Dados2=1", "B1B/Dados1=1"});
    EXPECT_EQ(MarkAllPrintList(doc, [&](QChar x) { return SubjectPresentInDocument(doc, x); }),
              QStringList({"Mod. 3 - Frente", "Mod. 3 - Verso", "Anexo E", "Anexo H - Frente", "Anexo H - Verso", "Anexo G1 - 2 Página(s)",
                           "Anexo J - Frente [A]", "Anexo J - Verso [A]", "Anexo B (P) - Frente [A]", "Anexo B (P) - Verso [A]",
                           "Anexo C (A) - Frente [C]", "Anexo C (A) - Verso [C]", "Anexo D (P) [C]"}));
    EXPECT_EQ(HouseholdLabel(18, MakeDocument({"Accoes/Registos=63"})), QStringLiteral("Anexo G1 - 3 Página(s)"));
}

// The G1 sheets follow the share rows up to the most a return holds; a count beyond it is no count (and is
// reported), never an overflowed number of pages.
TEST(PrintList, G1PagesStayWithinWhatAReturnHolds)
{
    struct Case {
        const char *rows;
        int pages;
        bool reported;
    } cases[] = {
        {"1", 1, false},         {"31", 1, false},        {"32", 2, false},          {"3069", 99, false},
        {"3070", 0, true},       {"2147483647", 0, true}, {"99999999999", 0, true},  {"-5", 0, true},
    };
    for (const Case &c : cases) {
        const IniFile doc = MakeDocument({std::string("Accoes/Registos=") + c.rows});
        EXPECT_EQ(AnnexG1Pages(doc), c.pages) << c.rows;
        EXPECT_EQ(HouseholdPageUsable(18, doc), c.pages > 0) << c.rows;
        EXPECT_EQ(!doc.outOfRangeValues().empty(), c.reported) << c.rows;
    }
}

TEST(PrintList, PagesHonourOnlyTheirOptions)
{
    PrintJob all;
    all.bold = all.noZeros = all.noDates = all.plainPaper = true;
    const PrintJob front = HonouredJob(1, all);
    EXPECT_TRUE(front.noDates);
    EXPECT_FALSE(front.noZeros);
    const PrintJob back = HonouredJob(2, all);
    EXPECT_FALSE(back.noDates);
    EXPECT_TRUE(back.noZeros);
    EXPECT_TRUE(back.plainPaper && back.bold);
    // Every page but the Annex F continuation list takes its offsets from its own pair of margin columns.
    QStringList used;
    for (const PageCode &page : PageCodes()) {
        if (page.code == 5) {
            EXPECT_TRUE(page.marginLeft.isEmpty());
            continue;
        }
        EXPECT_TRUE(TableDefs::MarginFields().contains(page.marginLeft)) << page.code;
        EXPECT_EQ(page.marginLeft.chopped(1) + QLatin1Char('T'), page.marginTop) << page.code;
        EXPECT_FALSE(used.contains(page.marginLeft)) << page.code;
        used << page.marginLeft;
    }
    EXPECT_EQ(used.size(), 16);
    // The cover pages have their page printers; annex pages join the table later.
    EXPECT_EQ(FindPagePrinter(1)->name, QStringLiteral("TFMOD3ImpFrt"));
    EXPECT_EQ(FindPagePrinter(2)->name, QStringLiteral("TFMOD3ImpVrs"));
}

TEST(PrintList, TicksReorderingAndTheChooser)
{
    PrintList list;
    for (const char *label : {"Mod. 3 - Frente", "Mod. 3 - Verso", "Anexo E", "Mod. 3 - Frente"})
        list.tick(QString::fromUtf8(label));
    EXPECT_EQ(list.entries(), QStringList({"Mod. 3 - Frente", "Mod. 3 - Verso", "Anexo E"}));
    EXPECT_TRUE(list.moveUp(2));
    EXPECT_EQ(list.entries(), QStringList({"Mod. 3 - Frente", "Anexo E", "Mod. 3 - Verso"}));
    EXPECT_FALSE(list.moveUp(0));
    EXPECT_FALSE(list.moveDown(2));
    EXPECT_TRUE(list.moveDown(0));
    EXPECT_EQ(list.entries().first(), QStringLiteral("Anexo E"));
    // A page the user set aside in the chooser does not come back when ticked again; unticking it frees it.
    list.choose({"Anexo E", "Mod. 3 - Frente"}, {"Mod. 3 - Verso"});
    list.tick(QStringLiteral("Mod. 3 - Verso"));
    EXPECT_EQ(list.entries(), QStringList({"Anexo E", "Mod. 3 - Frente"}));
    list.untick(QStringLiteral("Mod. 3 - Verso"));
    EXPECT_TRUE(list.setAside().isEmpty());
    list.tick(QStringLiteral("Mod. 3 - Verso"));
    EXPECT_EQ(list.entries().last(), QStringLiteral("Mod. 3 - Verso"));
    list.clear();
    EXPECT_TRUE(list.entries().isEmpty());
}

// --- Printer margins ------------------------------------------------------------------------------------------

TEST(PrinterMarginsTable, RowsPerPrinterWithoutRegardToCase)
{
    QTemporaryDir dir;
    Table table(dir.path(), TableDefs::PrinterMargins());
    table.createEmpty();
    table.open();
    PrinterMargins margins(table);
    EXPECT_FALSE(margins.exists(QStringLiteral("Laser")));
    int asked = 0;
    auto agree = [&] { ++asked; return true; };
    EXPECT_TRUE(margins.save(QStringLiteral("Laser"), {{"M3FE", 2.5}, {"JVT", 1.0}, {"B1FE", 7.0}}, agree));
    EXPECT_EQ(asked, 0); // a new row is stored without asking
    const std::optional<MarginValues> row = margins.find(QStringLiteral("LASER"));
    ASSERT_TRUE(row.has_value());
    EXPECT_DOUBLE_EQ(row->at("M3FE"), 2.5);
    EXPECT_DOUBLE_EQ(row->at("JVT"), 1.0);
    EXPECT_DOUBLE_EQ(row->at("B1FE"), 0.0); // no page uses it: always 0
    EXPECT_DOUBLE_EQ(row->at("GFT"), 0.0);
    // The second save of the same printer (any case) asks; declining keeps the row.
    EXPECT_FALSE(margins.save(QStringLiteral("laser"), {{"M3FE", 9.0}}, [&] { ++asked; return false; }));
    EXPECT_DOUBLE_EQ(margins.find(QStringLiteral("Laser"))->at("M3FE"), 2.5);
    EXPECT_TRUE(margins.save(QStringLiteral("laser"), {{"M3FE", 9.0}}, agree));
    EXPECT_EQ(asked, 2);
    EXPECT_DOUBLE_EQ(margins.find(QStringLiteral("Laser"))->at("M3FE"), 9.0);
    EXPECT_EQ(table.rowCount(), 1);
    // A name longer than the table keeps is found again by what it keeps, not stored twice.
    const QString longName = QString(60, QLatin1Char('p'));
    EXPECT_TRUE(margins.save(longName, {{"EFE", 1.5}}, agree));
    EXPECT_TRUE(margins.exists(longName));
    EXPECT_TRUE(margins.save(longName, {{"EFE", 2.5}}, agree));
    EXPECT_EQ(table.rowCount(), 2);
}

TEST(PrinterMarginsTable, ListNamesChangeOnlyTheFirstOn)
{
    EXPECT_EQ(PrinterListName(QStringLiteral("HP on LPT1 on server")), QStringLiteral("HP em LPT1 on server"));
    EXPECT_EQ(PrinterListName(QStringLiteral("Laser")), QStringLiteral("Laser"));
    EXPECT_FALSE(EditedMarginColumns().contains(QStringLiteral("B1VT")));
    EXPECT_TRUE(EditedMarginColumns().contains(QStringLiteral("DVT")));
}

// --- tavessa-cli print --------------------------------------------------------------------------------------

TEST(PrintCommand, RendersPagesAsPdf)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("Definitivo.IRS"));
    ASSERT_TRUE(MakeDocument(Present('A') + Entries{"Agregado/Versao=2001", "Agregado/SubVersao=2", "Agregado/Nome_SujA=Maria Tavares", "Agregado/Rua=Rua do Sol", "AA/201_A=1234,5",
                                                    "Anexo-H/Dados4=1"})
                    .saveAs(doc));
    const QString cli = QStringLiteral(TAVESSA_CLI_PATH);
    const QString front = dir.filePath(QStringLiteral("front.pdf"));
    test::ProgramOutput o = test::RunProgram(cli, {"print", doc, "--page", "1", "--pdf", front});
    ASSERT_EQ(o.exitCode, 0) << o.err.constData();
    const QString text = PdfText(front);
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("Maria Tavares")));
        EXPECT_TRUE(text.contains(QStringLiteral("Rua do Sol")));
        EXPECT_FALSE(text.contains(QStringLiteral("DOMICÍLIO FISCAL"))); // data only
    }
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    o = test::RunProgram(cli, {"print", doc, "--page", "2", "--plain", "--pdf", plain});
    ASSERT_EQ(o.exitCode, 0) << o.err.constData();
    if (const QString plainText = PdfText(plain); !plainText.isEmpty()) {
        EXPECT_TRUE(plainText.contains(QStringLiteral("ABATIMENTOS")));
    }

    // The whole return: the pages without a printer yet are named, the others go into one PDF.
    const QString all = dir.filePath(QStringLiteral("all.pdf"));
    o = test::RunProgram(cli, {"print", doc, "--all", "--pdf", all});
    ASSERT_EQ(o.exitCode, 0) << o.err.constData();
    // Every page has its printer: the Annex H pages are in.
    EXPECT_FALSE(QString::fromUtf8(o.err).contains(QStringLiteral("ainda não tem impressão")));
    if (PdfPages(all) >= 0) {
        EXPECT_EQ(PdfPages(all), 4);
    }

    struct Bad {
        QStringList args;
    } bad[] = {{{"print", doc, "--page", "10", "--pdf", all}}, {{"print", doc, "--pdf", all}},
               {{"print", doc, "--page", "1", "--all", "--pdf", all}}, {{"print", doc, "--page", "12", "--subject", "F", "--pdf", all}}};
    for (const Bad &b : bad)
        EXPECT_EQ(test::RunProgram(cli, b.args).exitCode, 2) << b.args.join(' ').toStdString();
    // An annex page prints on its own.
    o = test::RunProgram(cli, {"print", doc, "--page", "8", "--pdf", all});
    EXPECT_EQ(o.exitCode, 0) << o.err.constData();
}

} // namespace
