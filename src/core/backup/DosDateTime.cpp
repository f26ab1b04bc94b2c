#include "DosDateTime.h"

#include <QFileInfo>

namespace tav {

qint32 ToDosDateTime(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (d.year() < 1980)
        return qint32((1u << 21) | (1u << 16)); // 1980-01-01 00:00:00
    if (d.year() > 2107)
        return qint32((127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u);
    const quint32 packed = (quint32(d.year() - 1980) << 25) | (quint32(d.month()) << 21) | (quint32(d.day()) << 16)
                           | (quint32(t.hour()) << 11) | (quint32(t.minute()) << 5) | quint32(t.second() / 2);
    return qint32(packed);
}

QDateTime FromDosDateTime(qint32 packed)
{
    const quint32 v = quint32(packed);
    const int year = int(v >> 25) + 1980;
    const int month = int((v >> 21) & 0x0F);
    const int day = int((v >> 16) & 0x1F);
    const int hour = int((v >> 11) & 0x1F);
    const int minute = int((v >> 5) & 0x3F);
    const int second = int(v & 0x1F) * 2;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

qint32 FileDosDateTime(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    return ToDosDateTime(info.lastModified());
}

} // namespace tav
