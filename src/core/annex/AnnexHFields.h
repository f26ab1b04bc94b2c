#pragma once

#include "AnnexFields.h"
#include "LineTable.h"
#include "Quadro.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tav {

class IniFile;

// Annex H (tax benefits): the quadro tables of its pages, the holders of the amounts, the partly exempt income
// kept on two lines and the benefit lines of quadro 7 with their consolidation into "Anexo-H-Benef".

// A holder: the subject letter, "-" and that subject's taxpayer number ("A-123456789").
QString SubjectHolder(const IniFile &doc, QChar subject);
// The holders of the household in subject order, one per subject with a taxpayer number.
QStringList HolderChoices(const IniFile &doc);

// The pages' quadro tables (holders: the choice list of the holder boxes).
Quadro AnnexHExemptQuadro(const QStringList &holders);        // quadro 4, rows 401-408
Quadro AnnexHPartlyExemptQuadro(const QStringList &holders);  // quadro 5, row 501
Quadro AnnexHSportsQuadro(const QStringList &holders);        // quadro 6, rows 601-602
Quadro AnnexHAbatementsQuadro();                              // quadro 8, boxes 741-744
Quadro AnnexHTransitionQuadro();                              // quadro 9, rows 801-804
Quadro AnnexHInvestmentCreditQuadro();                        // quadro 10, 901Val-906Val
// Quadro 11: "À colecta" (751-759, control sum 7A_Total) beside "Ao rendimento" (751B-758B, summed apart
// into 7A_TotalB by the page), and quadro 12.
Quadro AnnexHSurchargesQuadro();
Quadro AnnexHWealthQuadro();
// The quadro 12 amounts that its "Sim" box enables.
QStringList WealthAmountKeys();

// Quadro 5 keeps its two lines first: the stored entries 1 to 5 of row 501 with an amount above 0, in order,
// become lines 1 and 2; entries left over are removed (a save writes the two lines only, so a stale entry would
// come back on the next load). Returns whether the document changed.
bool CompactPartlyExemptIncome(IniFile &doc);

// The tax benefit codes of quadro 7, in the order of the code list.
struct BenefitCode {
    QString code;
    QString description;
};
const std::vector<BenefitCode> &BenefitCodes();
bool IsBenefitCode(const QString &code);
// Codes that only the taxpayers A and B may hold.
bool CodeForTaxpayersOnly(const QString &code);

constexpr int BenefitLineCount = 18;

// Quadro 7 as a line table: 18 lines ("01".."18", in two blocks) of a benefit code ("C<n>Cod", key "<n>Cod",
// its list button "btnCod<n>"), a holder ("C<n>Tit", "<n>Tit") and an amount ("C<n>Val", "<n>Val") with their
// control sum "Soma7" ("7_Total", box 008). An amount needs its code and its holder. With the household's
// document the holders are its subjects' and a stored holder whose taxpayer number has changed is shown by its
// letter.
LineTable AnnexHDeductionsTable();
LineTable AnnexHDeductionsTable(const IniFile &doc);

// One line of quadro 7.
struct BenefitLine {
    QString code;
    QString holder;
    double value = 0;
};
std::vector<BenefitLine> ReadBenefitLines(const IniFile &doc);

// The first line with an amount that lacks its code or its holder: the line (0-based) and the message; line
// -1 when every line with an amount is complete.
struct BenefitLineProblem {
    int line = -1;
    QString message;
};
BenefitLineProblem FindIncompleteBenefitLine(const std::vector<BenefitLine> &lines);

// What to do with a line whose code and holder repeat an earlier line's.
enum class DuplicateLine { Add, Drop, Keep };
// The lines kept at saving: complete lines in line order (incomplete ones without amount are dropped), each
// repeat resolved by decide(line, earlierLine) (0-based positions in lines), then sorted by code and holder
// without regard to case.
std::vector<BenefitLine> ConsolidateBenefitLines(const std::vector<BenefitLine> &lines,
                                                 const std::function<DuplicateLine(int line, int earlier)> &decide);
// Stores lines as quadro 7 (the 18 lines cleared first, "7_Total" their sum) and rebuilds "Anexo-H-Benef":
// per code and first letter of the holder, the sum of the amounts.
void WriteBenefitLines(IniFile &doc, const std::vector<BenefitLine> &lines);
// Rebuilds "Anexo-H-Benef" from the stored lines that have both a code and a holder, as they stand.
void RebuildBenefitSection(IniFile &doc);

} // namespace tav
