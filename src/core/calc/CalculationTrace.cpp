#include "CalculationTrace.h"

#include "text/Rounding.h"

#include <cmath>

namespace tav {

namespace {

QString formatCents(double amount, bool thousands)
{
    const double rounded = Round2(amount);
    QString whole;
    int fraction = 0;
    bool negative = false;
    if (std::fabs(rounded) < 9.0e16) {
        const qint64 cents = std::llround(rounded * 100);
        negative = cents < 0;
        const qint64 magnitude = negative ? -cents : cents;
        whole = QString::number(magnitude / 100);
        fraction = int(magnitude % 100);
    } else {
        // Beyond cents in 64 bits (never an amount of a return): the whole part from the double itself.
        negative = rounded < 0;
        whole = std::isfinite(rounded) ? QString::number(std::fabs(rounded), 'f', 0) : QStringLiteral("0");
    }
    if (thousands)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    QString text = negative ? QStringLiteral("-") : QString();
    text += whole + QLatin1Char(',') + QLatin1Char(char('0' + fraction / 10)) + QLatin1Char(char('0' + fraction % 10));
    return text + QStringLiteral(" EUR");
}

} // namespace

QString FormatTraceAmount(double amount) { return formatCents(amount, true); }
QString FormatTraceAmountPlain(double amount) { return formatCents(amount, false); }

void TracePrinter::line(const QString &text)
{
    if (!sink_ || finished_)
        return;
    if (!opened_) {
        sink_->open();
        opened_ = true;
    }
    if (linesOnPage_ > LinesPerPage - 1) {
        sink_->write(QByteArray("\f"));
        linesOnPage_ = 0;
    }
    sink_->write(text.toLatin1() + "\n\r");
    ++linesOnPage_;
}

void TracePrinter::amount(const QString &label, double value)
{
    line(label + FormatTraceAmount(value).rightJustified(AmountWidth, QLatin1Char(' ')));
}

void TracePrinter::plainAmount(const QString &label, double value)
{
    line(label + FormatTraceAmountPlain(value).rightJustified(AmountWidth, QLatin1Char(' ')));
}

void TracePrinter::finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (!opened_)
        return;
    if (linesOnPage_ > 0)
        sink_->write(QByteArray("\f"));
    sink_->close();
}

} // namespace tav
