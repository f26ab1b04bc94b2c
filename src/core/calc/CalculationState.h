#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <vector>

namespace tav {

// Subjects in their fixed order: the taxpayers A and B, the dependants C, D and E (rows 0 to 4).
constexpr int SubjectCount = 5;
enum Subject { SubjectA, SubjectB, SubjectC, SubjectD, SubjectE };
inline QChar SubjectLetter(int subject) { return QChar(char16_t(u'A' + subject)); }

// Income categories in their fixed order (columns 0 to 7). E, F and G are household-level (row A only).
constexpr int CategoryCount = 8;
enum Category { CatA, CatB, CatC, CatD, CatE, CatF, CatG, CatH };

using SubjectCategoryTable = std::array<std::array<double, CategoryCount>, SubjectCount>;
using SubjectAmounts = std::array<double, SubjectCount>;

double Sum(const SubjectCategoryTable &table);
double RowSum(const SubjectCategoryTable &table, int subject);
double ColumnSum(const SubjectCategoryTable &table, int category);

// One line of the abatements or deductions list: the fields "Descrição", "Indicado" and "Aceite".
struct ResultRow {
    QString description;
    double declared = 0;
    double accepted = 0;
};

// What a calculation leaves behind for the results screen, the main window and the cover page printing.
// Every run clears all of it before any step reads it.
struct CalculationState {
    SubjectCategoryTable GrossIncome{};         // after the disability benefit
    SubjectCategoryTable GrossBeforeBenefits{}; // before the benefit, with the full annex B amounts
    SubjectCategoryTable SpecificDeductions{};
    SubjectCategoryTable CarriedLosses{};
    SubjectCategoryTable NetIncome{};
    SubjectCategoryTable Withholdings{};
    SubjectCategoryTable PaymentsOnAccount{};

    SubjectAmounts AgriculturalAsA{};   // 60% of agricultural receipts taxed under the rules of category A
    SubjectAmounts AgriculturalB{};     // agricultural part of category B
    SubjectAmounts AgriculturalOrg{};   // 60% of the agricultural organised-accounts profit
    SubjectAmounts BusinessReceipts{};  // gross receipts of annex B, both subcategories

    // Per subject: isolated-act income too large, agricultural [0] and professional [1].
    std::array<std::array<bool, 2>, SubjectCount> IsolatedActFlags{};

    double AbatementsTotal = 0;
    double TaxableIncome = 0;          // may be negative
    double ExemptIncomeForRate = 0;
    int Quotient = 0;                  // 1 or 2 after a run on a document
    double RateApplied = 0;            // percent
    double ParcelApplied = 0;
    double TaxByRates = 0;
    double SpecialRateTax = 0;         // no step computes it
    double GrossTax = 0;
    double DeductionsFromTax = 0;
    double TaxSurcharges = 0;
    double AutonomousTax = 0;
    double ResultBeforeAutonomous = 0;
    double FinalResult = 0;            // to pay when positive, to receive when negative

    bool MinimumIncomeApplied = false;

    std::vector<ResultRow> tblAbat;    // abatements, in the order the steps added them
    std::vector<ResultRow> tblDed;     // deductions from the tax

    void clear() { *this = CalculationState(); }
};

} // namespace tav
