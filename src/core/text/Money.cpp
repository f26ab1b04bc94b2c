#include "Money.h"

#include "Rounding.h"

#include <QChar>
#include <cmath>

namespace tav {

namespace {
QChar g_thousands = QLatin1Char('.');
}

QChar ThousandsSeparator() { return g_thousands; }
void SetThousandsSeparator(QChar separator) { g_thousands = separator; }

QString GroupedNumber(double value, int decimals)
{
    const double rounded = RoundDecimals(value, decimals);
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const qint64 units = std::llround(rounded * scale);
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(-units) : quint64(units);
    const quint64 whole = magnitude / quint64(scale);
    QString digits = QString::number(whole);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, g_thousands);
    if (decimals > 0)
        digits += QLatin1Char(',') + QStringLiteral("%1").arg(magnitude % quint64(scale), decimals, 10, QLatin1Char('0'));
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
