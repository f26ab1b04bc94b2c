#include "AmountText.h"

#include "text/Rounding.h"

#include <cmath>

namespace tav {

QString FormatEscudoAmount(double escudos) { return GroupedNumber(escudos, 0) + QLatin1Char('$'); }

QString FormatAmount(double value, Currency currency)
{
    return currency == Currency::Euro ? EuroText(value) : FormatEscudoAmount(value);
}

std::optional<double> ParseAmountText(const QString &text)
{
    QString digits;
    bool negative = false;
    bool decimal = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
        } else if (c == QLatin1Char(',')) {
            if (decimal)
                return std::nullopt;
            decimal = true;
            digits += QLatin1Char('.');
        } else if (c == QLatin1Char('-')) {
            if (negative || !digits.isEmpty())
                return std::nullopt;
            negative = true;
        } else if (c == QLatin1Char('.') || c == ThousandsSeparator() || c.isSpace() || c == QChar(0x20AC)
                   || c == QLatin1Char('$') || c == QChar(0x00A0)) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (digits.isEmpty() || digits == QLatin1String("."))
        return 0.0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> ReadTypedAmount(const QString &text, Currency currency, TypedAmountError *error)
{
    auto refuse = [error](TypedAmountError why) -> std::optional<double> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (error)
        *error = TypedAmountError::None;
    const std::optional<double> value = ParseAmountText(text);
    if (!value)
        return refuse(TypedAmountError::NotANumber);
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        int decimals = 0;
        for (int i = comma + 1; i < text.size(); ++i) {
            if (text[i].isDigit())
                ++decimals;
        }
        if (decimals > (currency == Currency::Euro ? 2 : 0))
            return refuse(TypedAmountError::TooManyDecimals);
    }
    const double euros = currency == Currency::Euro ? *value : EscudosToEuros(*value);
    if (std::fabs(euros) > MaxAmount)
        return refuse(TypedAmountError::TooLarge);
    return value;
}

bool AmountCharAllowed(QChar c)
{
    return (c.isDigit() && c.unicode() < 128) || c == QLatin1Char(',') || c == QLatin1Char('.')
        || c == QLatin1Char('-');
}

double EscudosToEuros(double escudos)
{
    return Round2(escudos * (1.0 / EscudosPerEuro));
}

} // namespace tav
