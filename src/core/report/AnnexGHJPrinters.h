#pragma once

// The page printers of Annexes G (front "TImpAnxGFrtForm", back "TImpAnxGVrsForm"), G1 ("TFImpAnxG1", a list of
// 31 share sales a page), H (front "TFImpAnxHFrt", back "TFImpAnxHVrs") and J (front "TFImpAnxJFrt", back
// "TFImpAnxJVrs"), each a layout table filled from the declaration document. A row's source names the document
// keys it prints.

#include "FormLayout.h"

#include <stdexcept>

namespace tav::report {

const LayoutTable &AnnexGFrontLayout();
const LayoutTable &AnnexGBackLayout();
const LayoutTable &AnnexHFrontLayout();
const LayoutTable &AnnexHBackLayout();
// The Annex J pages read section "J" + the job's subject letter.
const LayoutTable &AnnexJFrontLayout();
const LayoutTable &AnnexJBackLayout();

// Annex H box 501: the first two of its five holders with a positive value, as (holder's nine boxes, value).
struct PartlyExemptHolder {
    QString nif;
    double value = 0;
};
std::vector<PartlyExemptHolder> PartlyExemptHolders(const IniFile &document);

// Annex J front: the sums of the rows' values and taxes whose nature gives the box code (4 to 19); rows with
// no nature never count.
struct ForeignIncomeBox {
    double value = 0;
    double tax = 0;
};
ForeignIncomeBox ForeignIncomeOfCode(const IniFile &document, QChar subject, int code);

// Annex G1: the share sales of section "Accoes", 31 to a sheet.
constexpr int G1RowsPerSheet = 31;
struct ShareSale {
    QString id;
    double realisationDate = 0; // day counts
    double realisationValue = 0;
    double acquisitionDate = 0;
    double acquisitionValue = 0;
};
// A list that cannot be printed: a record it counts is missing or a value is not a number.
class BrokenPageData : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
std::vector<ShareSale> ReadShareSales(const IniFile &document); // throws BrokenPageData
// An amount of the list as its three groups joined: thousands, units and cents, two blanks apart.
QString G1AmountText(double value);
// Every sheet of the list (none without records); throws BrokenPageData.
std::vector<FormPage> RenderAnnexG1(const PageSource &source);

} // namespace tav::report
