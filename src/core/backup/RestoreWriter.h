#pragma once

#include "StagedFile.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace tav {

class BlockExpander;

// One restored file on its way to the disk: its temporary, and the blocks read for it from the archive and
// not yet written (each compressed or stored as it was in the archive).
struct RestoreJob {
    struct Block {
        QByteArray bytes;
        bool compressed = true;
    };
    std::unique_ptr<StagedFile> staged;
    QString name;
    qint32 storedDate = 0;
    std::vector<Block> blocks;
    qint64 blockBytes = 0; // of the blocks held
    // Set when the blocks are written: 0, or the backup error that stopped the writing.
    int error = 0;
    qint64 written = 0;   // expanded bytes written by the last writeBlocks()

    void add(QByteArray bytes, bool compressed);
    // Expands the held blocks in order and appends them to the temporary, then drops them. Returns 0 or
    // beCompression (a damaged block) or beReadFile (the write failed); error is set to the same.
    int writeBlocks(BlockExpander &expander, QByteArray &buffer);
};

// Writes restored files on helper threads, so that expanding and writing one file overlaps with reading the
// archive and with the other files (one per core). Jobs finish in any order and are taken back in the order
// given, so that the files are put in place, counted and reported as the archive lists them.
class RestoreWriter {
public:
    explicit RestoreWriter(int threads = 0); // 0: one per core
    ~RestoreWriter();                        // waits for the jobs given
    RestoreWriter(const RestoreWriter &) = delete;
    RestoreWriter &operator=(const RestoreWriter &) = delete;

    // Whether as much is given and not taken back as is kept in memory at once.
    bool full() const;
    bool empty() const;
    void give(std::unique_ptr<RestoreJob> job);
    // The job given first when it is written (waiting for it when wait is true); null when there is none
    // given or, without wait, when it is still being written.
    std::unique_ptr<RestoreJob> take(bool wait);
    // Whether a job given and not taken back writes target.
    bool writes(const QString &target) const;

private:
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

} // namespace tav
