#include "AmountText.h"

#include "Rounding.h"

#include <cmath>

namespace tav {

namespace {
QChar g_thousands = QLatin1Char('.');

// Groups the digits of a non-negative whole number in threes.
QString GroupDigits(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += g_thousands;
        out += digits[i];
    }
    return out;
}
} // namespace

QChar ThousandsSeparator() { return g_thousands; }
void SetThousandsSeparator(QChar separator) { g_thousands = separator; }

QString FormatEuros(double euros)
{
    const double rounded = Round2(euros);
    const bool negative = rounded < 0;
    // Cents as a whole number, so that no binary fraction shows through.
    const double cents = std::fabs(std::round(rounded * 100.0));
    const QString all = QString::number(cents, 'f', 0).rightJustified(3, QLatin1Char('0'));
    const QString whole = all.left(all.size() - 2);
    const QString fraction = all.right(2);
    return (negative ? QStringLiteral("-") : QString()) + QString(QChar(0x20AC)) + QLatin1Char(' ')
        + GroupDigits(whole) + QLatin1Char(',') + fraction;
}

QString FormatEscudoAmount(double escudos)
{
    const double whole = std::round(escudos); // half away from zero
    const bool negative = whole < 0;
    return (negative ? QStringLiteral("-") : QString()) + GroupDigits(QString::number(std::fabs(whole), 'f', 0))
        + QLatin1Char('$');
}

QString FormatAmount(double value, Currency currency)
{
    return currency == Currency::Euro ? FormatEuros(value) : FormatEscudoAmount(value);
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
        } else if (c == QLatin1Char('.') || c == g_thousands || c.isSpace() || c == QChar(0x20AC)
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

bool AmountCharAllowed(QChar c)
{
    return (c.isDigit() && c.unicode() < 128) || c == QLatin1Char(',') || c == QLatin1Char('.')
        || c == QLatin1Char('-');
}

double EurosToEscudos(double euros)
{
    return std::round(euros * EscudosPerEuro);
}

double EscudosToEuros(double escudos)
{
    return Round2(escudos * (1.0 / EscudosPerEuro));
}

} // namespace tav
