#pragma once

#include <QDateTime>

namespace tav {

// File dates as archives keep them: local time packed into 32 bits (bits 25-31 year - 1980, 21-24 month,
// 16-20 day, 11-15 hour, 5-10 minute, 0-4 seconds / 2). Dates before 1980 or after 2107 do not fit and are
// clamped to the first or last representable moment.
qint32 ToDosDateTime(const QDateTime &dateTime);

// The local date and time of a packed value; invalid when a field is out of range (a damaged archive).
QDateTime FromDosDateTime(qint32 packed);

// A file's last-write time, packed; 0 when the file does not exist.
qint32 FileDosDateTime(const QString &path);

// Orders two packed dates in time (the packed value is unsigned: years from 2044 set the top bit).
inline bool DosDateTimeBefore(qint32 a, qint32 b) { return quint32(a) < quint32(b); }

} // namespace tav
