#pragma once

#include <QString>
#include <QVariantMap>

namespace tav {

// The computations of the two maps' entry forms, on a row as the tables hold it (field name -> value). Each
// chain runs from the step named and changes only the fields its steps compute.

// Depreciation map: 1 the depreciation of the year from the value and the rate, 2 the accumulated depreciation
// (capped at the acquisition value by lowering the year's depreciation), 3 the depreciation not accepted.
enum class DepreciationStep { YearAmount = 1, Accumulated = 2, NotAccepted = 3 };
void RunDepreciationChain(QVariantMap &row, DepreciationStep from);
// Earlier depreciation above the acquisition value: the entry form warns (and keeps the values).
bool EarlierDepreciationTooHigh(const QVariantMap &row);
QString EarlierDepreciationWarning();

// Capital gains map: 1 the accounting gain, 2 the updated net value (coefficient rounded to two decimals),
// 3 the fiscal gain.
enum class CapitalGainStep { AccountingGain = 1, UpdatedValue = 2, FiscalGain = 3 };
void RunCapitalGainChain(QVariantMap &row, CapitalGainStep from);

// The sign texts kept beside the two gains: "+" for zero or above, "-" below.
QString StoredGainSign(double value);
// The sign printed beside a gain: "+" above zero, "-" below, nothing for zero.
QString PrintedGainSign(double value);

} // namespace tav
