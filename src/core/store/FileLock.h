#pragma once

#include <QString>

namespace tav {

// An advisory lock that other copies of the program see at once and that dies with the process that held it
// (an operating-system lock on a small lock file, not the presence of the file). Shared locks coexist;
// an exclusive lock excludes every other lock, also another FileLock of the same process.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    explicit FileLock(QString lockFilePath) : path_(std::move(lockFilePath)) {}
    ~FileLock() { release(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Never waits: false when another holder's lock conflicts or the lock file cannot be made.
    bool tryLock(Mode mode);
    void release();
    bool isLocked() const { return fd_ >= 0; }
    const QString &path() const { return path_; }

    // True when some other holder has the path locked in a way that conflicts with mode.
    static bool isLockedElsewhere(const QString &lockFilePath, Mode mode = Mode::Exclusive);

private:
    QString path_;
    int fd_ = -1;
    Mode mode_ = Mode::Shared;
};

} // namespace tav
