#pragma once

#include "FileLock.h"
#include "document/FieldDef.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tav {

// Engine error codes as the program's messages know them.
namespace EngineCode {
constexpr int TableDamaged = 10022;   // the table file cannot be read as a table
constexpr int FileInUse = 11013;      // in use by another copy, or access denied
constexpr int OlderFormat = 12035;    // written by an older format of the table store
constexpr int CannotDelete = 9220;    // the table's files cannot be deleted
constexpr int Other = 11000;          // any other failure of the store
} // namespace EngineCode

// A failure of the table store, with the engine code the messages show.
class EngineError : public std::runtime_error {
public:
    EngineError(int code, const QString &message) : std::runtime_error(message.toStdString()), code_(code), message_(message) {}
    int code() const { return code_; }
    const QString &message() const { return message_; }

private:
    int code_;
    QString message_;
};

// Any other failure reported by a table routine (for example a table of a newer structure version).
class TableFailure : public std::runtime_error {
public:
    explicit TableFailure(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

struct IndexDef {
    QString name;            // "" for the primary index
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool caseInsensitive = false;
    bool descending = false;
};

// The declared structure of a table: name, structure version, title (stored as its description), fields and
// indexes, and the index that orders it after opening.
struct TableDef {
    QString name;
    int major = 1;
    int minor = 0;
    QString title;
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;
    QString orderIndex;

    // The table's file: the name with ".dat" unless it already ends in ".dat" (any case).
    QString fileName() const;
    const FieldDef *field(const QString &name) const;
};

using ProgressCallback = std::function<void(int percent)>;

// One table: a single SQLite file named as the table's file, holding the rows, the structure version, the
// description and the declared structure. Several copies of the program may open the same file; a lock file
// beside it (file + ".lck") tells shared from exclusive use.
class Table {
public:
    Table(const QString &directory, TableDef def);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const TableDef &def() const { return def_; }
    void setDef(const TableDef &def);
    const QString &directory() const { return directory_; }
    QString filePath() const;      // the existing file (any case) or the one to create
    QString indexFilePath() const; // the optional ".idx" beside it

    bool exists() const;
    bool isOpen() const { return open_; }
    bool exclusive() const { return exclusive_; }
    void setExclusive(bool exclusive) { wantExclusive_ = exclusive; }
    bool wantsExclusive() const { return wantExclusive_; }
    // For a table another program's folder holds (the previous edition's): opened read-only and immutable,
    // with no lock, journal or any other file made beside it. Set before open().
    void setReadOnlySource(bool readOnly) { readOnlySource_ = readOnly; }

    void open();                    // throws EngineError
    void close();
    void createEmpty();             // with the declared structure, no rows
    // Rebuilds the file with the declared structure, keeping the rows (fields matched by name).
    void restructure(const ProgressCallback &progress = {});
    // Makes a damaged file usable again, salvaging the rows that can be read; the damaged file is kept
    // beside it with ".bad".
    void repair();
    void upgradeFormat();           // brings a file of an older format to the current one
    // Opens the table when its file already is what a rebuild would make of it: the declared structure,
    // version, title and fields, and no text longer than its field. Refused, as a rebuild is, while another
    // copy has the table open (EngineError). False, with the table closed, when it differs; the index file
    // beside it goes either way, as with a rebuild.
    bool openIfAsDeclared();
    void remove();                  // deletes the table's files; EngineError 9220 when it cannot

    int storedMajor() const { return storedMajor_; }
    int storedMinor() const { return storedMinor_; }
    QString storedDescription() const { return storedDescription_; }
    QVector<FieldDef> storedFields() const; // the persistent field list of the open table

    // Rows. Values are keyed by field name; text is cut to its field size on write.
    int rowCount() const;
    QVector<QVariantMap> rows(const QString &orderIndex = QString()) const;
    qint64 insert(const QVariantMap &values);
    void update(qint64 rowId, const QVariantMap &values);
    void removeRow(qint64 rowId);
    std::optional<QVariantMap> findFirst(const QString &field, const QVariant &value) const;
    QSqlDatabase connection() const;
    static QString dataTableName() { return QStringLiteral("data"); }
    static constexpr int CurrentFormat = 1;

private:
    // A new empty table of this structure in a temporary file beside path (removed again on failure).
    QString createTempTable(const QString &path) const;

    QString connectionName_;
    QString directory_;
    TableDef def_;
    bool open_ = false;
    bool exclusive_ = false;
    bool wantExclusive_ = false;
    bool readOnlySource_ = false;
    int storedMajor_ = 0, storedMinor_ = 0;
    QString storedDescription_;
    std::unique_ptr<FileLock> lock_;
};

QString EngineErrorText(int code);

// The first row whose field holds the value; nothing for no value, a missing or closed table, or one that cannot
// be read (a lookup that finds nothing, not a failure).
std::optional<QVariantMap> FindRow(const Table *table, const QString &field, const QString &value);

} // namespace tav
