#pragma once

// What the declaration document and its compact read-only form share: how the text is cut into sections and
// keys, how names fold for comparison, and how numbers are read. Internal to src/core/document.

#include "IniFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <cstring>

namespace tav::initext {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to the C1 control of the same number.
inline constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline QChar decode1252(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? QChar(kHigh1252[c - 0x80]) : QChar(char16_t(c)); }

inline bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

// Blanks and tabs off both ends, and a carriage return off the end.
inline QByteArrayView trimBytes(QByteArrayView b)
{
    qsizetype s = 0, e = b.size();
    while (s < e && isBlankByte(b[s])) ++s;
    while (e > s && (isBlankByte(b[e - 1]) || b[e - 1] == '\r')) --e;
    return b.sliced(s, e - s);
}

// Cuts a document's bytes into lines and calls the visitor for each:
//   section(raw, name): a "[name]" line (raw without its line end);
//   key(key, value): a "key=value" line below a section, both trimmed; returns false to stop the scan;
//   other(raw, inSection): any other line.
// section() also returns false to stop. The views passed point into `bytes` (no copies).
template <class Visitor>
bool ScanLines(const QByteArray &bytes, Visitor &visitor)
{
    bool inSection = false;
    const char *data = bytes.constData();
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        const char *nl = static_cast<const char *>(std::memchr(data + start, '\n', size_t(n - start)));
        const qsizetype end = nl ? qsizetype(nl - data) : n;
        qsizetype rawEnd = end;
        if (rawEnd > start && data[rawEnd - 1] == '\r')
            --rawEnd;
        const QByteArrayView raw(data + start, rawEnd - start);
        start = end + 1;
        const QByteArrayView t = trimBytes(raw);
        if (t.startsWith('[')) {
            const qsizetype close = t.indexOf(']');
            if (!visitor.section(raw, trimBytes(close < 0 ? t.sliced(1) : t.sliced(1, close - 1))))
                return false;
            inSection = true;
            continue;
        }
        const qsizetype eq = t.indexOf('=');
        if (inSection && eq > 0 && !t.startsWith(';')) {
            const QByteArrayView key = trimBytes(t.first(eq));
            if (!key.isEmpty()) {
                if (!visitor.key(key, trimBytes(t.sliced(eq + 1))))
                    return false;
                continue;
            }
        }
        visitor.other(raw, inSection);
    }
    return true;
}

// The case fold of one character of a name, as names are compared.
inline char16_t foldChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? ((u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
}

enum class NumberText { Number, NotNumber, OutOfRange };

// Reads a float with the decimal comma; a number too large for a double is out of range, not unreadable.
NumberText ReadNumberText(QStringView text, double *value);

// Notes a float read beyond what a return holds, each section and key once, at most MaxReportedValues.
// A count (countLimit >= 0) outside 0..countLimit is noted the same way.
void NoteOutOfRange(std::vector<IniFile::ValueProblem> &list, const QString &section, const QString &key, const QString &text,
                    int countLimit = -1);

// Reads a count: the integer part of the value, from 0 to limit. Out of range gives 0 with OutOfRange; text that
// is no number gives 0 with NotNumber.
NumberText ReadCountText(const QString &text, int limit, int *count);

} // namespace tav::initext
