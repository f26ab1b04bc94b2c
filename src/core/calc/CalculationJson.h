#pragma once

#include <QString>
#include <string>

namespace tav {

class TaxEngine;

// The state of the engine's last run as one line of JSON (UTF-8, no line end): the tables, the household
// totals, the abatements and deductions lists, the capital gains of selectors 0, 4, 6, 8, 9 and 10, and the
// document keys the run wrote ("Section/Key": value). Numbers in their shortest round-trip form.
std::string CalculationJson(const TaxEngine &engine);

// Shortest text that reads back as the same double ("0" for both zeros).
void AppendJsonNumber(std::string &out, double value);
void AppendJsonString(std::string &out, const QString &text);

} // namespace tav
