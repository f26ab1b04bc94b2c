#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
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
    // The largest document read: far above any real return (a few tens of kilobytes), small enough that
    // any shape of file fits in memory.
    static constexpr qint64 MaxDocumentBytes = 8 * 1024 * 1024;
    static constexpr size_t MaxReportedValues = 100;
    // The most sections and keys a document may have (memory follows them, not the file's size).
    static constexpr qsizetype MaxDocumentEntries = 250000;

    // A value that was read as a float but lies beyond tav::MaxAmount or beyond any number, or a count outside
    // 0..its limit: it reads as the default, and the reader's caller reports it.
    struct ValueProblem {
        QString section;
        QString key;
        QString text;
        int countLimit = -1; // for a count (readCount): the most it may be; -1 for an amount
    };

    IniFile() = default;
    explicit IniFile(const QString &fileName) { open(fileName); }

    // Reads the file and binds it to fileName. A missing file gives an empty document; a file that is not a
    // regular one, is too large or cannot be read gives an empty document and false with errorText().
    bool open(const QString &fileName);
    // Replaces the content; false (empty document, errorText()) beyond the size or entry limits.
    bool parse(const QByteArray &bytes);
    QByteArray serialize() const;
    const QString &fileName() const { return fileName_; }
    void setFileName(const QString &fileName) { fileName_ = fileName; }
    bool isModified() const { return modified_; }

    // Writes pending changes (always when force is set). Returns false with errorText() on failure.
    bool flush(bool force = false);
    // A scratch document (the working copy) is flushed whole but not synced: nothing reads it after a crash,
    // and a save copies it to its document through a synced write.
    void setScratch(bool scratch) { scratch_ = scratch; }
    bool saveAs(const QString &fileName) const;
    QString errorText() const { return error_; }
    // Floats read so far that were out of range (at most MaxReportedValues, each key once).
    const std::vector<ValueProblem> &outOfRangeValues() const { return outOfRange_; }
    // Starts a new count of out-of-range values (before a run that reads the document afresh).
    void forgetOutOfRangeValues() const { outOfRange_.clear(); }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    // A number of things the return holds (dependants, rows): the integer part of the value, from 0 to limit.
    // A number outside that range reads as 0 and is kept among the out-of-range values; text that is no
    // number reads as 0.
    int readCount(const QString &section, const QString &key, int limit) const;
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
    bool writeTo(const QString &fileName, bool scratch) const;
    friend class DocumentValues; // reads the sections and lines as they stand
    struct Line {
        QString key;      // empty for a line that is not a key
        QString value;
        QByteArray raw;   // for lines that are not keys: the line as read, or a run of such lines joined
                          // by CRLF (documents of many blank or stray lines stay small in memory)
    };
    struct Section {
        QString name;
        QByteArray header; // the header line as read when it is not "[" + name + "]" (empty: written from name)
        std::vector<Line> lines;
        QHash<NoCaseName, int> keyIndex; // key -> line (first occurrence); only for sections of many keys
        int keyCount = 0;
        void reindex();
        int find(const QString &key) const; // the line of key, or -1
        void splitTrailingRun();            // the last run of non-key lines back into single lines
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &sectionForWrite(const QString &name);
    const Line *findLine(const QString &section, const QString &key) const;
    void reindexSections();

    QString fileName_;
    QByteArray preamble_; // lines before the first section
    std::deque<Section> sections_; // grows without moving what it holds
    QHash<NoCaseName, int> sectionIndex_;
    bool modified_ = false;
    bool scratch_ = false;
    mutable QString error_;
    mutable std::vector<ValueProblem> outOfRange_;
};

// Reading a file as a document: only regular files of at most IniFile::MaxDocumentBytes, never blocking.
enum class DocumentRead { Ok, Missing, NotRegular, TooLarge, Failed };
DocumentRead ReadDocumentFile(const QString &path, QByteArray *bytes, QString *error = nullptr);
// The same for any file read whole: regular files of at most maxBytes; tooLarge is the reason given beyond.
DocumentRead ReadRegularFile(const QString &path, qint64 maxBytes, const QString &tooLarge, QByteArray *bytes,
                             QString *error = nullptr);
// The reason given for a document over the size limit.
QString TooLargeText();
// The reason given for a document over the entry limit.
QString TooManyEntriesText();

// Encodings shared with the other text files of the program.
QString FormatFloat(double value);                       // 15 significant digits, decimal comma
bool ParseFloat(const QString &text, double *value);     // decimal comma; false when the text is not a number
double FloatOr(const QString &text, double def);         // ParseFloat, or def when the text is not a number
bool ParseInteger(const QString &text, int *value);      // decimal, "0x"/"$" hexadecimal
bool ParseInteger(QStringView text, int *value);
QString DecodeWindows1252(const QByteArray &bytes);
QByteArray EncodeWindows1252(const QString &text);       // characters outside the code page become '?'

} // namespace tav
