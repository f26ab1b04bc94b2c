#include "FileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

bool FileLock::tryLock(Mode mode)
{
    release();
    const QByteArray p = QFile::encodeName(path_);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        if (::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        // The file may have been removed by an exclusive holder between our open and our lock: then the lock
        // is on an orphan and must be taken again on the file now at the path.
        struct stat held, current;
        if (::fstat(fd, &held) == 0 && ::stat(p.constData(), &current) == 0 && held.st_ino == current.st_ino && held.st_dev == current.st_dev) {
            fd_ = fd;
            mode_ = mode;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void FileLock::release()
{
    if (fd_ < 0)
        return;
    // The last holder tidies the lock file away. Lockers that opened it meanwhile notice that the path no
    // longer names the file they locked and take the lock again (see tryLock).
    if (mode_ == Mode::Exclusive || ::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

bool FileLock::isLockedElsewhere(const QString &lockFilePath, Mode mode)
{
    const QByteArray p = QFile::encodeName(lockFilePath);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool conflict = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0;
    ::close(fd);
    return conflict;
}

} // namespace tav
