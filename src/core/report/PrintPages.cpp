#include "PrintPages.h"

#include "AnnexBCDEFPrinters.h"
#include "AnnexGHJPrinters.h"
#include "CoverPagePrinters.h"
#include "annex/AnnexCounts.h"
#include "calc/TaxEngine.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"

namespace tav::report {

namespace {

constexpr unsigned B = HonoursBold, Z = HonoursNoZeros, D = HonoursNoDates, P = HonoursPlainPaper, S = TakesSubject;

// Household pages in print-list order with their fixed labels.
const std::vector<std::pair<int, QString>> &HouseholdLabels()
{
    static const std::vector<std::pair<int, QString>> labels = {
        {1, QStringLiteral("Mod. 3 - Frente")},   {2, QStringLiteral("Mod. 3 - Verso")},   {3, QStringLiteral("Anexo E")},
        {4, QStringLiteral("Anexo F - Frente")},  {5, QStringLiteral("Anexo F - Verso")},  {6, QStringLiteral("Anexo G - Frente")},
        {7, QStringLiteral("Anexo G - Verso")},   {8, QStringLiteral("Anexo H - Frente")}, {9, QStringLiteral("Anexo H - Verso")},
        {18, QStringLiteral("Anexo G1 - ")}};
    return labels;
}

struct SubjectPage {
    QString key;
    QString label; // up to the "["
    int code;
};

const std::vector<SubjectPage> &SubjectPages()
{
    static const std::vector<SubjectPage> pages = {
        {QStringLiteral("JFrt"), QStringLiteral("Anexo J - Frente ["), 14},    {QStringLiteral("JVrs"), QStringLiteral("Anexo J - Verso ["), 15},
        {QStringLiteral("C1Frt"), QStringLiteral("Anexo C (A) - Frente ["), 16}, {QStringLiteral("C1Vrs"), QStringLiteral("Anexo C (A) - Verso ["), 17},
        {QStringLiteral("C2Frt"), QStringLiteral("Anexo C (P) - Frente ["), 16}, {QStringLiteral("C2Vrs"), QStringLiteral("Anexo C (P) - Verso ["), 17},
        {QStringLiteral("B1Frt"), QStringLiteral("Anexo B (A) - Frente ["), 12}, {QStringLiteral("B1Vrs"), QStringLiteral("Anexo B (A) - Verso ["), 13},
        {QStringLiteral("B2Frt"), QStringLiteral("Anexo B (P) - Frente ["), 12}, {QStringLiteral("B2Vrs"), QStringLiteral("Anexo B (P) - Verso ["), 13},
        {QStringLiteral("D1"), QStringLiteral("Anexo D (A) ["), 19},           {QStringLiteral("D2"), QStringLiteral("Anexo D (P) ["), 19}};
    return pages;
}

bool AnyFlag(const IniFile &document, const QString &section, const QStringList &keys)
{
    for (const QString &key : keys)
        if (document.readBool(section, key))
            return true;
    return false;
}

QStringList DataFlags(int from, int to)
{
    QStringList keys;
    for (int i = from; i <= to; ++i)
        keys << QStringLiteral("Dados%1").arg(i);
    return keys;
}

} // namespace

const std::vector<PageCode> &PageCodes()
{
    static const std::vector<PageCode> codes = {
        {1, "M3FE", "M3FT", B | D | P},        {2, "M3VE", "M3VT", B | Z | P},          {3, "EFE", "EFT", B | Z | D | P},
        {4, "FFE", "FFT", B | Z | D | P},      {5, "", "", B},                          {6, "GFE", "GFT", B | Z | P},
        {7, "GVE", "GVT", B | Z | D | P},      {8, "HFE", "HFT", B | Z | P},            {9, "HVE", "HVT", B | Z | D | P},
        {12, "BFE", "BFT", S | Z | P | B},     {13, "BVE", "BVT", S | Z | D | P | B},   {14, "JFE", "JFT", B | Z | D | P},
        {15, "JVE", "JVT", B | Z | P},         {16, "CFE", "CFT", S | Z | P | B},       {17, "CVE", "CVT", S | Z | D | P | B},
        {18, "G1FE", "G1FT", P | B},           {19, "DFE", "DFT", S | Z | D | P | B}};
    return codes;
}

const PageCode *FindPageCode(int code)
{
    for (const PageCode &c : PageCodes())
        if (c.code == code)
            return &c;
    return nullptr;
}

PrintJob HonouredJob(int code, PrintJob job)
{
    const PageCode *page = FindPageCode(code);
    const unsigned options = page ? page->options : 0;
    job.bold = job.bold && (options & HonoursBold);
    job.noZeros = job.noZeros && (options & HonoursNoZeros);
    job.noDates = job.noDates && (options & HonoursNoDates);
    job.plainPaper = job.plainPaper && (options & HonoursPlainPaper);
    if (!(options & TakesSubject))
        job.subcategory = 0;
    return job;
}

const std::map<int, PagePrinter> &PagePrinters()
{
    // The annex page printers join this table as they are built.
    static const std::map<int, PagePrinter> printers = {
        {1, {QStringLiteral("TFMOD3ImpFrt"), [](const PageSource &s) { return CoverFrontLayout().layOut(s); }}},
        {2, {QStringLiteral("TFMOD3ImpVrs"), [](const PageSource &s) { return CoverBackLayout().layOut(s); }}},
        // Annexes G, G1, H and J.
        {6, {QStringLiteral("TImpAnxGFrtForm"), [](const PageSource &s) { return AnnexGFrontLayout().layOut(s); }}},
        {7, {QStringLiteral("TImpAnxGVrsForm"), [](const PageSource &s) { return AnnexGBackLayout().layOut(s); }}},
        {8, {QStringLiteral("TFImpAnxHFrt"), [](const PageSource &s) { return AnnexHFrontLayout().layOut(s); }}},
        {9, {QStringLiteral("TFImpAnxHVrs"), [](const PageSource &s) { return AnnexHBackLayout().layOut(s); }}},
        {14, {QStringLiteral("TFImpAnxJFrt"), [](const PageSource &s) { return AnnexJFrontLayout().layOut(s); }}},
        {15, {QStringLiteral("TFImpAnxJVrs"), [](const PageSource &s) { return AnnexJBackLayout().layOut(s); }}},
        {18, {QStringLiteral("TFImpAnxG1"), nullptr, RenderAnnexG1}},
        // Annexes B, C, D, E and F.
        {3, {QStringLiteral("TImpAnxEForm"), [](const PageSource &s) { return AnnexELayout().layOut(s); }}},
        {4, {QStringLiteral("TImpAnxFFrtForm"), [](const PageSource &s) { return AnnexFFrontLayout().layOut(s); }}},
        {5, {QStringLiteral("Anexo F - Verso"), nullptr, AnnexFBackPages}},
        {12, {QStringLiteral("TImpAnxBFrtForm"), [](const PageSource &s) { return AnnexBFrontLayout().layOut(s); }}},
        {13, {QStringLiteral("TImpAnxBVrsForm"), [](const PageSource &s) { return AnnexBBackLayout().layOut(s); }}},
        {16, {QStringLiteral("TImpAnxCFrtForm"), [](const PageSource &s) { return AnnexCFrontLayout().layOut(s); }}},
        {17, {QStringLiteral("TImpAnxCVrsForm"), [](const PageSource &s) { return AnnexCBackLayout().layOut(s); }}},
        {19, {QStringLiteral("TImpAnxDForm"), [](const PageSource &s) { return AnnexDLayout().layOut(s); }}},
    };
    return printers;
}

const PagePrinter *FindPagePrinter(int code)
{
    const auto it = PagePrinters().find(code);
    return it == PagePrinters().end() ? nullptr : &it->second;
}

std::vector<FormPage> RenderPages(const PagePrinter &printer, const PageSource &source)
{
    try {
        if (printer.renderSheets)
            return printer.renderSheets(source);
        return {printer.render(source)};
    } catch (const std::runtime_error &e) {
        throw PageRenderError(e.what());
    }
}

std::optional<PrintItem> ParsePrintLabel(const QString &label)
{
    PrintItem item;
    if (label.startsWith(QLatin1String("Anexo G1 - "))) {
        item.code = 18;
        return item;
    }
    for (const auto &[code, text] : HouseholdLabels())
        if (label == text) {
            item.code = code;
            return item;
        }
    for (const SubjectPage &page : SubjectPages()) {
        const QString lead = page.label.left(page.label.size() - 1); // without the "["
        if (!label.startsWith(lead))
            continue;
        const int bracket = label.indexOf(QLatin1Char('['));
        if (bracket < 0 || bracket + 1 >= label.size())
            return std::nullopt;
        item.code = page.code;
        item.subject = label[bracket + 1];
        const int paren = label.indexOf(QLatin1Char('('));
        if (paren >= 0 && paren + 1 < label.size())
            item.subcategory = label[paren + 1] == QLatin1Char('P') ? 2 : 1;
        return item;
    }
    return std::nullopt;
}

int AnnexG1Pages(const IniFile &document)
{
    const int records = document.readCount(section::Shares, QStringLiteral("Registos"), countLimit::ShareRows);
    return (records + ShareRowsPerG1Sheet - 1) / ShareRowsPerG1Sheet;
}

QString HouseholdLabel(int code, const IniFile &document)
{
    for (const auto &[c, text] : HouseholdLabels())
        if (c == code)
            return code == 18 ? text + QString::number(AnnexG1Pages(document)) + QStringLiteral(" Página(s)") : text;
    return QString();
}

const QStringList &SubjectPageKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const SubjectPage &p : SubjectPages())
            k << p.key;
        return k;
    }();
    return keys;
}

QString SubjectPageKey(int code, int subcategory)
{
    for (const SubjectPage &p : SubjectPages()) {
        if (p.code != code)
            continue;
        if (p.key.startsWith(QLatin1Char('J')) || p.key[1] == QLatin1Char('0' + subcategory))
            return p.key;
    }
    return QString();
}

QString SubjectLabel(const QString &key, QChar subject)
{
    for (const SubjectPage &p : SubjectPages())
        if (p.key == key)
            return p.label + subject + QLatin1Char(']');
    return QString();
}

bool HouseholdPageUsable(int code, const IniFile &document)
{
    switch (code) {
    case 1:
    case 2:
        return true;
    case 3:
        return document.readBool(section::CapitalIncome, QStringLiteral("Dados"));
    case 4:
    case 5:
        return document.readBool(section::PropertyIncome, QStringLiteral("Dados"));
    case 6:
    case 7:
        return AnyFlag(document, section::AnnexG, DataFlags(1, 5));
    case 8:
    case 9:
        return AnyFlag(document, section::AnnexH, DataFlags(4, 9));
    case 18:
        return document.sectionExists(section::Shares) && AnnexG1Pages(document) > 0;
    default:
        return false;
    }
}

bool SubjectPageUsable(const QString &key, QChar subject, const IniFile &document)
{
    const QString x(subject);
    if (key.startsWith(QLatin1Char('J')))
        return document.readBool(QStringLiteral("J") + x, QStringLiteral("Dados"));
    const QChar kind = key.size() > 1 ? key[1] : QLatin1Char('1');
    if (key.startsWith(QLatin1Char('B')))
        return AnyFlag(document, QStringLiteral("B") + kind + x, DataFlags(0, 4));
    if (key.startsWith(QLatin1Char('C')))
        return AnyFlag(document, QStringLiteral("B") + kind + x + QStringLiteral("-Org"), DataFlags(0, 4));
    if (key.startsWith(QLatin1Char('D')))
        return AnyFlag(document, QStringLiteral("D") + kind + x, DataFlags(0, 2));
    return false;
}

bool Article119Usable(const IniFile &document) { return document.readBool(section::CapitalIncome, QStringLiteral("Docs")); }

PageSource DocumentPageSource(const IniFile &document, const PrintJob &job, int defaultDomicile, const QString &declarationYear)
{
    PageSource source;
    source.document = &document;
    source.subjectPresent = [&document](QChar letter) { return SubjectPresentInDocument(document, letter); };
    source.annexCounts = StoredOrComputedAnnexCounts(document).values;
    source.defaultDomicile = defaultDomicile;
    source.declarationYear = declarationYear;
    source.today = QDate::currentDate();
    source.job = job;
    return source;
}

QStringList MarkAllPrintList(const IniFile &document, const std::function<bool(QChar)> &subjectPresent)
{
    QStringList list;
    for (const auto &[code, text] : HouseholdLabels())
        if (HouseholdPageUsable(code, document))
            list << HouseholdLabel(code, document);
    for (QChar subject : {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')}) {
        if (subject != QLatin1Char('A') && !(subjectPresent && subjectPresent(subject)))
            continue;
        for (const QString &key : SubjectPageKeys())
            if (SubjectPageUsable(key, subject, document))
                list << SubjectLabel(key, subject);
    }
    return list;
}

} // namespace tav::report
