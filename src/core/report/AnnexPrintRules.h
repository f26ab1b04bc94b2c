#pragma once

// The rules the annex page tables of Annexes G, G1, H and J share: a key's text, amount or date part from a
// section, a holder's taxpayer number as nine boxes, and the amount groups at the pitch those pages use.

#include "FormLayout.h"

namespace tav::report {

// The whole text of a key.
TextRule SectionText(const QString &section, const QString &key);
// An amount of a key (a missing key reads 0).
AmountRule SectionAmount(const QString &section, const QString &key);
// One part of a date kept as a day count: 'A' the year ("%.4d"), 'M' the month, 'D' the day ("%.2d"); empty
// when the day count is not positive.
QString DatePartText(double dayCount, QChar part);

// A holder as its nine boxes print it: a text longer than nine characters ("A-123456789") gives the nine from
// its third character on; then padded on the left with blanks to nine.
QString HolderNifText(const QString &holder);

// The distance between the amount groups of these pages (AnnexAmount of the annex page header) and the width the
// three groups take.
constexpr double AnnexAmountStep = 7.5;
constexpr double AnnexAmountWidth = 2 * AnnexAmountStep + 5;

// A date as three digit-box elements named prefix + "A", "M" and "D" + suffix (year, month, day) from x, AnnexDateWidth
// wide; the rule gives the date's day count; source names the key it prints.
constexpr double AnnexDatePitch = 3.1;
constexpr double AnnexDateWidth = 8 * AnnexDatePitch + 2.0;
using DayCountRule = std::function<double(const PageSource &)>;
void AnnexDateBoxes(LayoutTable &table, const QString &prefix, const QString &suffix, double x, double y, const DayCountRule &dayCount,
                    const QString &source);
// The day count of a key.
DayCountRule SectionDayCount(const QString &section, const QString &key);

} // namespace tav::report
