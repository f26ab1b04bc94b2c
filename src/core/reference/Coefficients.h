#pragma once

#include <optional>
#include <vector>

namespace tav {

// One row of the devaluation coefficient table: the factor that updates an acquisition value of Ano to the
// tax year Exercicio.
struct CoefficientRow {
    int taxYear;
    int year;
    double coefficient;
};

// The 302 built-in rows, in insertion order: tax year 1999, then 2000, then 2001, each by year of acquisition.
const std::vector<CoefficientRow> &BuiltInCoefficients();
// Lookup in the built-in rows; nothing for a tax year or year of acquisition without a row.
std::optional<double> BuiltInCoefficient(int taxYear, int year);

} // namespace tav
