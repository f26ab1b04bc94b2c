#pragma once

#include <QFile>
#include <QLatin1String>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace tav {

// A file written under a temporary name beside its target and put in place later, together with others, by a
// StagedBatch: a crash leaves every target old or new and whole, never half-written. The temporary is named
// target + "." + tag + "-" + six letters or digits and stays locked (flock) while it is open, so that the
// sweep of leftovers run by another copy of the program never removes a live one.
class StagedFile {
public:
    StagedFile(const QString &target, QLatin1String tag);
    ~StagedFile(); // removes the temporary unless it was put in place
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Creates the temporary (with the permissions of the file it replaces) and opens file() on it.
    bool open();
    QFile &file() { return file_; }
    // Writes out what file() still buffers; the temporary stays open and locked until put in place.
    bool finish();
    // Syncs the temporary's data to the disk (for a batch that syncs file by file).
    bool syncData();
    // Starts writing the data out to the disk without waiting (once; a batch's sync then finds it done).
    void startWriteback();
    // Renames the temporary over the target and closes it.
    bool putInPlace();
    // Closes and removes the temporary; the target stays as it was.
    void discard();

    const QString &target() const { return target_; }
    const QString &tempPath() const { return temp_; }
    int descriptor() const { return fd_; }
    qint64 size() const;
    // "path: reason" of the first failure.
    const QString &errorText() const { return error_; }

private:
    bool failWith(int err, const QString &path);

    QString target_;
    QLatin1String tag_;
    QString temp_;
    QString error_;
    QFile file_;
    int fd_ = -1;
    bool writebackStarted_ = false;
};

// Files put in place together: every temporary synced (one syncfs of the file system when there are many),
// then the renames in the order added, then the folders synced once. A crash before the renames leaves every
// target as it was (and temporaries that the next run sweeps away); during them, each target is old or new
// and whole; after them, all are new. The writeback of a file starts when it is added, so that the disk works
// while the next files are written and the sync at the commit finds little left to do.
class StagedBatch {
public:
    StagedBatch() = default;
    ~StagedBatch(); // discards what is pending and syncs renames left unsynced
    StagedBatch(const StagedBatch &) = delete;
    StagedBatch &operator=(const StagedBatch &) = delete;

    // Takes a file whose writing is finished.
    void add(std::unique_ptr<StagedFile> file);
    bool contains(const QString &target) const { return targets_.contains(target); }
    int count() const { return int(files_.size()); }
    qint64 bytes() const { return bytes_; }

    // Puts every file in place. On a failure the files not yet renamed are removed and false is returned;
    // failedTarget() and errorText() say where and why. With syncRenames false the renames are left for the
    // next commit's sync of the file system (which makes them durable with its own files) or the next one
    // with syncRenames true: a crash in between loses only renames, so each target is old or new and whole.
    bool commit(bool syncRenames = true);
    // Removes every temporary; the targets stay as they were.
    void discard();

    const QString &failedTarget() const { return failedTarget_; }
    const QString &errorText() const { return error_; }

private:
    bool fail(const QString &target, const QString &error);

    void syncRenamed();

    std::vector<std::unique_ptr<StagedFile>> files_;
    QSet<QString> targets_;
    // Renames made and not yet synced: a folder per file system, and the folders of file-by-file commits.
    std::map<dev_t, QString> renamedOn_;
    QSet<QString> renamedFolders_;
    qint64 bytes_ = 0;
    QString failedTarget_;
    QString error_;
};

// Whether fileName is a temporary of a StagedFile with this tag (the exact pattern, nothing else matches).
bool IsStagedLeftoverName(const QString &fileName, QLatin1String tag);
// Removes the temporaries with this tag that killed runs left in dir (regular files no live run holds);
// returns how many.
int RemoveStagedLeftovers(const QString &dir, QLatin1String tag);

} // namespace tav
