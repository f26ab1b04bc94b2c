#include "DocumentValues.h"

#include "IniText.h"
#include "text/Money.h"
#include "text/Rounding.h"

#include <cmath>

namespace tav {

namespace {

constexpr std::uint64_t kSeed = 0xCBF29CE484222325ull;
constexpr std::uint64_t kPrime = 0x100000001B3ull;

std::uint64_t mix(std::uint64_t h, char16_t c) { return (h ^ c) * kPrime; }

// A name folded for comparison: blanks around it dropped as IniFile drops them from names it is asked for.
// Short names stay on the stack.
class FoldedName {
public:
    explicit FoldedName(const QString &name)
    {
        const QStringView t = QStringView(name).trimmed();
        size_ = t.size();
        if (size_ > qsizetype(sizeof small_ / sizeof small_[0])) {
            large_.resize(size_);
            data_ = reinterpret_cast<char16_t *>(large_.data());
        }
        for (qsizetype i = 0; i < size_; ++i)
            data_[i] = initext::foldChar(t[i]);
    }
    QStringView view() const { return QStringView(data_, size_); }

private:
    char16_t small_[64];
    QString large_;
    char16_t *data_ = small_;
    qsizetype size_ = 0;
};

std::uint64_t hashOf(QStringView folded, std::uint64_t h = kSeed)
{
    for (QChar c : folded)
        h = mix(h, c.unicode());
    return h;
}

// The hash of a key in a section: the section's folded name, a separator no name holds, the folded key.
std::uint64_t keyHash(std::uint64_t sectionHash, QStringView foldedKey) { return hashOf(foldedKey, mix(sectionHash, 0xFFFF)); }

} // namespace

void DocumentValues::clear()
{
    sections_.clear();
    entries_.clear();
    table_.clear();
    names_.clear();
    text_.clear();
    current_ = -1;
    ownProblems_.clear();
}

void DocumentValues::beginSection(const QString &name)
{
    Section s;
    s.folded.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i)
        s.folded[i] = QChar(initext::foldChar(name[i]));
    s.hash = hashOf(s.folded);
    for (const Section &earlier : sections_)
        if (!earlier.shadowed && earlier.folded == s.folded) {
            s.shadowed = true;
            break;
        }
    sections_.push_back(std::move(s));
    current_ = int(sections_.size()) - 1;
}

void DocumentValues::addKey(const QString &key, qsizetype valueStart)
{
    Section &s = sections_[size_t(current_)];
    ++s.keyCount;
    if (s.shadowed) {
        text_.truncate(valueStart);
        return;
    }
    Entry e;
    e.section = current_;
    e.valueStart = int(valueStart);
    e.valueLength = int(text_.size() - valueStart);
    e.keyStart = int(names_.size());
    e.keyLength = int(key.size());
    names_.resize(names_.size() + key.size());
    QChar *folded = names_.data() + e.keyStart;
    for (qsizetype i = 0; i < key.size(); ++i)
        folded[i] = QChar(initext::foldChar(key[i]));
    e.hash = keyHash(s.hash, QStringView(names_).mid(e.keyStart, e.keyLength));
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
        const QStringView key = QStringView(names_).mid(e.keyStart, e.keyLength);
        for (size_t slot = size_t(e.hash) & mask;; slot = (slot + 1) & mask) {
            const std::int32_t at = table_[slot];
            if (at == 0) {
                table_[slot] = std::int32_t(i) + 1;
                break;
            }
            const Entry &other = entries_[size_t(at - 1)];
            if (other.hash == e.hash && other.section == e.section
                && QStringView(names_).mid(other.keyStart, other.keyLength) == key)
                break; // the first key of a name is the one read
        }
    }
}

DocumentValues::DocumentValues(const IniFile &document)
{
    for (const IniFile::Section &s : document.sections_) {
        beginSection(s.name);
        for (const IniFile::Line &l : s.lines)
            if (!l.key.isEmpty()) {
                const qsizetype start = text_.size();
                text_ += l.value;
                addKey(l.key, start);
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
        QString keyText;
        bool section(QByteArrayView, QByteArrayView name)
        {
            if (++entries > IniFile::MaxDocumentEntries)
                return false;
            values.beginSection(DecodeWindows1252(name.toByteArray()));
            return true;
        }
        bool key(QByteArrayView keyBytes, QByteArrayView value)
        {
            if (++entries > IniFile::MaxDocumentEntries)
                return false;
            keyText.resize(keyBytes.size());
            for (qsizetype i = 0; i < keyBytes.size(); ++i)
                keyText[i] = initext::decode1252(static_cast<unsigned char>(keyBytes[i]));
            // The value goes straight into the text, decoded where it lands.
            const qsizetype at = values.text_.size();
            values.text_.resize(at + value.size());
            QChar *d = values.text_.data() + at;
            for (qsizetype i = 0; i < value.size(); ++i)
                d[i] = initext::decode1252(static_cast<unsigned char>(value[i]));
            values.addKey(keyText, at);
            return true;
        }
        void other(QByteArrayView, bool) {}
    } builder{*this};
    if (bytes.size() > IniFile::MaxDocumentBytes) {
        clear();
        return false;
    }
    text_.reserve(bytes.size());
    names_.reserve(bytes.size() / 2);
    entries_.reserve(size_t(bytes.size() / 24));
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
    const FoldedName s(section);
    const FoldedName k(key);
    const std::uint64_t h = keyHash(hashOf(s.view()), k.view());
    const size_t mask = table_.size() - 1;
    for (size_t slot = size_t(h) & mask;; slot = (slot + 1) & mask) {
        const std::int32_t at = table_[slot];
        if (at == 0)
            return nullptr;
        const Entry &e = entries_[size_t(at - 1)];
        if (e.hash == h && QStringView(names_).mid(e.keyStart, e.keyLength) == k.view()
            && QStringView(sections_[size_t(e.section)].folded) == s.view())
            return &e;
    }
}

int DocumentValues::findSection(const QString &section) const
{
    const FoldedName s(section);
    for (size_t i = 0; i < sections_.size(); ++i)
        if (!sections_[i].shadowed && QStringView(sections_[i].folded) == s.view())
            return int(i);
    return -1;
}

QStringView DocumentValues::valueOf(const Entry &e) const
{
    return QStringView(text_).mid(e.valueStart, std::min(e.valueLength, IniFile::MaxValueLength));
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
    return e && ParseInteger(valueOf(*e).toString(), &v) ? v : def;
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
