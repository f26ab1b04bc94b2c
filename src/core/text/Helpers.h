#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tav {

// Taxpayer number (NIF): nine characters with a check digit (weights 9..2, modulo 11).
bool NifValid(const QString &nif);
// Bank account number (NIB): 21 characters, the last two a check of the first 19 (modulo 97).
bool NibValid(const QString &nib);

// The box texts of an amount on an official form: part 1 thousands and above, 2 units, 3 cents.
QString AmountPart(int part, bool fill, bool skipZero, double x);

QString DayText(const QDate &date);
QString MonthText(const QDate &date);
QString YearText(const QDate &date);
bool IsDate(const QString &text);       // DD-MM-YYYY or DD/MM/YYYY
bool IsBlank(const QString &text);      // only characters of code 32 or less
QString PadLeft(const QString &text, int width, QChar c);
QString PadRight(const QString &text, int width, QChar c);
QString Repeat(int count, QChar c);
QString RemoveChar(const QString &text, QChar c);
QString ReplaceChar(const QString &text, QChar from, QChar to);

// Day counts since 30-12-1899, the form in which documents keep dates as numbers.
double DateToDayCount(const QDate &date);
QDate DayCountToDate(double days);
QString CreationDateText(const QDate &date); // "DD-MM-YYYY"
// Whole years from a birth date (day count, 0 = none) to 1 January 2001; 0 without a date or after it.
int AgeOn1January2001(double birthDayCount);

// Walks dir and its subdirectories; adds the directory (with a trailing "/") of every file named fileName
// without regard to case.
void FindFileDirs(const QString &dir, const QString &fileName, QStringList &list);

} // namespace tav
