#pragma once

// The printable pages of a return: page codes with their margin columns and the options each honours, the
// page printers (a table from page code to printer that the annex printers join), the print item labels of
// the print list and which pages hold data.

#include "FormLayout.h"

#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace tav::report {

enum PageOption : unsigned { HonoursBold = 1, HonoursNoZeros = 2, HonoursNoDates = 4, HonoursPlainPaper = 8, TakesSubject = 16 };

struct PageCode {
    int code = 0;
    QString marginLeft;  // the printer margins column of the left offset ("M3FE"); empty: none applied
    QString marginTop;   // and of the top offset ("M3FT")
    unsigned options = 0;
};

// Every page code, 1 to 19 (10 and 11 are not used).
const std::vector<PageCode> &PageCodes();
const PageCode *FindPageCode(int code);
// The job with only the options the page honours.
PrintJob HonouredJob(int code, PrintJob job);

struct PagePrinter {
    QString name; // the printer's class name ("TFMOD3ImpFrt")
    std::function<FormPage(const PageSource &)> render;
    // A list page prints as many sheets as its rows need (none without rows); it takes render's place.
    std::function<std::vector<FormPage>(const PageSource &)> renderSheets = {};
};
// The page printers by page code. A page code without an entry has no printer yet.
const std::map<int, PagePrinter> &PagePrinters();
const PagePrinter *FindPagePrinter(int code);

// One entry of the print list, from its label.
struct PrintItem {
    int code = 0;
    QChar subject;   // per-subject pages: the letter after the first "["
    int subcategory = 0; // Annex B, C and D: 1 for kind letter A, 2 for P (the letter after the first "(")
};
std::optional<PrintItem> ParsePrintLabel(const QString &label);

// The label of a household page ("Mod. 3 - Frente"); the Annex G1 label counts its pages.
QString HouseholdLabel(int code, const IniFile &document);
// The per-subject tick keys of "Impressao.IRS" in print-list order: JFrt, JVrs, C1Frt, C1Vrs, C2Frt, C2Vrs,
// B1Frt, B1Vrs, B2Frt, B2Vrs, D1, D2.
const QStringList &SubjectPageKeys();
// The label of a per-subject page by its tick key ("B1Frt" → "Anexo B (A) - Frente [X]").
QString SubjectLabel(const QString &key, QChar subject);
// Annex G1: share-sale records / 31 rounded up.
int AnnexG1Pages(const IniFile &document);

// Which household pages hold data (page codes 1 to 9 and 18), from the has-data flags.
bool HouseholdPageUsable(int code, const IniFile &document);
// Which per-subject pages of subject hold data, by tick key.
bool SubjectPageUsable(const QString &key, QChar subject, const IniFile &document);
// The Art. 119 declaration: key "Docs" of section "Capitais".
bool Article119Usable(const IniFile &document);

// What a page reads from a document on its own (no window): subjects present by name and taxpayer number,
// the stored or computed annex quantities, the default tax domicile given, today's date.
PageSource DocumentPageSource(const IniFile &document, const PrintJob &job, int defaultDomicile = 0,
                              const QString &declarationYear = QStringLiteral("2001"));

// The print list after mark all: every usable household page, then subject by subject (A to E, present
// subjects only) its usable pages, each in print-list order.
QStringList MarkAllPrintList(const IniFile &document, const std::function<bool(QChar)> &subjectPresent);

} // namespace tav::report
