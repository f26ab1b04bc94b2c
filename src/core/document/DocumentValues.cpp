#include "DocumentValues.h"

#include "IniText.h"
#include "text/Money.h"
#include "text/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tav {

namespace {

constexpr std::uint64_t kSeed = 0xCBF29CE484222325ull;
constexpr std::uint64_t kPrime = 0x100000001B3ull;

std::uint64_t mix(std::uint64_t h, char16_t c) { return (h ^ c) * kPrime; }

// The folded character of each Windows-1252 byte, so that a file's names fold without decoding first.
struct ByteFold {
    char16_t of[256];
    ByteFold()
    {
        for (int b = 0; b < 256; ++b)
            of[b] = initext::foldChar(initext::decode1252(static_cast<unsigned char>(b)));
    }
};
const ByteFold &byteFold()
{
    static const ByteFold table;
    return table;
}

char16_t foldUnit(char16_t c)
{
    return c < 128 ? ((c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c) : initext::foldChar(QChar(c));
}

// Whether a character may be white space to QString::trimmed (the ASCII controls and blank, and beyond ASCII).
bool maybeSpace(QChar c) { return c.unicode() <= 0x20 || c.unicode() >= 0x7F; }

// A name asked for, folded for comparison and hashed on from h: blanks around it dropped as IniFile drops them
// from names it is asked for. Short names stay on the stack.
class FoldedName {
public:
    FoldedName(const QString &name, std::uint64_t h)
    {
        QStringView t(name);
        if (!t.isEmpty() && (maybeSpace(t.front()) || maybeSpace(t.back())))
            t = t.trimmed();
        size_ = t.size();
        if (size_ > qsizetype(sizeof small_ / sizeof small_[0])) {
            large_.resize(size_t(size_));
            data_ = large_.data();
        }
        const char16_t *src = t.utf16();
        for (qsizetype i = 0; i < size_; ++i) {
            const char16_t f = foldUnit(src[i]);
            data_[i] = f;
            h = mix(h, f);
        }
        hash_ = h;
    }
    FoldedName(const FoldedName &) = delete;
    FoldedName &operator=(const FoldedName &) = delete;
    QStringView view() const { return QStringView(data_, size_); }
    std::uint64_t hash() const { return hash_; }

private:
    char16_t small_[64];
    std::vector<char16_t> large_;
    char16_t *data_ = small_;
    qsizetype size_ = 0;
    std::uint64_t hash_ = 0;
};

std::uint64_t hashOf(QStringView folded, std::uint64_t h = kSeed)
{
    for (QChar c : folded)
        h = mix(h, c.unicode());
    return h;
}

// The hash of a key in a section: the section's folded name, a separator no name holds, the folded key.
std::uint64_t keyStartHash(std::uint64_t sectionHash) { return mix(sectionHash, 0xFFFF); }

} // namespace

void DocumentValues::Chars::reserve(size_t capacity)
{
    if (capacity <= capacity_)
        return;
    std::unique_ptr<char16_t[]> grown(new char16_t[capacity]);
    if (size_ > 0)
        std::memcpy(grown.get(), data_.get(), size_ * sizeof(char16_t));
    data_ = std::move(grown);
    capacity_ = capacity;
}

char16_t *DocumentValues::Chars::append(size_t count)
{
    if (size_ + count > capacity_)
        reserve(std::max(size_ + count, capacity_ * 2));
    char16_t *at = data_.get() + size_;
    size_ += count;
    return at;
}

namespace {

using Chars = DocumentValues::Chars;

void appendFolded(Chars &out, QStringView name)
{
    char16_t *d = out.append(size_t(name.size()));
    const char16_t *s = name.utf16();
    for (qsizetype i = 0; i < name.size(); ++i)
        d[i] = foldUnit(s[i]);
}

void appendFolded(Chars &out, QByteArrayView bytes)
{
    const ByteFold &fold = byteFold();
    char16_t *d = out.append(size_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = fold.of[static_cast<unsigned char>(bytes[i])];
}

void appendDecoded(Chars &out, QByteArrayView bytes)
{
    char16_t *d = out.append(size_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = initext::decode1252(static_cast<unsigned char>(bytes[i])).unicode();
}

} // namespace

void DocumentValues::clear()
{
    // clear() keeps the vectors' memory for the next document.
    sections_.clear();
    entries_.clear();
    names_.clear();
    text_.clear();
    current_ = -1;
    sectionBits_.fill(0);
    ownProblems_.clear();
}

void DocumentValues::beginSection(int nameStart)
{
    Section s;
    s.nameStart = nameStart;
    s.nameLength = int(names_.size()) - nameStart;
    const QStringView name = nameAt(s.nameStart, s.nameLength);
    s.hash = hashOf(name);
    for (const Section &earlier : sections_)
        if (!earlier.shadowed && earlier.hash == s.hash && nameAt(earlier.nameStart, earlier.nameLength) == name) {
            s.shadowed = true;
            break;
        }
    if (s.shadowed)
        names_.truncate(size_t(nameStart)); // never compared again
    else
        markSection(s.hash);
    sections_.push_back(s);
    current_ = int(sections_.size()) - 1;
}

void DocumentValues::addKey(int keyStart, int valueStart)
{
    Section &s = sections_[size_t(current_)];
    ++s.keyCount;
    if (s.shadowed) {
        names_.truncate(size_t(keyStart));
        text_.truncate(size_t(valueStart));
        return;
    }
    Entry e;
    e.section = current_;
    e.valueStart = valueStart;
    e.valueLength = int(text_.size()) - valueStart;
    e.keyStart = keyStart;
    e.keyLength = int(names_.size()) - keyStart;
    e.hash = hashOf(nameAt(e.keyStart, e.keyLength), keyStartHash(s.hash));
    entries_.push_back(e);
}

void DocumentValues::buildTable()
{
    size_t capacity = 16;
    while (capacity < entries_.size() * 2)
        capacity *= 2;
    table_.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry &e = entries_[i];
        const QStringView key = nameAt(e.keyStart, e.keyLength);
        for (size_t slot = size_t(e.hash) & mask;; slot = (slot + 1) & mask) {
            const std::int32_t at = table_[slot];
            if (at == 0) {
                table_[slot] = std::int32_t(i) + 1;
                break;
            }
            const Entry &other = entries_[size_t(at - 1)];
            if (other.hash == e.hash && other.section == e.section && nameAt(other.keyStart, other.keyLength) == key)
                break; // the first key of a name is the one read
        }
    }
}

DocumentValues::DocumentValues(const IniFile &document)
{
    for (const IniFile::Section &s : document.sections_) {
        const int nameStart = int(names_.size());
        appendFolded(names_, QStringView(s.name));
        beginSection(nameStart);
        for (const IniFile::Line &l : s.lines)
            if (!l.key.isEmpty()) {
                const int keyStart = int(names_.size());
                const int valueStart = int(text_.size());
                appendFolded(names_, QStringView(l.key));
                if (!l.value.isEmpty())
                    std::memcpy(text_.append(size_t(l.value.size())), l.value.utf16(), size_t(l.value.size()) * sizeof(char16_t));
                addKey(keyStart, valueStart);
            }
    }
    buildTable();
    problems_ = &document.outOfRange_;
}

bool DocumentValues::parse(const QByteArray &bytes)
{
    clear();
    problems_ = &ownProblems_;
    struct Builder {
        DocumentValues &values;
        qsizetype entries = 0;
        bool section(QByteArrayView, QByteArrayView name)
        {
            if (++entries > IniFile::MaxDocumentEntries)
                return false;
            const int start = int(values.names_.size());
            appendFolded(values.names_, name);
            values.beginSection(start);
            return true;
        }
        bool key(QByteArrayView key, QByteArrayView value)
        {
            if (++entries > IniFile::MaxDocumentEntries)
                return false;
            const int keyStart = int(values.names_.size());
            const int valueStart = int(values.text_.size());
            appendFolded(values.names_, key);
            appendDecoded(values.text_, value);
            values.addKey(keyStart, valueStart);
            return true;
        }
        void other(QByteArrayView, bool) {}
    } builder{*this};
    if (bytes.size() > IniFile::MaxDocumentBytes) {
        clear();
        return false;
    }
    // Names and values together are never longer than the file: no growth while reading.
    text_.reserve(size_t(bytes.size()));
    names_.reserve(size_t(bytes.size()));
    entries_.reserve(size_t(bytes.size() / 16));
    if (!initext::ScanLines(bytes, builder)) {
        clear();
        return false;
    }
    buildTable();
    return true;
}

const DocumentValues::Entry *DocumentValues::find(const QString &section, const QString &key) const
{
    if (table_.empty())
        return nullptr;
    const FoldedName s(section, kSeed);
    if (!maySectionExist(s.hash()))
        return nullptr; // most names asked for that are not there are of sections the document does not have
    const FoldedName k(key, keyStartHash(s.hash()));
    const std::uint64_t h = k.hash();
    const size_t mask = table_.size() - 1;
    for (size_t slot = size_t(h) & mask;; slot = (slot + 1) & mask) {
        const std::int32_t at = table_[slot];
        if (at == 0)
            return nullptr;
        const Entry &e = entries_[size_t(at - 1)];
        if (e.hash != h)
            continue;
        const Section &es = sections_[size_t(e.section)];
        if (nameAt(e.keyStart, e.keyLength) == k.view() && nameAt(es.nameStart, es.nameLength) == s.view())
            return &e;
    }
}

int DocumentValues::findSection(const QString &section) const
{
    const FoldedName s(section, kSeed);
    for (size_t i = 0; i < sections_.size(); ++i)
        if (!sections_[i].shadowed && sections_[i].hash == s.hash() && nameAt(sections_[i].nameStart, sections_[i].nameLength) == s.view())
            return int(i);
    return -1;
}

QStringView DocumentValues::valueOf(const Entry &e) const
{
    return QStringView(text_.data() + e.valueStart, std::min(e.valueLength, IniFile::MaxValueLength));
}

QString DocumentValues::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = find(section, key);
    return e ? valueOf(*e).toString() : def;
}

int DocumentValues::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = find(section, key);
    int v;
    return e && ParseInteger(valueOf(*e), &v) ? v : def;
}

bool DocumentValues::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

int DocumentValues::readCount(const QString &section, const QString &key, int limit) const
{
    const Entry *e = find(section, key);
    if (!e)
        return 0;
    const QString text = valueOf(*e).toString();
    int count = 0;
    if (initext::ReadCountText(text, limit, &count) == initext::NumberText::OutOfRange)
        initext::NoteOutOfRange(*problems_, section, key, text, limit);
    return count;
}

double DocumentValues::readFloat(const QString &section, const QString &key, double def) const
{
    const Entry *e = find(section, key);
    if (!e)
        return def;
    if (e->number == Number::Unread) {
        double v = 0;
        switch (initext::ReadNumberText(valueOf(*e), &v)) {
        case initext::NumberText::NotNumber: e->number = Number::NotNumber; break;
        case initext::NumberText::OutOfRange: e->number = Number::OutOfRange; break;
        case initext::NumberText::Number:
            e->number = std::fabs(v) > MaxAmount ? Number::OutOfRange : Number::Number;
            e->value = v;
            break;
        }
    }
    switch (e->number) {
    case Number::Number: return e->value;
    case Number::OutOfRange:
        // Beyond what a return can hold: reported by the reader's caller, never computed with.
        initext::NoteOutOfRange(*problems_, section, key, valueOf(*e).toString());
        return def;
    default: return def;
    }
}

double DocumentValues::readAmount(const QString &section, const QString &key) const
{
    return Round2(readFloat(section, key, 0));
}

bool DocumentValues::sectionExists(const QString &section) const
{
    const int i = findSection(section);
    return i >= 0 && sections_[size_t(i)].keyCount > 0;
}

bool DocumentValues::valueExists(const QString &section, const QString &key) const { return find(section, key) != nullptr; }

} // namespace tav
