#include "SafeFile.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

const QLatin1String kTempTag(".tavsave-");
constexpr int kTempLetters = 6;

SaveFaultHook &faultHook()
{
    static SaveFaultHook hook;
    return hook;
}

int injected(SaveStep step, const QString &target)
{
    const SaveFaultHook &hook = faultHook();
    return hook ? hook(step, target) : 0;
}

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

QString describe(int err, const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}


// Removes one leftover temporary: only a regular file (never a link, a folder or a device) that no running
// save holds (every save keeps a lock on its temporary until it is renamed).
bool removeLeftover(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    const bool removable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = removable && ::unlink(encoded(path).constData()) == 0;
    ::close(fd);
    return removed;
}

// The names in folder that hold the temporary tag, read straight from the folder (QDir would also gather every
// entry's status); whether each is a regular file is for removeLeftover to check.
QStringList taggedNames(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir))
        if (std::strstr(entry->d_name, ".tavsave-"))
            names << QFile::decodeName(entry->d_name);
    ::closedir(dir);
    return names;
}

// Removes the leftovers of earlier, killed saves of the targets, all in folder: each target's name, the tag and
// six letters (with SQLite's journal). The folder is read once for them.
void removeLeftoversIn(const QString &folderPath, const QStringList &targetNames)
{
    const QDir folder(folderPath);
    const QStringList names = taggedNames(folderPath);
    for (const QString &name : names) {
        for (const QString &target : targetNames) {
            const qsizetype prefix = target.size() + kTempTag.size();
            if (name.startsWith(target) && QStringView(name).mid(target.size()).startsWith(kTempTag)
                && (name.size() == prefix + kTempLetters || name.size() == prefix + kTempLetters + 8)
                && IsSaveLeftoverName(name)) {
                removeLeftover(folder.filePath(name));
                break;
            }
        }
    }
}

void removeLeftoversOf(const QString &target)
{
    const QFileInfo info(target);
    removeLeftoversIn(info.absolutePath(), {info.fileName()});
}

// Where a save of target writes: the file itself, or the file a link names (the link stays a link).
// Refuses what cannot be saved over: a link to nothing, anything but a regular file, a read-only file.
// exists tells whether there is a file to replace, whose status is then in st.
QString saveDestination(const QString &target, struct stat *st, bool *exists, QString *refusal)
{
    *exists = false;
    QString destination = target;
    if (::lstat(encoded(target).constData(), st) != 0)
        return destination; // a new file
    if (S_ISLNK(st->st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(encoded(target).constData(), resolved) || ::stat(resolved, st) != 0) {
            *refusal = target + QStringLiteral(": é uma ligação para um ficheiro que não existe; não foi gravado.");
            return QString();
        }
        destination = QFile::decodeName(resolved);
    }
    if (!S_ISREG(st->st_mode)) {
        *refusal = target + QStringLiteral(": não é um ficheiro comum (pasta, dispositivo ou canal); só ficheiros comuns são gravados.");
        return QString();
    }
    if ((st->st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, encoded(destination).constData(), W_OK, AT_EACCESS) != 0) {
        *refusal = target + QStringLiteral(": o ficheiro é só de leitura; não foi gravado.");
        return QString();
    }
    *exists = true;
    return destination;
}

int syncFd(int fd)
{
    int rc;
    do {
        rc = ::fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

} // namespace

void SetSaveFaultHook(SaveFaultHook hook) { faultHook() = std::move(hook); }

int InjectedSaveFault(SaveStep step, const QString &target) { return injected(step, target); }

bool IsSaveLeftoverName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.tavsave-[A-Za-z0-9]{6}(-journal)?$"));
    return pattern.match(fileName).hasMatch();
}

int RemoveSaveLeftovers(const QString &dir)
{
    int removed = 0;
    const QDir folder(dir);
    const QStringList names = taggedNames(dir);
    for (const QString &name : names) {
        if (!IsSaveLeftoverName(name))
            continue;
        if (removeLeftover(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

QString NewSaveTempPath(const QString &target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (;;) {
        QString name = target + kTempTag;
        for (int i = 0; i < kTempLetters; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        struct stat st;
        if (::lstat(encoded(name).constData(), &st) != 0)
            return name;
    }
}

SafeFile::SafeFile(const QString &target) : target_(target) {}

SafeFile::~SafeFile() { discard(); }

bool SafeFile::failWith(int err, const QString &path)
{
    if (!failed_) {
        error_ = describe(err, path);
        setErrorString(error_);
    }
    failed_ = true;
    return false;
}

bool SafeFile::open(OpenMode mode)
{
    if (fd_ >= 0 || (mode & ReadOnly) || !(mode & WriteOnly))
        return false;
    failed_ = false;
    error_.clear();
    if (const int err = injected(SaveStep::Create, target_))
        return failWith(err, target_);
    struct stat st;
    bool exists = false;
    QString refusal;
    const QString destination = saveDestination(target_, &st, &exists, &refusal);
    if (destination.isEmpty()) {
        failed_ = true;
        error_ = refusal;
        setErrorString(error_);
        return false;
    }
    target_ = destination;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = NewSaveTempPath(target_);
        fd_ = ::open(encoded(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            return failWith(errno, temp_);
    }
    if (fd_ < 0)
        return failWith(EEXIST, temp_);
    ::flock(fd_, LOCK_EX); // tells a later save that this temporary is no leftover
    if (exists) {
        // The new file keeps the owner and the permissions of the one it replaces (owner first: a change
        // of owner clears the set-id bits).
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            if (::fchown(fd_, st.st_uid, st.st_gid) != 0)
                (void)::fchown(fd_, uid_t(-1), st.st_gid);
        ::fchmod(fd_, st.st_mode & 07777);
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 SafeFile::writeData(const char *data, qint64 size)
{
    if (fd_ < 0 || failed_)
        return -1;
    if (const int err = injected(SaveStep::Write, target_))
        return failWith(err, temp_), -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failWith(errno, temp_), -1;
        }
        if (n == 0)
            return failWith(ENOSPC, temp_), -1;
        done += n;
    }
    return done;
}

bool SafeFile::commit()
{
    if (fd_ < 0) {
        if (!failed_)
            failWith(EBADF, target_);
        return false;
    }
    auto giveUp = [this](int err, const QString &path) {
        failWith(err, path);
        discard();
        return false;
    };
    if (failed_) {
        discard();
        return false;
    }
    if (mtime_.isValid()) {
        const qint64 ms = mtime_.toMSecsSinceEpoch();
        struct timespec times[2];
        times[0].tv_nsec = UTIME_OMIT;
        times[0].tv_sec = 0;
        times[1].tv_sec = time_t(ms / 1000);
        times[1].tv_nsec = long(ms % 1000) * 1000000L;
        if (times[1].tv_nsec < 0) {
            times[1].tv_sec -= 1;
            times[1].tv_nsec += 1000000000L;
        }
        ::futimens(fd_, times);
    }
    if (SaveBatch *batch = SaveBatch::active(); batch && !scratch_) {
        // The batch syncs and renames; the temporary stays open and locked until then.
        batch->add({temp_, target_, fd_, QByteArray(), false});
        fd_ = -1;
        temp_.clear();
        QIODevice::close();
        return true;
    }
    int err = scratch_ ? 0 : injected(SaveStep::Sync, target_);
    if (!err && !scratch_)
        err = syncFd(fd_);
    if (err)
        return giveUp(err, temp_);
    err = injected(SaveStep::Close, target_);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err)
        return giveUp(err, temp_);
    err = injected(SaveStep::Rename, target_);
    if (!err && ::rename(encoded(temp_).constData(), encoded(target_).constData()) != 0)
        err = errno;
    if (err)
        return giveUp(err, target_);
    temp_.clear();
    if (!scratch_)
        SyncFolder(QFileInfo(target_).absolutePath());
    QIODevice::close();
    removeLeftoversOf(target_);
    return true;
}

void SafeFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(encoded(temp_).constData());
        temp_.clear();
    }
    if (isOpen())
        QIODevice::close();
}

bool WriteScratchFile(const QString &target, const QByteArray &bytes, QString *error)
{
    SafeFile file(target);
    file.setScratch(true);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorText();
    return ok;
}

bool WriteFileSafely(const QString &target, const QByteArray &bytes, QString *error)
{
    SafeFile file(target);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorText();
    if (ok)
        if (SaveBatch *batch = SaveBatch::active(); batch && !batch->pending_.empty()
            && batch->pending_.back().target == file.target()) {
            batch->pending_.back().bytes = bytes;
            batch->pending_.back().hasBytes = true;
        }
    return ok;
}

namespace {

bool copyFile(const QString &from, const QString &to, bool scratch, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = from + QStringLiteral(": ") + source.errorString();
        return false;
    }
    SafeFile file(to);
    file.setScratch(scratch);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorText();
        return false;
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(buffer.data(), buffer.size());
        if (got < 0) {
            if (error)
                *error = from + QStringLiteral(": ") + source.errorString();
            return false; // the temporary goes with file
        }
        if (got == 0)
            break;
        if (file.write(buffer.constData(), got) != got) {
            if (error)
                *error = file.errorText();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorText();
        return false;
    }
    return true;
}

} // namespace

bool CopyFileSafely(const QString &from, const QString &to, QString *error) { return copyFile(from, to, false, error); }

bool CopyScratchFile(const QString &from, const QString &to, QString *error) { return copyFile(from, to, true, error); }

bool ReplaceWithSynced(const QString &temp, const QString &target, QString *error)
{
    if (SaveBatch *batch = SaveBatch::active()) {
        batch->add({temp, target, -1, QByteArray(), false});
        return true;
    }
    int err = injected(SaveStep::Sync, target);
    const int fd = ::open(encoded(temp).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && !err)
        err = errno;
    if (fd >= 0) {
        if (!err)
            err = syncFd(fd);
        if (::close(fd) != 0 && !err)
            err = errno;
    }
    QString where = temp;
    if (!err) {
        err = injected(SaveStep::Rename, target);
        if (!err && ::rename(encoded(temp).constData(), encoded(target).constData()) != 0)
            err = errno;
        where = target;
    }
    if (err) {
        ::unlink(encoded(temp).constData());
        if (error)
            *error = describe(err, where);
        return false;
    }
    SyncFolder(QFileInfo(target).absolutePath());
    return true;
}

void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// ---------------------------------------------------------------------------------------------------------

namespace {
thread_local SaveBatch *activeBatch = nullptr;
// Up to this many files a batch syncs them one by one.
constexpr size_t FileByFileLimit = 8;

int syncFileSystemOf(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}
} // namespace

SaveBatch::SaveBatch() : previous_(activeBatch) { activeBatch = this; }

SaveBatch::~SaveBatch()
{
    discard();
    activeBatch = previous_;
}

SaveBatch *SaveBatch::active() { return activeBatch; }

const QByteArray *SaveBatch::pendingBytes(const QString &target) const
{
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        if (it->target == target)
            return it->hasBytes ? &it->bytes : nullptr;
    return nullptr;
}

void SaveBatch::drop(Pending &p)
{
    if (p.fd >= 0)
        ::close(p.fd);
    p.fd = -1;
    if (!p.temp.isEmpty())
        ::unlink(encoded(p.temp).constData());
    p.temp.clear();
}

void SaveBatch::add(Pending pending)
{
    // A later save of the same target replaces the earlier one, which never reaches the disk.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (it->target == pending.target) {
            drop(*it);
            pending_.erase(it);
            break;
        }
    pending_.push_back(std::move(pending));
}

void SaveBatch::discard()
{
    for (Pending &p : pending_)
        drop(p);
    pending_.clear();
}

bool SaveBatch::commit()
{
    error_.clear();
    if (pending_.empty())
        return true;
    auto fail = [this](int err, QString path) {
        error_ = describe(err, path);
        discard();
        return false;
    };
    // A few files are synced one by one (a sync of the whole file system would also wait for everything
    // else written there); more, with one sync of each file system, which covers every temporary there.
    const bool fileByFile = pending_.size() <= FileByFileLimit;
    std::map<dev_t, QString> fileSystems;
    QSet<QString> folders;
    for (const Pending &p : pending_) {
        if (const int err = injected(SaveStep::Sync, p.target))
            return fail(err, p.temp);
        if (fileByFile) {
            const int fd = p.fd >= 0 ? p.fd : ::open(encoded(p.temp).constData(), O_RDWR | O_CLOEXEC);
            int err = fd < 0 ? errno : syncFd(fd);
            if (fd >= 0 && fd != p.fd)
                ::close(fd);
            if (err)
                return fail(err, p.temp);
            folders.insert(QFileInfo(p.target).absolutePath());
            continue;
        }
        struct stat st;
        if (::stat(encoded(p.temp).constData(), &st) != 0)
            return fail(errno, p.temp);
        fileSystems.emplace(st.st_dev, QFileInfo(p.temp).absolutePath());
    }
    for (const auto &[device, folder] : fileSystems) {
        Q_UNUSED(device);
        if (const int err = syncFileSystemOf(folder))
            return fail(err, folder);
    }
    for (size_t i = 0; i < pending_.size(); ++i) {
        Pending &p = pending_[i];
        int err = injected(SaveStep::Rename, p.target);
        if (!err && ::rename(encoded(p.temp).constData(), encoded(p.target).constData()) != 0)
            err = errno;
        if (err) {
            const QString target = p.target;
            pending_.erase(pending_.begin(), pending_.begin() + qsizetype(i)); // those are in place
            return fail(err, target);
        }
        p.temp.clear();
        if (p.fd >= 0)
            ::close(p.fd);
        p.fd = -1;
    }
    // The renames reach the disk with one more sync (best effort, as a folder's sync).
    for (const QString &folder : folders)
        SyncFolder(folder);
    for (const auto &[device, folder] : fileSystems) {
        Q_UNUSED(device);
        syncFileSystemOf(folder);
    }
    QHash<QString, QStringList> byFolder;
    for (const Pending &p : pending_) {
        const QFileInfo info(p.target);
        byFolder[info.absolutePath()] << info.fileName();
    }
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it)
        removeLeftoversIn(it.key(), it.value());
    pending_.clear();
    return true;
}

} // namespace tav
