// Fuzz target: any bytes as a backup archive, read as a stream by the listing and by a restore into a
// scratch folder that is emptied after every input; then as the two volumes of an archive on disk (the same
// bytes twice), so that the volumes' marks and the batches of restored files are reached too.

#include "backup/BackupFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

QTemporaryDir *scratch = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    scratch = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        tav::TBackupFile backup;
        backup.OnError = [](int, const QString &) {};
        backup.Stream = &stream;
        QStringList files;
        backup.Information(tav::TBackupFile::StreamName, &files);
    }
    {
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        tav::TBackupFile backup;
        backup.OnError = [](int, const QString &) {};
        backup.Stream = &stream;
        backup.RestoreFullPath = size % 2 == 1;
        const QString destination = scratch->path() + QStringLiteral("/dest");
        QDir().mkpath(destination);
        backup.Restore(tav::TBackupFile::StreamName, destination);
        QDir(destination).removeRecursively();
    }
    {
        const QString in = scratch->path() + QStringLiteral("/in");
        QDir().mkpath(in);
        for (const char *name : {"/a.001", "/a.002"}) {
            QFile volume(in + QLatin1String(name));
            if (!volume.open(QIODevice::WriteOnly | QIODevice::Truncate) || volume.write(bytes) != bytes.size())
                abort();
        }
        tav::TBackupFile backup;
        backup.OnError = [](int, const QString &) {};
        backup.OnNeedDisk = [](quint16 volume, bool &proceed) { proceed = volume == 2; };
        QStringList files;
        backup.Information(in + QStringLiteral("/a.001"), &files);
        const QString destination = scratch->path() + QStringLiteral("/dest");
        QDir().mkpath(destination);
        backup.Restore(in + QStringLiteral("/a.001"), destination);
        QDir(destination).removeRecursively();
    }
    // Nothing may land outside the destination folder.
    if (QDir(scratch->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries) != QStringList{QStringLiteral("in")}
        || QDir(scratch->path() + QStringLiteral("/in")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size() != 2)
        abort();
    return 0;
}
