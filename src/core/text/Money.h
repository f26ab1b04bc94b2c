#pragma once

#include <QString>

namespace tav {

// Escudos per euro, the fixed conversion rate.
constexpr double EscudosPerEuro = 200.482;

// The largest amount a return can hold: what the official form's amount boxes show whole (nine digits of euros
// and the cents). Larger amounts are refused when typed and reported when read from a document.
constexpr double MaxAmount = 999999999.99;

// Amount texts with the program's separators ("," decimal, "." thousands), whatever the system's locale.
// A value that rounds to zero never shows a minus sign.

// The thousands separator of amount texts: "." for the whole run; printing may change it for the time its
// dialog is open.
QChar ThousandsSeparator();
void SetThousandsSeparator(QChar separator);

// value rounded half away from zero to the given decimals, thousands grouped: 1234.5 -> "1.234,50".
QString GroupedNumber(double value, int decimals);
// The euro display "€ ,0.00": "€ 1.234,50"; negative "-€ 1.234,50".
QString EuroText(double euros);
// Euros in whole escudos, rounded half away from zero.
double ToEscudos(double euros);
// The escudo display ",0$" of a euro amount: 1234.5 -> "247.495$"; negative "-247.495$".
QString EscudoText(double euros);
// A percentage "0.00 %": 24 -> "24,00 %".
QString PercentText(double percent);

} // namespace tav
