#pragma once

#include "AnnexFields.h"
#include "Quadro.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace tav {

class IniFile;

// Category B income of one subject and one activity: Annex B (no organised accounts), Annex C (organised
// accounts) and Annex D (fiscal transparency, undivided inheritance). Each activity of a subject has its own
// section; the tables below take that section.

enum class BusinessAnnex { B, C, D };

// Activity 1: agricultural, silvicultural or livestock; 2: professional, commercial and industrial.
QString ActivityName(int activity);
// "B1A", "B2E-Org", "D1C".
QString BusinessSection(BusinessAnnex annex, int activity, QChar subject);
// The subject at the foot of a quadro page: "Sujeito Passivo A" for A and B, "Dependente 1".."3" for C..E.
QString FootSubjectText(QChar subject);

// A field of a general information panel with the caption beside it; lookups name their code table.
struct GeneralInfoRow {
    FieldSpec field;
    QString caption;
    int maxLength = 0;  // texts
    QString lookup;     // "CCIRS" or "CCAE" for the code fields
};

// ---- Annex B ----
std::vector<GeneralInfoRow> AnnexBGeneralRows(const QString &section);
// "Dados0": a text filled, the percentage or the losses not 0, "Acto Isolado " or the accessory-income rules
// checked (the Yes boxes and the date do not count).
FlagSpec AnnexBGeneralFlag(const QString &section);
Quadro AnnexBIncomeQuadro(const QString &section);      // quadro 4, boxes 12-30
Quadro AnnexBDeductionsQuadro(const QString &section);  // quadro 7, boxes 52-55
Quadro AnnexBIncreasesQuadro(const QString &section);   // quadro 8, boxes 56-58
Quadro AnnexBExpensesQuadro(const QString &section);    // quadro 9, boxes 59-67
Quadro AnnexBAutonomousQuadro(const QString &section);  // quadro 10, boxes 68-70
Quadro AnnexBLossesQuadro(const QString &section);      // quadro 6, the deceased's losses
// The general expenses that a subject taxed by the rules of category A cannot declare.
QStringList AnnexBCategoryAExcludedBoxes();
// The total of quadro 9 carried into quadro 4 of the same section: 28 = 67, 29 = 27 + 67, 30 = 26 - 29.
void CarryExpensesToIncome(IniFile &doc, const QString &section);

// ---- Annex C ----
std::vector<GeneralInfoRow> AnnexCGeneralRows(const QString &section);
// "Dados0": a taxpayer number or code filled, an amount or the percentage not 0, a Yes box checked (the date
// does not count).
FlagSpec AnnexCGeneralFlag(const QString &section);
// Box 216: a quarter of the taxable proceeds, the cap of the fiscal cost of the expenses of quadro 5.
double ExpenseCostCap(double proceeds);
Quadro AnnexCProfitQuadro(const QString &section);      // quadro 4, lines 1-46 (boxes 101-146)
Quadro AnnexCExpensesQuadro(const QString &section);    // quadro 5, boxes 201-216
Quadro AnnexCRegimesQuadro(const QString &section);     // quadro 6, boxes 217-222
Quadro AnnexCLossesQuadro(const QString &section);      // quadro 7, boxes 223-243
Quadro AnnexCDeductionsQuadro(const QString &section);  // quadro 8, boxes 244-247
Quadro AnnexCAutonomousQuadro(const QString &section);  // quadro 9, boxes 248-252
Quadro AnnexCReinvestmentQuadro(const QString &section); // quadro 10, years N-3 .. N
Quadro AnnexCMadeiraQuadro(const QString &section);     // quadro 11, box 258

// The fiscal cost and the correction of the expenses of quadro 5: vehicles (half of them), representation,
// professional training and travel (each at most a tenth of the proceeds), all together at most a quarter of the
// proceeds; a correction is the expense less its cost.
struct ExpenseCosts {
    std::array<double, 4> cost{};
    std::array<double, 4> correction{};
};
ExpenseCosts AnnexCExpenseCosts(double proceeds, const std::array<double, 4> &expenses);

// ---- Annex D ----
std::vector<GeneralInfoRow> AnnexDGeneralRows(const QString &section);
FlagSpec AnnexDGeneralFlag(const QString &section); // "Dados0": the establishment filled
Quadro AnnexDIncomeQuadro(const QString &section);     // quadro 4, boxes 8-12
Quadro AnnexDRegimesQuadro(const QString &section);    // quadro 5, boxes 13-18
Quadro AnnexDDeductionsQuadro(const QString &section); // quadro 6, boxes 19-23
Quadro AnnexDLossesQuadro(const QString &section);     // quadro 7, boxes 24-44
Quadro AnnexDMadeiraQuadro(const QString &section);    // quadro 8, box 45

// The fields of a general information panel.
std::vector<FieldSpec> GeneralFields(const std::vector<GeneralInfoRow> &rows);

} // namespace tav
