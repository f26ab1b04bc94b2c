#pragma once

#include "text/Money.h"

#include <QString>
#include <optional>

namespace tav {

// Amounts are typed and shown in euros or, on request, in escudos. Numbers always use "," as the decimal
// separator and "." as the thousands separator, whatever the system's locale.
enum class Currency { Euro, Escudo };

// Euro amounts show as EuroText (text/Money.h): "€ 1.234,56".
// "247.507$": whole escudos with thousands separator.
QString FormatEscudoAmount(double escudos);
QString FormatAmount(double value, Currency currency);

// Reads a typed or formatted amount: the currency signs and blanks are ignored, "." separates thousands and ","
// decimals. An empty text (or one holding only signs) is 0. Nothing when the text is not a number.
std::optional<double> ParseAmountText(const QString &text);

// Why a typed amount cannot be taken.
enum class TypedAmountError { None, NotANumber, TooManyDecimals, TooLarge };

// Reads what is typed in an amount field that shows currency: as ParseAmountText, but an amount with more
// decimals than the currency shows (two for euros, none for escudos) or whose euro value is beyond MaxAmount
// is refused (and error tells why), so that a typed amount is never silently rounded or clipped.
std::optional<double> ReadTypedAmount(const QString &text, Currency currency, TypedAmountError *error = nullptr);

// Whether a typed character may enter an amount field (digits, the separators and the minus sign).
bool AmountCharAllowed(QChar c);

// Escudos to euros rounded to cents, the inverse of ToEscudos (text/Money.h, euros to whole escudos) as the
// currency edit makes them: a euro amount with cents survives the round trip, since half an escudo is less than
// half a cent.
double EscudosToEuros(double escudos);

} // namespace tav
