#pragma once

// The page printers of the cover page (Mod. 3): the front "TFMOD3ImpFrt" and the back "TFMOD3ImpVrs", each a
// layout table filled from the declaration document.

#include "FormLayout.h"

namespace tav::report {

// The disabled dependants' taxpayer numbers of rows A (60% to 79%) and B (over 80%) of quadro 8: slot k of a
// row holds the k-th disabled dependant (C, D, E in that order) when it belongs to that row, else blanks.
struct DisabledDependantSlots {
    std::array<QString, 3> rowA;
    std::array<QString, 3> rowB;
};
DisabledDependantSlots ComputeDisabledDependantSlots(const IniFile &document);

// The bank account number as its 21 boxes print it.
QString NibBoxesText(const QString &nib);

const LayoutTable &CoverFrontLayout();
const LayoutTable &CoverBackLayout();

} // namespace tav::report
