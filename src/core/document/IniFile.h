#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace tav {

// A section or key name that hashes and compares without regard to case, without making a folded copy.
struct NoCaseName {
    QString text;
    bool operator==(const NoCaseName &other) const { return text.compare(other.text, Qt::CaseInsensitive) == 0; }
};
size_t qHash(const NoCaseName &name, size_t seed = 0) noexcept;

// An INI text document with the rules of the classic Windows profile files: Windows-1252 on disk, CRLF lines,
// section and key names compared without regard to case, surrounding blanks of names and values not kept,
// at most 2047 characters of a value read back. A write replaces the value where it stands, or appends the line
// at the end of its section, or appends the section at the end of the file. Lines that are neither a section
// nor a key (comments, blank lines) are kept as they are.
//
// Changes live in memory until flush(); flush() writes a temporary file beside the target and renames it over,
// so a crash or a full disk leaves either the old or the new document.
class IniFile {
public:
    static constexpr int MaxValueLength = 2047;
    static constexpr int MaxSectionNamesBytes = 16384;

    IniFile() = default;
    explicit IniFile(const QString &fileName) { open(fileName); }

    // Reads the file (a missing or unreadable file gives an empty document) and binds it to fileName.
    bool open(const QString &fileName);
    void parse(const QByteArray &bytes);
    QByteArray serialize() const;
    const QString &fileName() const { return fileName_; }
    void setFileName(const QString &fileName) { fileName_ = fileName; }
    bool isModified() const { return modified_; }

    // Writes pending changes (always when force is set). Returns false with errorText() on failure.
    bool flush(bool force = false);
    bool saveAs(const QString &fileName) const;
    QString errorText() const { return error_; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    double readFloat(const QString &section, const QString &key, double def = 0) const;
    // Round2 of readFloat with default 0, and write of Round2(x): the reader and writer of amounts.
    double readAmount(const QString &section, const QString &key) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);
    void writeAmount(const QString &section, const QString &key, double value);

    bool sectionExists(const QString &section) const;   // holds at least one key
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names in file order
    QStringList sectionNames() const;                      // in file order
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

private:
    struct Line {
        QString key;      // empty for a line that is not a key
        QString value;
        QByteArray raw;   // the line as read, for lines that are not keys
    };
    struct Section {
        QString name;
        QByteArray header; // the header line as read (empty: written from name)
        std::vector<Line> lines;
        QHash<NoCaseName, int> keyIndex; // key -> line (first occurrence)
        void reindex();
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &sectionForWrite(const QString &name);
    const Line *findLine(const QString &section, const QString &key) const;
    void reindexSections();

    QString fileName_;
    QByteArray preamble_; // lines before the first section
    std::vector<Section> sections_;
    QHash<NoCaseName, int> sectionIndex_;
    bool modified_ = false;
    mutable QString error_;
};

// Encodings shared with the other text files of the program.
QString FormatFloat(double value);                       // 15 significant digits, decimal comma
bool ParseFloat(const QString &text, double *value);     // decimal comma; false when the text is not a number
bool ParseInteger(const QString &text, int *value);      // decimal, "0x"/"$" hexadecimal
QString DecodeWindows1252(const QByteArray &bytes);
QByteArray EncodeWindows1252(const QString &text);       // characters outside the code page become '?'

} // namespace tav
