#include "BackupFileSelector.h"

#include "ArchiveNames.h"
#include "document/CasePath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tav {
namespace {

// The switch that takes subfolders: " /s" at the end. On this system "/" also separates folders, so a
// "/s" inside a path ("data/saved/*.irs") is not the switch.
bool TakeRecursiveSwitch(QString &spec)
{
    if (spec == QLatin1String("/s")) {
        spec.clear();
        return true;
    }
    if (spec.size() > 2 && spec.endsWith(QLatin1String("/s")) && spec[spec.size() - 3].isSpace()) {
        spec = spec.left(spec.size() - 2).trimmed();
        return true;
    }
    return false;
}

// folder ("a/b/", relative to base, or absolute) with every existing component spelled as it is on disk; "."
// and ".." and components that do not exist keep the spelling given.
QString SpelledAsOnDisk(const QString &base, const QString &folder)
{
    const QStringList parts = folder.split(QLatin1Char('/'));
    QStringList spelled;
    QString current = base;
    bool exists = true;
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            spelled << part;
            if (!part.isEmpty())
                current = WithTrailingSeparator(current) + part;
            continue;
        }
        const QString found = exists ? FindEntryNoCase(current, part) : QString();
        exists = !found.isEmpty();
        const QString name = exists ? found : part;
        spelled << name;
        current = WithTrailingSeparator(current) + name;
    }
    return spelled.join(QLatin1Char('/'));
}

} // namespace

BackupFileSelector::BackupFileSelector(const QString &archivePath, bool fullPath)
    : archivePath_(archivePath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(archivePath).absoluteFilePath())),
      fullPath_(fullPath)
{
}

void BackupFileSelector::add(const QString &specification)
{
    QString spec = specification.trimmed();
    const bool recursive = TakeRecursiveSwitch(spec);
    QString normalized = spec;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = normalized.lastIndexOf(QLatin1Char('/'));
    const QString folder = normalized.left(slash + 1); // with its trailing "/", or empty
    QString mask = normalized.mid(slash + 1);
    if (mask.isEmpty())
        return;

    const bool absolute = folder.startsWith(QLatin1Char('/'));
    QString localFolder = ResolvePathNoCase(absolute ? QStringLiteral("/") : QDir::currentPath(), folder);
    if (localFolder.isEmpty())
        localFolder = QStringLiteral("/");
    // Names are stored as they are on disk, whatever the case of the file pattern.
    QString storedFolder = SpelledAsOnDisk(absolute ? QStringLiteral("/") : QDir::currentPath(), folder);
    if (fullPath_)
        storedFolder = WithTrailingSeparator(QDir::cleanPath(QDir::current().absoluteFilePath(storedFolder)));
    expand(StoredNameFromLocal(storedFolder), localFolder, mask, recursive);
}

void BackupFileSelector::expand(const QString &storedFolder, const QString &localFolder, const QString &mask,
                                bool recursive)
{
    if (recursive) {
        const QStringList subfolders = QDir(localFolder).entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks,
            QDir::Name | QDir::IgnoreCase);
        for (const QString &sub : subfolders)
            expand(storedFolder + sub + QLatin1Char('\\'), localFolder + QLatin1Char('/') + sub, mask, true);
    }

    // "*.*" takes every file, also those without an extension.
    const QString pattern = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    QStringList names = ListFilesNoCase(localFolder, pattern);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &name : names) {
        const QString localPath = WithTrailingSeparator(localFolder) + name;
        const QString storedName = storedFolder + name;
        // Pipes, sockets and devices are no files to store (opening a pipe would wait for a writer).
        if (storedNames_.contains(storedName) || !QFileInfo(localPath).isFile() || isArchive(localPath))
            continue;
        storedNames_.insert(storedName);
        files_.push_back({storedName, localPath});
    }
}

bool BackupFileSelector::isArchive(const QString &localPath) const
{
    if (archivePath_.isEmpty())
        return false;
    const QFileInfo file(localPath);
    if (QDir::cleanPath(file.absoluteFilePath()) == archivePath_)
        return true;
    const QFileInfo archive(archivePath_);
    return archive.exists() && file.canonicalFilePath() == archive.canonicalFilePath();
}

} // namespace tav
