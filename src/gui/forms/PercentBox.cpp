#include "PercentBox.h"

namespace tav {

namespace {

// The digits typed, without the decimals shown and the percent sign.
QString WholePart(QString text)
{
    text.remove(QLatin1Char('%'));
    text = text.trimmed();
    const int comma = text.indexOf(QLatin1Char(','));
    return comma < 0 ? text : text.left(comma);
}

} // namespace

PercentBox::PercentBox(QWidget *parent) : QSpinBox(parent)
{
    setRange(0, 100);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight);
}

QString PercentBox::textFromValue(int value) const { return QStringLiteral("%1,00%").arg(value); }

int PercentBox::valueFromText(const QString &text) const { return WholePart(text).toInt(); }

QValidator::State PercentBox::validate(QString &input, int &) const
{
    const QString whole = WholePart(input);
    if (whole.isEmpty())
        return QValidator::Intermediate;
    bool number = false;
    const int v = whole.toInt(&number);
    if (!number || v < 0)
        return QValidator::Invalid;
    // Only the two zero decimals the box shows may follow the whole number.
    const int comma = input.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        const QString decimals = input.mid(comma + 1).remove(QLatin1Char('%')).trimmed();
        if (!QStringLiteral("00").startsWith(decimals))
            return QValidator::Invalid;
    }
    return v <= 100 ? QValidator::Acceptable : QValidator::Invalid;
}

} // namespace tav
