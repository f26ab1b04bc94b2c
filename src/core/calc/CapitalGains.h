#pragma once

#include <QDate>
#include <functional>
#include <optional>

namespace tav {

class IniFile;
class DocumentValues;

// The devaluation coefficient table: (tax year, year of acquisition) → factor, nothing when there is no row.
using CoefficientLookup = std::function<std::optional<double>(int taxYear, int year)>;

// Day numbers count from 30 December 1899 (fractions ignored).
int YearOfDayNumber(double dayNumber);
double DayNumberOf(const QDate &date);

// The factor that updates an acquisition value: the coefficient of the 2001 table for the year of the
// acquisition date, rounded to cents; 1 when the table has no such row. It applies whatever the holding
// period, so the sale date does not enter.
class DevaluationCoefficients {
public:
    explicit DevaluationCoefficients(CoefficientLookup lookup = {}); // empty: the built-in rows
    double DevaluationCoefficient(double saleDate, double acquisitionDate) const;

private:
    CoefficientLookup lookup_;
};

// The capital gains of annex G that count, quadro by quadro.
struct CapitalGainsQuadros {
    double realEstate = 0;             // quadros 4 and 5: half of the balance after reinvestment
    double intellectualProperty = 0;   // quadro 6
    double contractualPositions = 0;   // quadro 7
    double shares = 0;                 // quadro 8 as it enters the total: 75% when aggregated, else 0
    double sharesShown = 0;            // quadro 8 on its own: 75% when aggregated, else the whole gain
    double derivatives = 0;            // quadro 9
    double otherIncrements = 0;        // quadro 10
    double investorClubs = 0;          // quadro 11
};

CapitalGainsQuadros ComputeCapitalGains(const DocumentValues &document, const DevaluationCoefficients &coefficients,
                                        const QDate &today);

// Selector 0: household total; 4 or 5: quadros 4 and 5; 6 or 7: quadros 6 and 7; 8: quadro 8; 9: quadro 9;
// 10 or 11: quadros 10 and 11; anything else 0.
double CapitalGainsForSelector(const CapitalGainsQuadros &quadros, int selector);

// The annex G forms' figure: reads the document only.
double CapitalGains(const DocumentValues &document, int selector, const DevaluationCoefficients &coefficients,
                    const QDate &today);
double CapitalGains(const IniFile &document, int selector, const DevaluationCoefficients &coefficients = DevaluationCoefficients(),
                    const QDate &today = QDate::currentDate());

} // namespace tav
