#include "Helpers.h"

#include "Rounding.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cmath>

namespace tav {

bool NifValid(const QString &nif)
{
    if (nif.size() < 9)
        return false;
    int s = 0;
    for (int i = 0; i < 8; ++i)
        s += (nif[i].unicode() - 48) * (9 - i);
    const int r = ((s % 11) + 11) % 11;
    const int c9 = nif[8].unicode();
    return (c9 == '0' && (r == 0 || r == 1)) || c9 == 48 + 11 - r;
}

bool NibValid(const QString &nib)
{
    if (nib.size() < 21)
        return false;
    static const int weights[19] = {73, 17, 89, 38, 62, 45, 53, 15, 50, 5, 49, 34, 81, 76, 27, 90, 9, 30, 3};
    long long s = 0;
    for (int i = 0; i < 19; ++i)
        s += (long long)(nib[i].unicode() - 48) * weights[i];
    const long long mod = ((s % 97) + 97) % 97;
    bool ok = false;
    int check = nib.mid(19, 2).toInt(&ok);
    if (!ok || !nib[19].isDigit() || !nib[20].isDigit())
        check = 0;
    return check == 98 - mod;
}

QString AmountPart(int part, bool fill, bool skipZero, double x)
{
    if (part < 1 || part > 3)
        return QString();
    double a = Round2(x);
    if (skipZero && a == 0)
        return QString();
    const bool negative = a < 0;
    a = std::fabs(a);
    const double t = std::trunc(a / 1000);
    const double u = std::trunc(a - t * 1000);
    double whole;
    const double c = std::trunc(Round2(std::modf(a, &whole) * 100));
    QString text;
    switch (part) {
    case 1:
        if (t != 0)
            text = QString::number(t, 'f', 0); // whole thousands of any size, no integer conversion
        break;
    case 2:
        if (t != 0)
            text = QString::asprintf("%.3d", int(u));
        else if (u != 0)
            text = QString::number(int(u));
        else if (c != 0)
            text = QStringLiteral("0");
        break;
    case 3:
        if (c != 0)
            text = QString::asprintf("%.2d", int(c));
        else if (u != 0 || t != 0)
            text = QStringLiteral("00");
        break;
    }
    if (fill && text.isEmpty())
        text = part == 2 ? QStringLiteral("0") : part == 3 ? QStringLiteral("00") : text;
    if (negative) {
        if (part == 1)
            text.prepend(QLatin1Char('('));
        if (part == 3)
            text.append(QLatin1Char(')'));
    }
    return PadLeft(text, part == 3 ? 2 : 3, QLatin1Char(' '));
}

QString DayText(const QDate &d) { return QString::asprintf("%.2d", d.day()); }
QString MonthText(const QDate &d) { return QString::asprintf("%.2d", d.month()); }
QString YearText(const QDate &d) { return QString::asprintf("%.4d", d.year()); }

bool IsDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"dd-MM-yyyy", "d-M-yyyy", "dd/MM/yyyy", "d/M/yyyy"})
        if (QDate::fromString(t, QString::fromLatin1(format)).isValid())
            return true;
    return false;
}

bool IsBlank(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

QString PadLeft(const QString &text, int width, QChar c)
{
    return text.size() >= width ? text : QString(width - text.size(), c) + text;
}

QString PadRight(const QString &text, int width, QChar c)
{
    return text.size() >= width ? text : text + QString(width - text.size(), c);
}

QString Repeat(int count, QChar c) { return count > 0 ? QString(count, c) : QString(); }

QString RemoveChar(const QString &text, QChar c) { return QString(text).remove(c); }

QString ReplaceChar(const QString &text, QChar from, QChar to) { return QString(text).replace(from, to); }

namespace {
const QDate kDayZero(1899, 12, 30);
}

double DateToDayCount(const QDate &date) { return double(kDayZero.daysTo(date)); }

QDate DayCountToDate(double days) { return kDayZero.addDays(qint64(std::floor(days))); }

QString CreationDateText(const QDate &date) { return date.toString(QStringLiteral("dd-MM-yyyy")); }

void FindFileDirs(const QString &dir, const QString &fileName, QStringList &list)
{
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            list << fi.absolutePath() + QLatin1Char('/');
    }
}

// The calendar year of the D-th day of the proleptic Gregorian calendar, less one, D being the days
// between the two dates.
int AgeOn1January2001(double birthDayCount)
{
    constexpr qint64 dayNumberOf1January2001 = 36892;
    if (birthDayCount == 0)
        return 0;
    const qint64 days = dayNumberOf1January2001 - qint64(std::trunc(birthDayCount));
    if (days <= 0)
        return 0;
    const int age = QDate(1, 1, 1).addDays(days - 1).year() - 1;
    return std::max(age, 0);
}

} // namespace tav
