#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

namespace tav {

// Every file the program saves goes through here: the bytes go to a temporary file beside the target, every
// write is checked, the data is synced to the disk, and only then is the temporary renamed over the target.
// Any failure keeps the old target, removes the temporary and is reported; a crash leaves the old or the new
// file whole, and at worst a temporary that the program recognises by its name and removes later.

// The steps of a save where a failure can be forced (tests stand in for a full disk or a failing device).
enum class SaveStep { Create, Write, Sync, Close, Rename };
// Returns an errno value to make the step fail, or 0 to let it run. An empty hook turns injection off.
using SaveFaultHook = std::function<int(SaveStep step, const QString &target)>;
void SetSaveFaultHook(SaveFaultHook hook);
// The errno value the hook forces for this step of writing target, or 0 (for writers beside SafeFile).
int InjectedSaveFault(SaveStep step, const QString &target);

// Temporary files are named target + ".tavsave-" + six letters or digits (SQLite's "-journal" beside one
// is also ours). Nothing else in a folder ever matches.
bool IsSaveLeftoverName(const QString &fileName);
// Removes the program's own leftover temporaries (regular files only) from dir; returns how many.
int RemoveSaveLeftovers(const QString &dir);
// Syncs a folder so that renames in it survive a power cut. Some file systems cannot sync a folder; the renames
// are made by then, so this is best effort.
void SyncFolder(const QString &folder);
// A new, unused temporary name beside target (the file is not created).
QString NewSaveTempPath(const QString &target);

// A write-only device whose bytes replace target on commit(). Writes are unbuffered and fail at once.
class SafeFile : public QIODevice {
public:
    explicit SafeFile(const QString &target);
    ~SafeFile() override;
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Creates the temporary; the mode must be write-only.
    bool open(OpenMode mode) override;
    // Syncs the data, closes and renames over the target; false (temporary removed) on any failure.
    bool commit();
    // Gives up: the temporary is removed and the target stays as it was.
    void discard();
    void close() override { discard(); }
    bool isSequential() const override { return true; }

    // A scratch file (a copy the program remakes whenever it needs it and never reads after a crash) is still
    // put in place whole by a rename, but neither synced nor held for a batch: its bytes only have to reach
    // whoever reads the file while the program runs.
    void setScratch(bool scratch) { scratch_ = scratch; }
    // The modification time the target gets on commit (an invalid time keeps the current one).
    void setModificationTime(const QDateTime &time) { mtime_ = time; }
    const QString &target() const { return target_; }
    const QString &tempPath() const { return temp_; }
    // "path: reason" of the first failure.
    QString errorText() const { return error_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool failWith(int err, const QString &path);

    QString target_;
    QString temp_;
    QString error_;
    QDateTime mtime_;
    int fd_ = -1;
    bool failed_ = false;
    bool scratch_ = false;
};

// Saves put in place together, paying for durability once per batch instead of once per file. While a batch
// is active on a thread, SafeFile::commit() and ReplaceWithSynced() on that thread leave the written temporary
// beside its target (still locked when the save made it) and the batch's commit() puts them all in place: one
// sync of each file system holding them, the renames in the order saved, then one more sync for the renames.
// A crash before the renames leaves every target as it was (and temporaries the next sweep removes); during
// them each target is old or new and whole; after them all are new. A target is not in place until then:
// pendingBytes() gives what was saved to it through WriteFileSafely.
class SaveBatch {
public:
    SaveBatch();  // becomes the active batch of this thread until destroyed
    ~SaveBatch(); // discards what is pending: the targets stay as they were
    SaveBatch(const SaveBatch &) = delete;
    SaveBatch &operator=(const SaveBatch &) = delete;

    static SaveBatch *active();
    int pending() const { return int(pending_.size()); }
    // The content saved to target (through WriteFileSafely) and not yet in place, or null.
    const QByteArray *pendingBytes(const QString &target) const;
    // Puts every pending save in place. On a failure the saves not yet renamed are dropped and false is
    // returned; errorText() says where and why.
    bool commit();
    // Drops every pending save; the targets stay as they were.
    void discard();
    const QString &errorText() const { return error_; }

private:
    friend class SafeFile;
    friend bool ReplaceWithSynced(const QString &, const QString &, QString *);
    friend bool WriteFileSafely(const QString &, const QByteArray &, QString *);
    struct Pending {
        QString temp;
        QString target;
        int fd = -1; // held open (and locked) until the rename
        QByteArray bytes;
        bool hasBytes = false;
    };
    void add(Pending pending);
    void drop(Pending &pending);

    std::vector<Pending> pending_;
    QString error_;
    SaveBatch *previous_ = nullptr;
};

// Writes bytes as the whole content of target. On failure error (when given) says why.
bool WriteFileSafely(const QString &target, const QByteArray &bytes, QString *error = nullptr);
// Copies from over to through a temporary; to is the old file or a whole copy.
bool CopyFileSafely(const QString &from, const QString &to, QString *error = nullptr);
// The same for scratch files (SafeFile::setScratch): whole by the rename, not synced.
bool WriteScratchFile(const QString &target, const QByteArray &bytes, QString *error = nullptr);
bool CopyScratchFile(const QString &from, const QString &to, QString *error = nullptr);
// For files another writer made under a NewSaveTempPath name (the database engine): syncs temp and renames
// it over target; on failure temp is removed.
bool ReplaceWithSynced(const QString &temp, const QString &target, QString *error = nullptr);

} // namespace tav
