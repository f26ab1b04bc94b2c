#pragma once

// The figures of the calculation results: the grids of the results screen (household and per subject), the
// amount to pay or to receive, and the lines of the tax calculation that the reports print.

#include "calc/CalculationState.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tav {

// A grid of 10 columns by 11 rows; row 0 and column 0 are headers. Columns 1 to 8 are the categories A to H,
// column 9 the total.
constexpr int ResultsGridColumns = 10;
constexpr int ResultsGridRows = 11;
constexpr int TotalColumn = 9;
enum ResultsGridRow {
    RowGross = 1,
    RowLosses,
    RowSpecificDeductions,
    RowNetIncome,
    RowAbatements,
    RowTaxableIncome,
    RowTax,
    RowTaxDeductions,
    RowWithholdings,
    RowPaymentsOnAccount
};

QStringList ResultsGridColumnHeaders(); // "", "Cat. A", "Anx. B", … "Total"
QStringList ResultsGridRowHeaders();    // "", "Rend. Bruto", … "Pgtos. Conta"

class ResultsGrid {
public:
    // A data cell (row and column from 1); empty when the cell is blank.
    std::optional<double> value(int row, int column) const;
    void set(int row, int column, double value);
    // The text of any cell: the headers, the euro text of a figure, "" for a blank cell.
    QString text(int row, int column) const;
    // A figure as the reports read it back: the value rounded to cents, 0 for a blank cell.
    double figure(int row, int column) const;

private:
    std::array<std::array<std::optional<double>, ResultsGridColumns>, ResultsGridRows> cells_{};
};

ResultsGrid HouseholdGrid(const CalculationState &state);
ResultsGrid SubjectGrid(const CalculationState &state, int subject);

// The amount of the result as the screen shows it.
struct ResultAmount {
    bool toPay = false;   // FinalResult > 0
    double euros = 0;     // never negative
    QString caption;      // " a pagar :" or " a receber :"
    QString euroText;     // "€ 1.516,14 "
    QString escudoText;   // "303.959$ "
};
ResultAmount FinalAmount(const CalculationState &state);

// One line of the tax calculation: its label and the texts of its euro and escudo columns.
struct TaxLine {
    QString label;
    QString euros;
    QString escudos;
};
// The lines of "Cálculo do Imposto" for the household, in print order.
std::vector<TaxLine> TaxCalculationLines(const CalculationState &state);

// The rate label of the screen: "Taxa Aplicada: 24,00 %".
QString RateAppliedText(const CalculationState &state);
// The domicile label: the text for "DomFiscal" 1 or 2, empty otherwise.
QString DomicileText(int domFiscal);
// The isolated-act warnings, per subject A … E, agricultural before professional.
QStringList IsolatedActWarnings(const CalculationState &state);

} // namespace tav
