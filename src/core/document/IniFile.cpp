#include "IniFile.h"

#include "text/Rounding.h"

#include <QFile>
#include <QSaveFile>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tav {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to the C1 control of the same number.
const char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Names are looked up as given; blanks around them are rare, so trimming copies only when there are some.
NoCaseName fold(const QString &name)
{
    if (!name.isEmpty() && (name.front().isSpace() || name.back().isSpace()))
        return NoCaseName{name.trimmed()};
    return NoCaseName{name};
}

QString trimmedValue(const QString &v) { return v.trimmed(); }

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

QByteArray trimBytes(const QByteArray &b)
{
    int s = 0, e = b.size();
    while (s < e && isBlankByte(b[s])) ++s;
    while (e > s && (isBlankByte(b[e - 1]) || b[e - 1] == '\r')) --e;
    return b.mid(s, e - s);
}

} // namespace

size_t qHash(const NoCaseName &name, size_t seed) noexcept
{
    size_t h = seed ^ 0x9E3779B97F4A7C15ull;
    for (QChar c : name.text) {
        const char16_t u = c.unicode();
        const char16_t folded = u < 128 ? ((u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
        h = (h ^ folded) * 0x100000001B3ull;
    }
    return h;
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        d[i] = (c >= 0x80 && c < 0xA0) ? QChar(kHigh1252[c - 0x80]) : QChar(char16_t(c));
    }
    return out;
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray out;
    out.resize(text.size());
    char *d = out.data();
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            d[i] = char(u);
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kHigh1252[k] == u) {
                mapped = char(0x80 + k);
                break;
            }
        d[i] = mapped;
    }
    return out;
}

QString FormatFloat(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    QString s = QString::fromLatin1(buf);
    QString mantissa = s, exponent;
    const int e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        mantissa = s.left(e);
        int exp = s.mid(e + 1).toInt();
        exponent = QStringLiteral("E") + QString::number(exp);
    }
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    mantissa.replace(QLatin1Char('.'), QLatin1Char(','));
    return mantissa + exponent;
}

bool ParseFloat(const QString &text, double *value)
{
    const QString t = text.trimmed();
    const int n = t.size();
    int i = 0, digits = 0;
    QByteArray c;
    c.reserve(n);
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        c += char(t[i++].unicode());
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) { c += char(t[i++].unicode()); ++digits; }
    if (i < n && t[i] == QLatin1Char(',')) {
        c += '.';
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) { c += char(t[i++].unicode()); ++digits; }
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'))) {
        c += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c += char(t[i++].unicode());
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) { c += char(t[i++].unicode()); ++expDigits; }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    const double v = std::strtod(c.constData(), nullptr); // digits and '.' only: the C locale's reading
    if (!std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ParseInteger(const QString &text, int *value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    }
    if (t.isEmpty())
        return false;
    for (QChar ch : t) {
        const bool ok = base == 10 ? (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) : (ch.unicode() < 128 && std::isxdigit(ch.unicode()));
        if (!ok)
            return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong s = negative ? -v : v;
    if (base == 10 && (s < INT_MIN || s > INT_MAX))
        return false;
    if (base == 16 && v > 0xFFFFFFFFLL)
        return false;
    *value = base == 16 ? int(quint32(s)) : int(s);
    return true;
}

void IniFile::Section::reindex()
{
    keyIndex.clear();
    for (int i = 0; i < int(lines.size()); ++i)
        if (!lines[i].key.isEmpty()) {
            const NoCaseName k = fold(lines[i].key);
            if (!keyIndex.contains(k))
                keyIndex.insert(k, i);
        }
}

void IniFile::reindexSections()
{
    sectionIndex_.clear();
    for (int i = 0; i < int(sections_.size()); ++i) {
        const NoCaseName k = fold(sections_[i].name);
        if (!sectionIndex_.contains(k))
            sectionIndex_.insert(k, i);
    }
}

bool IniFile::open(const QString &fileName)
{
    fileName_ = fileName;
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly))
        parse(f.readAll());
    else
        parse(QByteArray());
    modified_ = false;
    return true;
}

void IniFile::parse(const QByteArray &bytes)
{
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
    Section *current = nullptr;
    int start = 0;
    const int n = bytes.size();
    while (start < n) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = n;
        QByteArray raw = bytes.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        start = end + 1;
        const QByteArray t = trimBytes(raw);
        if (t.startsWith('[')) {
            int close = t.indexOf(']');
            const QByteArray name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
            Section s;
            s.name = DecodeWindows1252(trimBytes(name));
            s.header = raw;
            sections_.push_back(std::move(s));
            current = &sections_.back();
            continue;
        }
        const int eq = t.indexOf('=');
        if (current && eq > 0 && !t.startsWith(';')) {
            Line line;
            line.key = DecodeWindows1252(trimBytes(t.left(eq)));
            line.value = DecodeWindows1252(trimBytes(t.mid(eq + 1)));
            if (!line.key.isEmpty()) {
                current->lines.push_back(std::move(line));
                continue;
            }
        }
        if (current) {
            Line line;
            line.raw = raw;
            current->lines.push_back(std::move(line));
        } else {
            preamble_ += raw;
            preamble_ += "\r\n";
        }
    }
    for (auto &s : sections_)
        s.reindex();
    reindexSections();
    modified_ = true;
}

QByteArray IniFile::serialize() const
{
    QByteArray out = preamble_;
    for (const auto &s : sections_) {
        out += s.header.isEmpty() ? QByteArray("[") + EncodeWindows1252(s.name) + "]" : s.header;
        out += "\r\n";
        for (const auto &l : s.lines) {
            if (l.key.isEmpty())
                out += l.raw;
            else {
                out += EncodeWindows1252(l.key);
                out += '=';
                out += EncodeWindows1252(l.value);
            }
            out += "\r\n";
        }
    }
    return out;
}

bool IniFile::saveAs(const QString &fileName) const
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        error_ = f.errorString();
        return false;
    }
    const QByteArray bytes = serialize();
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        error_ = f.errorString();
        return false;
    }
    return true;
}

bool IniFile::flush(bool force)
{
    if (!modified_ && !force)
        return true;
    if (fileName_.isEmpty())
        return false;
    if (!saveAs(fileName_))
        return false;
    modified_ = false;
    return true;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    auto it = sectionIndex_.constFind(fold(name));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    auto it = sectionIndex_.constFind(fold(name));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

IniFile::Section &IniFile::sectionForWrite(const QString &name)
{
    if (Section *s = findSection(name))
        return *s;
    Section s;
    s.name = name.trimmed();
    sections_.push_back(std::move(s));
    sectionIndex_.insert(fold(name), int(sections_.size()) - 1);
    return sections_.back();
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    auto it = s->keyIndex.constFind(fold(key));
    return it == s->keyIndex.constEnd() ? nullptr : &s->lines[*it];
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    return l->value.size() > MaxValueLength ? l->value.left(MaxValueLength) : l->value;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Line *l = findLine(section, key);
    int v;
    return l && ParseInteger(readString(section, key), &v) ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Line *l = findLine(section, key);
    double v;
    return l && ParseFloat(readString(section, key), &v) ? v : def;
}

double IniFile::readAmount(const QString &section, const QString &key) const
{
    return Round2(readFloat(section, key, 0));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    v = trimmedValue(v);
    Section &s = sectionForWrite(section);
    auto it = s.keyIndex.constFind(fold(key));
    if (it != s.keyIndex.constEnd()) {
        if (s.lines[*it].value != v) {
            s.lines[*it].value = v;
            modified_ = true;
        }
        return;
    }
    // Append after the last key of the section, before trailing blank or comment lines.
    int pos = int(s.lines.size());
    while (pos > 0 && s.lines[pos - 1].key.isEmpty() && trimBytes(s.lines[pos - 1].raw).isEmpty())
        --pos;
    Line line;
    line.key = key.trimmed();
    line.value = v;
    s.lines.insert(s.lines.begin() + pos, std::move(line));
    if (pos == int(s.lines.size()) - 1)
        s.keyIndex.insert(fold(key), pos);
    else
        s.reindex();
    modified_ = true;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, FormatFloat(value));
}

void IniFile::writeAmount(const QString &section, const QString &key, double value)
{
    writeFloat(section, key, Round2(value));
}

bool IniFile::sectionExists(const QString &section) const
{
    const Section *s = findSection(section);
    return s && !s->keyIndex.isEmpty();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    const Section *s = findSection(section);
    if (!s)
        return keys;
    int bytes = 1; // the list ends with an extra terminator
    for (const auto &l : s->lines) {
        if (l.key.isEmpty())
            continue;
        bytes += l.key.size() + 1;
        if (bytes > MaxSectionNamesBytes)
            break;
        keys << l.key;
    }
    return keys;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const auto &s : sections_)
        names << s.name;
    return names;
}

void IniFile::eraseSection(const QString &section)
{
    const NoCaseName k = fold(section);
    bool erased = false;
    for (auto it = sections_.begin(); it != sections_.end();) {
        if (fold(it->name) == k) {
            it = sections_.erase(it);
            erased = true;
        } else {
            ++it;
        }
    }
    if (erased) {
        reindexSections();
        modified_ = true;
    }
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    auto it = s->keyIndex.constFind(fold(key));
    if (it == s->keyIndex.constEnd())
        return;
    s->lines.erase(s->lines.begin() + *it);
    s->reindex();
    modified_ = true;
}

} // namespace tav
