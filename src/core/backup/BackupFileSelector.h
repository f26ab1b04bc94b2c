#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace tav {

// One file chosen for a backup: the name stored in the archive and the file on disk.
struct SelectedFile {
    QString storedName; // as spelled on disk, "\" separators
    QString localPath;  // existing spelling, absolute
};

// Turns file specifications into the list of files a backup stores. A specification is a folder and a mask
// ("123456789\Ano2001\*.IRS" or "dir/*.irs"), optionally followed by " /s" to take the subfolders too (they
// come first, in name order). The stored name is the folder plus the file name as they are spelled on disk
// (a specification that differs in case finds the same files and stores the same names), or the absolute path
// with fullPath. Folders and masks match existing names without regard to case.
class BackupFileSelector {
public:
    BackupFileSelector(const QString &archivePath, bool fullPath);

    void add(const QString &specification);
    const std::vector<SelectedFile> &files() const { return files_; }

private:
    void expand(const QString &storedFolder, const QString &localFolder, const QString &mask, bool recursive);
    bool isArchive(const QString &localPath) const;

    QString archivePath_;
    bool fullPath_;
    std::vector<SelectedFile> files_;
    QSet<QString> storedNames_;
};

} // namespace tav
