/*
 * Reads, queries, edits and writes Windows-1252 INI declaration documents, keeping every line that
 * is not a key byte for byte, so a saved file changes only where values were written.
 * ReadRegularFile brings in the bytes within a size limit, and parse runs initext::ScanLines into
 * a Builder that makes Sections of Lines; a Line holds either a key and value or a raw run of
 * other lines. Sections, and the keys of long sections, are then indexed by trimmed,
 * case-insensitive name, so lookups find the first section and the first key of a name. Reads go
 * through findLine and the number readers, which record out-of-range text in outOfRange_. Writes
 * set modified_, which flush checks before serialize and writeTo put the document back on disk.
 */
#include "IniFile.h"

#include "IniText.h"

#include "text/Money.h"
#include "text/Rounding.h"
#include "SafeFile.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

using initext::kHigh1252;

// Names are looked up as given; blanks around them are rare, so trimming copies only when there are some.
NoCaseName fold(const QString &name)
{
    // Only the ends are checked. Case is not touched here; qHash folds each character.
    if (!name.isEmpty() && (name.front().isSpace() || name.back().isSpace()))
        return NoCaseName{name.trimmed()};
    return NoCaseName{name};
}

QString trimmedValue(const QString &v) { return v.trimmed(); }

} // namespace

size_t qHash(const NoCaseName &name, size_t seed) noexcept
{
    // Multiplies and xors over each folded character, so names that differ only in case hash
    // alike.
    size_t h = seed ^ 0x9E3779B97F4A7C15ull;
    for (QChar c : name.text)
        h = (h ^ initext::foldChar(c)) * 0x100000001B3ull;
    return h;
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    // One character per byte: the text has exactly as many characters as the input has bytes.
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (int i = 0; i < bytes.size(); ++i) {
        d[i] = initext::decode1252(static_cast<unsigned char>(bytes[i]));
    }
    return out;
}

namespace {

// Encodes text into d, which has room for text.size() bytes.
void encode1252Into(const QString &text, char *d)
{
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // ASCII and 0xA0–0xFF are the same code in Windows-1252 and Unicode. Only the 32 codes
        // 0x80–0x9F need the table, and any other character becomes '?'. Each character always
        // writes exactly one byte, which serialize's size count relies on.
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
}

} // namespace

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray out;
    out.resize(text.size());
    encode1252Into(text, out.data());
    return out;
}

QString FormatFloat(double value)
{
    // Zero, infinities and NaN are all written as "0".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    char buf[64];
    // At most 15 significant digits. The exponent is then rewritten without its sign and leading
    // zeros ("1E+20" becomes "1E20"), and trailing fraction zeros are dropped. The decimal point
    // becomes a comma, so 1234.5 is written as "1234,5", which ReadNumberText reads back.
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

namespace initext {

NumberText ReadNumberText(QStringView text, double *value)
{
    // Accepts [sign] digits [',' digits] [E [sign] digits] over the whole trimmed text, with at
    // least one digit before or after the comma. A '.' is not a decimal point here, so "1.5" is
    // NotNumber.
    const QStringView t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    int digits = 0;
    // The number as the C locale reads it (digits and '.'); on the stack unless it is very long.
    char small[128];
    QByteArray large;
    char *c = small;
    // Each input character yields at most one output character, so n + 1 bytes always hold the
    // converted text and its terminator.
    if (n + 1 > qsizetype(sizeof small)) {
        large.resize(n + 1);
        c = large.data();
    }
    qsizetype len = 0;
    // Restricted to ASCII because QChar::isDigit also accepts other Unicode digits, which would
    // not survive the cast to char.
    auto isDigit = [&t](qsizetype k) { return t[k].unicode() < 128 && t[k].isDigit(); };
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        c[len++] = char(t[i++].unicode());
    while (i < n && isDigit(i)) { c[len++] = char(t[i++].unicode()); ++digits; }
    if (i < n && t[i] == QLatin1Char(',')) {
        c[len++] = '.';
        ++i;
        while (i < n && isDigit(i)) { c[len++] = char(t[i++].unicode()); ++digits; }
    }
    if (digits == 0)
        return NumberText::NotNumber;
    const bool exponent = i < n && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'));
    if (exponent) {
        c[len++] = 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c[len++] = char(t[i++].unicode());
        int expDigits = 0;
        while (i < n && isDigit(i)) { c[len++] = char(t[i++].unicode()); ++expDigits; }
        // "1E" or "1E+" with no exponent digits is not a number.
        if (expDigits == 0)
            return NumberText::NotNumber;
    }
    if (i != n)
        return NumberText::NotNumber;
    c[len] = '\0';
    double v;
    if (!exponent && digits <= 15) {
        // At most 15 digits are exact in a double, as is 10^k for k <= 22: one division rounds once, to the
        // double strtod reads (the amounts of a return all come this way).
        static constexpr double kPow10[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::uint64_t m = 0;
        int fraction = 0;
        bool inFraction = false;
        for (qsizetype k = 0; k < len; ++k) {
            const char d = c[k];
            if (d == '.')
                inFraction = true;
            else if (d >= '0' && d <= '9') {
                m = m * 10 + std::uint64_t(d - '0');
                fraction += inFraction ? 1 : 0;
            }
        }
        // For "-12,34", c holds "-12.34", so m = 1234, fraction = 2 and v = 1234 / 100 = 12.34,
        // then negated. A '+' sign is simply skipped.
        v = fraction > 0 ? double(m) / kPow10[fraction] : double(m);
        if (c[0] == '-')
            v = -v;
    } else {
        v = std::strtod(c, nullptr); // digits and '.' only: the C locale's reading
    }
    // strtod gives infinity on overflow, so a value too large for a double is reported as
    // OutOfRange and *value is left untouched.
    if (!std::isfinite(v))
        return NumberText::OutOfRange;
    *value = v;
    return NumberText::Number;
}

void NoteOutOfRange(std::vector<IniFile::ValueProblem> &list, const QString &section, const QString &key, const QString &text,
                    int countLimit)
{
    // Keeps at most MaxReportedValues problems and one per section and key, compared without case,
    // so the first text read for a key is the one reported.
    if (list.size() < IniFile::MaxReportedValues
        && std::none_of(list.begin(), list.end(), [&](const IniFile::ValueProblem &p) {
               return p.section.compare(section, Qt::CaseInsensitive) == 0 && p.key.compare(key, Qt::CaseInsensitive) == 0;
           }))
        list.push_back({section, key, text, countLimit});
}

NumberText ReadCountText(const QString &text, int limit, int *count)
{
    *count = 0;
    int whole = 0;
    // Integer text is tried first, so hexadecimal counts work too. Otherwise a fraction is cut
    // toward zero. With limit 5, "5,9" reads 5.9 < 6 and gives 5; "6" and "-0,5" are OutOfRange.
    // On any failure *count stays 0.
    if (!ParseInteger(text, &whole)) {
        double v = 0;
        const NumberText read = ReadNumberText(text, &v);
        if (read == NumberText::NotNumber)
            return read;
        if (read == NumberText::OutOfRange || v < 0 || v >= double(limit) + 1)
            return NumberText::OutOfRange;
        whole = int(v);
    }
    if (whole < 0 || whole > limit)
        return NumberText::OutOfRange;
    *count = whole;
    return NumberText::Number;
}

} // namespace initext

using initext::NumberText;
using initext::ReadNumberText;

bool ParseFloat(const QString &text, double *value)
{
    // Out-of-range text counts as not parsed, so FloatOr then gives def.
    return ReadNumberText(text, value) == NumberText::Number;
}

double FloatOr(const QString &text, double def)
{
    double v;
    return ParseFloat(text, &v) ? v : def;
}

QString TooLargeText()
{
    return QStringLiteral("o ficheiro é demasiado grande para uma declaração (máximo de %1 MB).")
        .arg(IniFile::MaxDocumentBytes / (1024 * 1024));
}

QString TooManyEntriesText()
{
    return QStringLiteral("o documento tem demasiadas secções e chaves para uma declaração (máximo de %1).").arg(IniFile::MaxDocumentEntries);
}

DocumentRead ReadDocumentFile(const QString &path, QByteArray *bytes, QString *error)
{
    static const QString tooLarge = TooLargeText(); // made once: the batch calculation reads thousands of files
    return ReadRegularFile(path, IniFile::MaxDocumentBytes, tooLarge, bytes, error);
}

DocumentRead ReadRegularFile(const QString &path, qint64 maxBytes, const QString &tooLarge, QByteArray *bytes, QString *error)
{
    // Cleared first, so every failure leaves the output empty. A message is written only when
    // error is given.
    bytes->clear();
    const QByteArray name = QFile::encodeName(path);
    auto failed = [&](DocumentRead kind, const QString &why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return kind;
    };
    auto notRegular = [&]() {
        return failed(DocumentRead::NotRegular,
                      QStringLiteral("não é um ficheiro comum (pasta, dispositivo ou canal); só ficheiros comuns são lidos."));
    };
    struct stat st;
    // Only a missing path is reported as Missing; every other stat failure is Failed.
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT ? failed(DocumentRead::Missing, QString::fromLocal8Bit(std::strerror(ENOENT)))
                               : failed(DocumentRead::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return notRegular();
    // Non-blocking, so that a pipe put in the file's place meanwhile cannot hold the program.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(errno == ENOENT ? DocumentRead::Missing : DocumentRead::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    struct Closer {
        int fd;
        // Closes the descriptor on every return below, including the bad_alloc path.
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Checked again on the opened descriptor, because the path may have been replaced between stat
    // and open.
    if (::fstat(fd, &st) != 0)
        return failed(DocumentRead::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return notRegular();
    if (st.st_size > maxBytes)
        return failed(DocumentRead::TooLarge, tooLarge);
    try {
        // One byte more than the reported size, so a file that matches its size ends with a read
        // of 0 without a resize. If the file grew, the buffer doubles but never past maxBytes + 1.
        // For example, with maxBytes 10 and size 4 the buffer goes 5, 10, 11, and a full buffer of
        // 11 bytes is TooLarge.
        QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
        qsizetype got = 0;
        for (;;) {
            if (got == data.size()) {
                if (got > maxBytes)
                    return failed(DocumentRead::TooLarge, tooLarge);
                data.resize(std::min<qsizetype>(data.size() * 2, maxBytes + 1));
            }
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return failed(DocumentRead::Failed, QString::fromLocal8Bit(std::strerror(errno)));
            }
            if (n == 0)
                break;
            got += n;
        }
        if (got > maxBytes)
            return failed(DocumentRead::TooLarge, tooLarge);
        data.truncate(got);
        *bytes = std::move(data);
    } catch (const std::bad_alloc &) {
        // Running out of memory is reported as the file being too large.
        return failed(DocumentRead::TooLarge, tooLarge);
    }
    return DocumentRead::Ok;
}

bool ParseInteger(const QString &text, int *value) { return ParseInteger(QStringView(text), value); }

bool ParseInteger(QStringView text, int *value)
{
    QStringView t = text.trimmed();
    bool negative = false;
    // The sign comes before any hexadecimal prefix: "-0x1F" and "-$1F" are read, "0x-1F" is not.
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
    // Every character is checked first, so toLongLong never sees blanks or other signs. Text too
    // long for a qlonglong still fails at ok.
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

// Sections of a few keys are searched line by line; a hash pays off only for longer ones.
constexpr int kIndexedFrom = 12;

void IniFile::Section::reindex()
{
    keyIndex.clear();
    keyCount = 0;
    for (const Line &l : lines)
        if (!l.key.isEmpty())
            ++keyCount;
    // Below kIndexedFrom keys the index stays empty and find searches linearly. keyCount is
    // counted every time either way.
    if (keyCount < kIndexedFrom)
        return;
    keyIndex.reserve(keyCount);
    for (int i = 0; i < int(lines.size()); ++i)
        if (!lines[i].key.isEmpty()) {
            const NoCaseName k = fold(lines[i].key);
            // Only the first line of a repeated key is indexed, matching the linear search, which
            // also stops at the first.
            if (!keyIndex.contains(k))
                keyIndex.insert(k, i);
        }
}

int IniFile::Section::find(const QString &key) const
{
    const NoCaseName k = fold(key);
    if (keyCount >= kIndexedFrom) {
        auto it = keyIndex.constFind(k);
        return it == keyIndex.constEnd() ? -1 : *it;
    }
    for (int i = 0; i < int(lines.size()); ++i)
        if (!lines[i].key.isEmpty() && lines[i].key.compare(k.text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

bool isBlankRun(const QByteArray &raw)
{
    // An empty run counts as blank.
    return std::all_of(raw.begin(), raw.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

} // namespace

void IniFile::Section::splitTrailingRun()
{
    // Nothing to do unless the last line is a run that holds some text: a key line, or a run that
    // is only blank, already lets a new key be placed correctly.
    if (lines.empty() || !lines.back().key.isEmpty() || isBlankRun(lines.back().raw))
        return;
    // Lines after the last one with text are blank: they become a run of their own, so that a key appended
    // to the section goes before them.
    const QByteArray run = lines.back().raw;
    qsizetype cut = run.size();
    qsizetype lineStart = run.lastIndexOf('\n') + 1;
    while (lineStart > 0 && isBlankRun(run.mid(lineStart, cut - lineStart))) {
        cut = lineStart - 2; // before the CRLF that ends the previous line
        lineStart = run.lastIndexOf('\n', cut - 1) + 1;
    }
    // The last line has text, so there is no blank tail to split off.
    if (cut >= run.size())
        return;
    lines.back().raw = run.left(cut);
    Line tail;
    tail.raw = run.mid(cut + 2);
    lines.push_back(std::move(tail));
}

void IniFile::reindexSections()
{
    sectionIndex_.clear();
    for (int i = 0; i < int(sections_.size()); ++i) {
        const NoCaseName k = fold(sections_[i].name);
        // With repeated section names the first one is indexed; the later ones are never found by
        // name.
        if (!sectionIndex_.contains(k))
            sectionIndex_.insert(k, i);
    }
}

bool IniFile::open(const QString &fileName)
{
    fileName_ = fileName;
    error_.clear();
    QByteArray bytes;
    QString error;
    const DocumentRead read = ReadDocumentFile(fileName, &bytes, &error);
    // A missing file opens as an empty document, so a new declaration can be written to that name.
    bool ok = read == DocumentRead::Ok || read == DocumentRead::Missing;
    try {
        if (!parse(ok ? bytes : QByteArray())) {
            error = fileName + QStringLiteral(": ") + error_;
            ok = false;
        }
    } catch (const std::bad_alloc &) {
        parse(QByteArray());
        error = fileName + QStringLiteral(": ") + TooLargeText();
        ok = false;
    }
    if (!ok)
        error_ = error;
    // parse marks the document modified; a document just opened is not.
    modified_ = false;
    return ok;
}

bool IniFile::parse(const QByteArray &bytes)
{
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
    outOfRange_.clear();
    error_.clear();
    // Any parse, even a failed one, leaves a changed document that a flush would write.
    modified_ = true;
    if (bytes.size() > MaxDocumentBytes) {
        error_ = TooLargeText();
        return false;
    }
    // Sections and keys are what costs memory; a real return has a few thousand of them.
    qsizetype entries = 0;
    // A document over the entry limit is dropped entirely, not kept in part.
    auto tooMany = [this]() {
        preamble_.clear();
        sections_.clear();
        error_ = TooManyEntriesText();
        return false;
    };
    struct Builder {
        IniFile &file;
        qsizetype &entries;
        Section *current = nullptr;
        bool section(QByteArrayView raw, QByteArrayView name)
        {
            if (++entries > MaxDocumentEntries)
                return false;
            Section s;
            s.name = DecodeWindows1252(name.toByteArray());
            // The raw header is stored only when it is not exactly "[name]", so serialize can
            // rebuild plain headers and still reproduce unusual ones byte for byte.
            if (raw.size() != name.size() + 2 || raw[0] != '[' || raw[raw.size() - 1] != ']' || raw.sliced(1, name.size()) != name)
                s.header = raw.toByteArray();
            file.sections_.push_back(std::move(s));
            current = &file.sections_.back();
            return true;
        }
        bool key(QByteArrayView key, QByteArrayView value)
        {
            if (++entries > MaxDocumentEntries)
                return false;
            Line line;
            line.key = Decode(key);
            line.value = Decode(value);
            current->lines.push_back(std::move(line));
            return true;
        }
        static QString Decode(QByteArrayView bytes)
        {
            QString out(bytes.size(), Qt::Uninitialized);
            QChar *d = out.data();
            for (qsizetype i = 0; i < bytes.size(); ++i)
                d[i] = initext::decode1252(static_cast<unsigned char>(bytes[i]));
            return out;
        }
        void other(QByteArrayView raw, bool)
        {
            if (current) {
                // Lines that are not keys join the run before them: kept byte for byte, held as one block.
                if (!current->lines.empty() && current->lines.back().key.isEmpty()) {
                    QByteArray &run = current->lines.back().raw;
                    run += "\r\n";
                    run += raw;
                } else {
                    Line line;
                    line.raw = raw.toByteArray();
                    current->lines.push_back(std::move(line));
                }
            } else {
                // Lines before the first section are kept in the preamble, each with its own CRLF.
                file.preamble_ += raw;
                file.preamble_ += "\r\n";
            }
        }
    } builder{*this, entries};
    if (!initext::ScanLines(bytes, builder))
        return tooMany();
    sectionIndex_.reserve(qsizetype(sections_.size()));
    for (auto &s : sections_) {
        s.lines.shrink_to_fit();
        // reindex also sets keyCount, which sectionExists, writeTo and the index choice depend on.
        s.reindex();
    }
    sections_.shrink_to_fit();
    reindexSections();
    return true;
}

QByteArray IniFile::serialize() const
{
    // Sized once and filled in place: one document is written at every flush of the working copy.
    qsizetype size = preamble_.size();
    for (const auto &s : sections_) {
        // Each character takes one byte, because encode1252Into writes one byte per character, and
        // every header and line adds a CRLF. The preamble already holds its CRLFs.
        size += (s.header.isEmpty() ? s.name.size() + 2 : s.header.size()) + 2;
        for (const auto &l : s.lines)
            size += (l.key.isEmpty() ? l.raw.size() : l.key.size() + 1 + l.value.size()) + 2;
    }
    QByteArray out(size, Qt::Uninitialized);
    char *d = out.data();
    auto put = [&d](const QByteArray &bytes) {
        std::memcpy(d, bytes.constData(), size_t(bytes.size()));
        d += bytes.size();
    };
    auto putText = [&d](const QString &text) {
        encode1252Into(text, d);
        d += text.size();
    };
    auto putLineEnd = [&d]() {
        *d++ = '\r';
        *d++ = '\n';
    };
    put(preamble_);
    for (const auto &s : sections_) {
        if (s.header.isEmpty()) {
            *d++ = '[';
            putText(s.name);
            *d++ = ']';
        } else {
            put(s.header);
        }
        putLineEnd();
        for (const auto &l : s.lines) {
            if (l.key.isEmpty()) {
                put(l.raw);
            } else {
                putText(l.key);
                *d++ = '=';
                putText(l.value);
            }
            putLineEnd();
        }
    }
    // Checks that the size count and the bytes written agree.
    Q_ASSERT(d == out.data() + out.size());
    return out;
}

bool IniFile::saveAs(const QString &fileName) const { return writeTo(fileName, false); }

bool IniFile::writeTo(const QString &fileName, bool scratch) const
{
    // What is saved must open again: a document beyond the reading limits is refused before anything is written.
    qsizetype entries = qsizetype(sections_.size());
    for (const Section &s : sections_)
        entries += s.keyCount;
    if (entries > MaxDocumentEntries) {
        error_ = fileName + QStringLiteral(": ") + TooManyEntriesText() + QStringLiteral(" Não foi gravado.");
        return false;
    }
    const QByteArray bytes = serialize();
    if (bytes.size() > MaxDocumentBytes) {
        error_ = fileName + QStringLiteral(": ") + TooLargeText() + QStringLiteral(" Não foi gravado.");
        return false;
    }
    QString error;
    // On failure error_ is set, and flush keeps modified_ set so a later flush tries again.
    if (scratch ? WriteScratchFile(fileName, bytes, &error) : WriteFileSafely(fileName, bytes, &error))
        return true;
    error_ = error;
    return false;
}

bool IniFile::flush(bool force)
{
    // Nothing is written for an unchanged document unless force is given. A document with no file
    // name cannot be flushed.
    if (!modified_ && !force)
        return true;
    if (fileName_.isEmpty())
        return false;
    if (!writeTo(fileName_, scratch_))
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
    // The new section goes at the end under its trimmed name. push_back can move the vector, so
    // references to other sections taken earlier must not be used afterwards.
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
    const int i = s->find(key);
    return i < 0 ? nullptr : &s->lines[i];
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    // Values longer than MaxValueLength read as their first MaxValueLength characters.
    return l->value.size() > MaxValueLength ? l->value.left(MaxValueLength) : l->value;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Line *l = findLine(section, key);
    int v;
    // A missing key gives def, and so does text that ParseInteger rejects.
    return l && ParseInteger(readString(section, key), &v) ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero integer is true; text that is not an integer gives def, so "2" is true and
    // "sim" is def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    const QString text = readString(section, key);
    double v = 0;
    const NumberText read = ReadNumberText(text, &v);
    // Text that is not a number gives def without a note.
    if (read == NumberText::NotNumber)
        return def;
    // A finite value above MaxAmount in magnitude is treated like an overflow.
    if (read == NumberText::OutOfRange || std::fabs(v) > MaxAmount) {
        // Beyond what a return can hold: reported by the reader's caller, never computed with.
        initext::NoteOutOfRange(outOfRange_, section, key, text);
        return def;
    }
    return v;
}

int IniFile::readCount(const QString &section, const QString &key, int limit) const
{
    // A missing key gives 0 and is never noted.
    if (!findLine(section, key))
        return 0;
    const QString text = readString(section, key);
    int count = 0;
    // NotNumber also gives 0 but is not noted; only out-of-range text is recorded, together with
    // the limit.
    if (initext::ReadCountText(text, limit, &count) == NumberText::OutOfRange)
        initext::NoteOutOfRange(outOfRange_, section, key, text, limit);
    return count;
}

double IniFile::readAmount(const QString &section, const QString &key) const
{
    return Round2(readFloat(section, key, 0));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QString v = value;
    // Line breaks become spaces so the value stays on its one line, then the value is trimmed.
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    v = trimmedValue(v);
    Section &s = sectionForWrite(section);
    const int at = s.find(key);
    if (at >= 0) {
        // An unchanged value leaves modified_ as it was.
        if (s.lines[at].value != v) {
            s.lines[at].value = v;
            modified_ = true;
        }
        return;
    }
    // Append after the last key of the section, before trailing blank or comment lines.
    s.splitTrailingRun();
    int pos = int(s.lines.size());
    while (pos > 0 && s.lines[pos - 1].key.isEmpty() && isBlankRun(s.lines[pos - 1].raw))
        --pos;
    Line line;
    line.key = key.trimmed();
    line.value = v;
    s.lines.insert(s.lines.begin() + pos, std::move(line));
    ++s.keyCount;
    // Appending at the very end moves no other line, so the new key is simply added to the index.
    // An insertion earlier in the section shifts later lines, and at exactly kIndexedFrom keys the
    // index does not exist yet, so both cases rebuild it.
    if (s.keyCount >= kIndexedFrom && pos == int(s.lines.size()) - 1 && s.keyCount > kIndexedFrom)
        s.keyIndex.insert(fold(key), pos);
    else if (s.keyCount >= kIndexedFrom)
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
    // A section that has only comments or blank lines does not count as existing.
    return s && s->keyCount > 0;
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
    // Keys are listed in order until the running total of their lengths plus one terminator each,
    // plus one final terminator, would pass MaxSectionNamesBytes. The remaining keys are left out.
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
    // Lists every section, repeated names included.
    for (const auto &s : sections_)
        names << s.name;
    return names;
}

void IniFile::eraseSection(const QString &section)
{
    const NoCaseName k = fold(section);
    bool erased = false;
    // Removes every section of that name, not only the one lookups find.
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
    const int at = s->find(key);
    if (at < 0)
        return;
    // Only the first line of the key is removed. A later repeat of the same key then becomes the
    // one that is read.
    s->lines.erase(s->lines.begin() + at);
    s->reindex();
    modified_ = true;
}

} // namespace tav
