#include "AnnexPrintRules.h"

#include "document/IniFile.h"
#include "text/Helpers.h"

namespace tav::report {

TextRule SectionText(const QString &section, const QString &key)
{
    return [section, key](const PageSource &s) { return s.document->readString(section, key); };
}

AmountRule SectionAmount(const QString &section, const QString &key)
{
    return [section, key](const PageSource &s) -> std::optional<double> { return s.document->readAmount(section, key); };
}

QString DatePartText(double dayCount, QChar part)
{
    if (!(dayCount > 0))
        return QString();
    const QDate date = DayCountToDate(dayCount);
    if (part == QLatin1Char('A'))
        return YearText(date);
    return part == QLatin1Char('M') ? MonthText(date) : DayText(date);
}

DayCountRule SectionDayCount(const QString &section, const QString &key)
{
    return [section, key](const PageSource &s) { return s.document->readFloat(section, key); };
}

QString HolderNifText(const QString &holder)
{
    return PadNif(holder.size() > 9 ? holder.mid(2, 9) : holder);
}

void AnnexDateBoxes(LayoutTable &table, const QString &prefix, const QString &suffix, double x, double y, const DayCountRule &dayCount,
                    const QString &source)
{
    const struct {
        QChar part;
        double dx;
        int boxes;
    } parts[] = {{QLatin1Char('A'), 0, 4}, {QLatin1Char('M'), 4 * AnnexDatePitch + 1.0, 2}, {QLatin1Char('D'), 6 * AnnexDatePitch + 2.0, 2}};
    for (const auto &p : parts)
        table.digits(prefix + p.part + suffix, x + p.dx, y, AnnexDatePitch, p.boxes, [dayCount, part = p.part](const PageSource &s) {
            return DatePartText(dayCount(s), part);
        }).source = source;
}

} // namespace tav::report
