/*
 * Parses typed date text into a QDate limited to a range, and formats a date for display in a
 * field.
 */
#include "DateText.h"

#include <QRegularExpression>

namespace tav {

std::optional<QDate> ReadTypedDate(const QString &text, const QDate &first, const QDate &last)
{
    const QString t = text.trimmed();
    // An empty text gives an engaged optional holding a null date, which callers can tell apart
    // from nullopt for bad input.
    if (t.isEmpty())
        return QDate();
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QRegularExpressionMatch m = separated.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // The captures are day, month, year, while QDate takes year, month, day; a combination such as
    // 31-02 makes an invalid date.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid() || date < first || date > last)
        return std::nullopt;
    return date;
}

QString DateFieldText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

} // namespace tav
