#include "Money.h"

#include "Rounding.h"

#include <QChar>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tav {

namespace {
QChar g_thousands = QLatin1Char('.');
}

QChar ThousandsSeparator() { return g_thousands; }
void SetThousandsSeparator(QChar separator) { g_thousands = separator; }

QString GroupedNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::fromLatin1(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
    decimals = std::clamp(decimals, 0, 9);
    const double rounded = RoundDecimals(value, decimals);
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString digits;
    quint64 fraction = 0;
    bool negative = false;
    if (std::fabs(rounded * scale) < 9.0e18) {
        const qint64 units = std::llround(rounded * scale);
        negative = units < 0;
        const quint64 magnitude = negative ? quint64(-units) : quint64(units);
        digits = QString::number(magnitude / quint64(scale));
        fraction = magnitude % quint64(scale);
    } else {
        // Beyond 64-bit units (amounts a return never holds): the whole part from the double itself, no cents.
        negative = rounded < 0;
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(rounded));
        digits = QString::fromLatin1(buf);
    }
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, g_thousands);
    if (decimals > 0)
        digits += QLatin1Char(',') + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString EuroText(double euros)
{
    const QString number = GroupedNumber(euros, 2);
    if (number.startsWith(QLatin1Char('-')))
        return QStringLiteral("-€ ") + number.mid(1);
    return QStringLiteral("€ ") + number;
}

double ToEscudos(double euros) { return RoundDecimals(euros * EscudosPerEuro, 0); }

QString EscudoText(double euros) { return GroupedNumber(ToEscudos(euros), 0) + QLatin1Char('$'); }

QString PercentText(double percent) { return GroupedNumber(percent, 2) + QStringLiteral(" %"); }

} // namespace tav
