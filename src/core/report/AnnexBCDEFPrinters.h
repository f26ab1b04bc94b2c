#pragma once

// The page printers of Annexes B (front "TImpAnxBFrtForm", back "TImpAnxBVrsForm"), C (front "TImpAnxCFrtForm",
// back "TImpAnxCVrsForm"), D ("TImpAnxDForm"), E ("TImpAnxEForm") and F (front "TImpAnxFFrtForm", and the back's
// continuation list of the property rows), each a layout table filled from the declaration document.

#include "FormLayout.h"

namespace tav {
struct MemTable;
}

namespace tav::report {

// The section of a per-subject annex page for the job's subject and subcategory (subject A and subcategory 1
// when the job names none): Annex B "B1A", Annex C "B1A-Org", Annex D "D1A".
QString AnnexBSection(const PrintJob &job);
QString AnnexCSection(const PrintJob &job);
QString AnnexDSection(const PrintJob &job);

const LayoutTable &AnnexBFrontLayout();
const LayoutTable &AnnexBBackLayout();
const LayoutTable &AnnexCFrontLayout();
const LayoutTable &AnnexCBackLayout();
const LayoutTable &AnnexDLayout();
const LayoutTable &AnnexELayout();
const LayoutTable &AnnexFFrontLayout();

// The Annex F back: the property rows from the 18th on, 42 a page, under the carried total of the first 17
// rents and with a running total at each page's foot. No page when there are fewer than 18 rows.
constexpr int AnnexFFrontRows = 17;
constexpr int AnnexFBackRowsPerPage = 42;
std::vector<FormPage> AnnexFBackPages(const PageSource &source);
// What the print dialog tells when the back has nothing to print.
QString AnnexFBackEmptyText();
// The rent of a property row as its amount groups join on the back list ("%3.3s  %3.3s  %2.2s").
QString JoinedAmount(double value);

// The property rows of a document file: the Annex F table beside it ("Definitivo-AnxF" for "Definitivo.IRS").
// An absent table gives no rows; false with *error when the table cannot be read.
bool LoadAnnexFProperties(const QString &documentPath, MemTable &rows, QString *error = nullptr);

} // namespace tav::report
