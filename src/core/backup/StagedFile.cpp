#include "StagedFile.h"

#include "document/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

constexpr int TempLetters = 6;
// Up to this many files a batch syncs file by file; beyond, one syncfs of the file system costs less.
constexpr int FileByFileLimit = 8;

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

QString describe(int err, const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

QString newTempPath(const QString &target, QLatin1String tag)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + QLatin1Char('.') + tag + QLatin1Char('-');
    for (int i = 0; i < TempLetters; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

int errnoOf(int rc)
{
    return rc == 0 ? 0 : errno;
}

int dataSync(int fd)
{
    int rc;
    do {
        rc = ::fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    return errnoOf(rc);
}

int syncFileSystem(int fd) { return errnoOf(::syncfs(fd)); }


} // namespace

// ---------------------------------------------------------------------------------------------------------

StagedFile::StagedFile(const QString &target, QLatin1String tag) : target_(target), tag_(tag) {}

StagedFile::~StagedFile() { discard(); }

bool StagedFile::failWith(int err, const QString &path)
{
    if (error_.isEmpty())
        error_ = describe(err, path);
    return false;
}

bool StagedFile::open()
{
    if (fd_ >= 0)
        return false;
    if (const int err = InjectedSaveFault(SaveStep::Create, target_))
        return failWith(err, target_);
    mode_t perms = 0666;
    struct stat st;
    if (::stat(encoded(target_).constData(), &st) == 0)
        perms = st.st_mode & 07777;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = newTempPath(target_, tag_);
        fd_ = ::open(encoded(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            const int err = errno;
            temp_.clear();
            return failWith(err, target_);
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        return failWith(EEXIST, target_);
    }
    // Nobody else has the file yet, so the lock is granted at once; it tells the sweep that this run lives.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    if (perms != 0666)
        ::fchmod(fd_, perms);
    if (!file_.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        failWith(EIO, temp_);
        discard();
        return false;
    }
    return true;
}

bool StagedFile::finish()
{
    if (fd_ < 0)
        return error_.isEmpty() ? failWith(EBADF, target_) : false;
    if (const int err = InjectedSaveFault(SaveStep::Write, target_))
        return failWith(err, temp_);
    if (!file_.flush() || file_.error() != QFileDevice::NoError)
        return failWith(errno ? errno : EIO, temp_);
    return true;
}

bool StagedFile::syncData()
{
    int err = InjectedSaveFault(SaveStep::Sync, target_);
    if (!err && fd_ >= 0)
        err = dataSync(fd_);
    return err ? failWith(err, temp_) : true;
}

void StagedFile::startWriteback()
{
    if (fd_ < 0 || writebackStarted_)
        return;
    writebackStarted_ = true;
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool StagedFile::putInPlace()
{
    if (fd_ < 0 || temp_.isEmpty())
        return error_.isEmpty() ? failWith(EBADF, target_) : false;
    int err = InjectedSaveFault(SaveStep::Rename, target_);
    if (!err && ::rename(encoded(temp_).constData(), encoded(target_).constData()) != 0)
        err = errno;
    if (err)
        return failWith(err, target_);
    temp_.clear();
    file_.close();
    ::close(fd_);
    fd_ = -1;
    return true;
}

void StagedFile::discard()
{
    if (file_.isOpen())
        file_.close();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(encoded(temp_).constData());
        temp_.clear();
    }
}

qint64 StagedFile::size() const
{
    struct stat st;
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0;
}

// ---------------------------------------------------------------------------------------------------------

StagedBatch::~StagedBatch()
{
    discard();
    syncRenamed();
}

void StagedBatch::add(std::unique_ptr<StagedFile> file)
{
    // Starts the writeback now (it does not wait): the sync at the commit then waits for little.
    file->startWriteback();
    bytes_ += file->size();
    targets_.insert(file->target());
    files_.push_back(std::move(file));
}

bool StagedBatch::fail(const QString &target, const QString &error)
{
    failedTarget_ = target;
    error_ = error;
    discard();
    return false;
}

bool StagedBatch::commit(bool syncRenames)
{
    failedTarget_.clear();
    error_.clear();
    if (files_.empty()) {
        if (syncRenames)
            syncRenamed();
        return true;
    }
    const bool fileByFile = files_.size() <= size_t(FileByFileLimit);
    // One descriptor per file system, for syncfs.
    std::map<dev_t, int> fileSystems;
    for (const auto &file : files_) {
        if (fileByFile) {
            if (!file->syncData())
                return fail(file->target(), file->errorText());
            continue;
        }
        if (const int err = InjectedSaveFault(SaveStep::Sync, file->target()))
            return fail(file->target(), describe(err, file->tempPath()));
        struct stat st;
        if (::fstat(file->descriptor(), &st) == 0)
            fileSystems.emplace(st.st_dev, file->descriptor());
    }
    for (const auto &[device, fd] : fileSystems) {
        if (const int err = syncFileSystem(fd))
            return fail(files_.front()->target(), describe(err, files_.front()->tempPath()));
        renamedOn_.erase(device); // the earlier renames there are on the disk now too
    }

    for (auto &file : files_) {
        struct stat st;
        const bool known = !fileByFile && ::fstat(file->descriptor(), &st) == 0;
        if (!file->putInPlace())
            return fail(file->target(), file->errorText());
        const QString folder = QFileInfo(file->target()).absolutePath();
        if (fileByFile)
            renamedFolders_.insert(folder);
        else if (known)
            renamedOn_.emplace(st.st_dev, folder);
    }
    files_.clear();
    targets_.clear();
    bytes_ = 0;
    if (syncRenames)
        syncRenamed();
    return true;
}

void StagedBatch::syncRenamed()
{
    for (const QString &folder : std::as_const(renamedFolders_))
        SyncFolder(folder);
    for (const auto &[device, folder] : renamedOn_) {
        Q_UNUSED(device);
        const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }
    renamedFolders_.clear();
    renamedOn_.clear();
}

void StagedBatch::discard()
{
    files_.clear(); // each removes its temporary
    targets_.clear();
    bytes_ = 0;
}

// ---------------------------------------------------------------------------------------------------------

bool IsStagedLeftoverName(const QString &fileName, QLatin1String tag)
{
    // target + "." + tag + "-" + TempLetters letters or digits, with a target of at least one character.
    const qsizetype suffix = 1 + tag.size() + 1 + TempLetters;
    if (fileName.size() <= suffix)
        return false;
    const qsizetype dot = fileName.size() - suffix;
    if (fileName.at(dot) != QLatin1Char('.') || QStringView(fileName).mid(dot + 1, tag.size()) != tag
        || fileName.at(dot + 1 + tag.size()) != QLatin1Char('-'))
        return false;
    for (qsizetype i = fileName.size() - TempLetters; i < fileName.size(); ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int RemoveStagedLeftovers(const QString &dir, QLatin1String tag)
{
    int removed = 0;
    const QDir folder(dir);
    // No name filter: the exact test below is cheaper than the pattern a filter compiles on every call.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!IsStagedLeftoverName(name, tag))
            continue;
        const QByteArray path = encoded(folder.filePath(name));
        // Only regular files (never a link, a folder or a device), and only those no live run holds.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (ours && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace tav
