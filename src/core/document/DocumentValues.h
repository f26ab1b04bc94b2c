#pragma once

#include "IniFile.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tav {

// A declaration document read once into a compact form for the calculation, which reads many keys and writes
// none it reads back: names folded once, sections and keys found by hashing, the Windows-1252 text decoded
// once and every number parsed at most once. It reads exactly as IniFile does (the first section of a name,
// the first key of a name in it, values cut to IniFile::MaxValueLength, the same number rules).
class DocumentValues {
public:
    DocumentValues() = default;
    // The values of a document as they stand now; floats read out of range are noted in the document too.
    explicit DocumentValues(const IniFile &document);
    DocumentValues(const DocumentValues &) = delete;
    DocumentValues &operator=(const DocumentValues &) = delete;

    // Reads the bytes of a document file. False beyond IniFile's size or entry limits (the document then
    // reads as empty; IniFile::parse gives the reason). The memory of the previous document is reused.
    bool parse(const QByteArray &bytes);

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    int readCount(const QString &section, const QString &key, int limit) const; // as IniFile::readCount
    double readFloat(const QString &section, const QString &key, double def = 0) const;
    double readAmount(const QString &section, const QString &key) const; // Round2 of readFloat, default 0
    bool sectionExists(const QString &section) const; // holds at least one key
    bool valueExists(const QString &section, const QString &key) const;

    // Floats and counts read so far that were out of range, as IniFile::outOfRangeValues.
    const std::vector<IniFile::ValueProblem> &outOfRangeValues() const { return *problems_; }

private:
    enum class Number : std::uint8_t { Unread, Number, NotNumber, OutOfRange };
    struct Section {
        int nameStart = 0, nameLength = 0; // the folded name in names_
        std::uint64_t hash = 0;            // of the folded name, the start of its keys' hashes
        int keyCount = 0;
        bool shadowed = false; // a later section of a name already seen: never read
    };
    struct Entry {
        std::uint64_t hash;
        int section;
        int keyStart, keyLength;     // the folded key in names_
        int valueStart, valueLength; // the value in text_
        mutable Number number = Number::Unread;
        mutable double value = 0;
    };

    void clear();
    // Name and key arrive folded at the end of names_ (nameStart on); the value decoded at the end of text_.
    void beginSection(int nameStart);
    void addKey(int keyStart, int valueStart);
    void buildTable();
    const Entry *find(const QString &section, const QString &key) const;
    int findSection(const QString &section) const;
    QStringView valueOf(const Entry &e) const;
    QStringView nameAt(int start, int length) const { return QStringView(names_.data() + start, length); }

    std::vector<Section> sections_;
    std::vector<Entry> entries_;
    std::vector<std::int32_t> table_; // open addressing: entry index + 1, 0 empty
public:
    // Characters appended one run after another, the memory kept from one document to the next (internal).
    class Chars {
    public:
        size_t size() const { return size_; }
        const char16_t *data() const { return data_.get(); }
        void clear() { size_ = 0; }
        void truncate(size_t size) { size_ = size; }
        void reserve(size_t capacity);
        char16_t *append(size_t count); // where the count characters go
    private:
        std::unique_ptr<char16_t[]> data_;
        size_t size_ = 0, capacity_ = 0;
    };

private:
    Chars names_; // folded section names and keys, one after another
    Chars text_;  // values, one after another
    int current_ = -1;                // the section keys are added to while building
    // One bit per section name hash (a Bloom filter): a name asked for in a section the document does not
    // have is mostly answered without folding the key.
    std::array<std::uint64_t, 16> sectionBits_{};
    static size_t sectionBit(std::uint64_t hash) { return size_t(hash >> 40) & 1023; }
    void markSection(std::uint64_t hash) { sectionBits_[sectionBit(hash) / 64] |= std::uint64_t(1) << (sectionBit(hash) % 64); }
    bool maySectionExist(std::uint64_t hash) const { return sectionBits_[sectionBit(hash) / 64] >> (sectionBit(hash) % 64) & 1; }
    mutable std::vector<IniFile::ValueProblem> ownProblems_;
    std::vector<IniFile::ValueProblem> *problems_ = &ownProblems_;
};

// The ascendants of the household, as AscendantsCount of a document (DocumentNames.h).
int AscendantsCount(const DocumentValues &document);

} // namespace tav
