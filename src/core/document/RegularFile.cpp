#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

QString describe(const QString &path, const QString &reason) { return path + QStringLiteral(": ") + reason; }

QString notRegular(const QString &path)
{
    return describe(path, QStringLiteral("não é um ficheiro normal"));
}

} // namespace

bool ResolveWriteTarget(const QString &path, QString *resolved, QString *error)
{
    constexpr int MaxLinks = 40; // as the kernel's own limit on links followed in one lookup
    QString current = path;
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st;
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0) {
            if (errno == ENOENT) { // a new file, or a link to one that does not exist yet
                *resolved = current;
                return true;
            }
            if (error)
                *error = describe(current, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (S_ISREG(st.st_mode)) {
            *resolved = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (error)
                *error = notRegular(current);
            return false;
        }
        const QString target = QFile::symLinkTarget(current);
        if (target.isEmpty()) {
            if (error)
                *error = notRegular(current);
            return false;
        }
        current = QDir::cleanPath(QDir(QFileInfo(current).absolutePath()).absoluteFilePath(target));
    }
    if (error)
        *error = describe(path, QString::fromLocal8Bit(std::strerror(ELOOP)));
    return false;
}

bool OpenRegularForReading(QFile &file, const QString &path, QString *error)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is cleared once the file is known
    // to be regular.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = describe(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = notRegular(path);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = describe(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace tav
