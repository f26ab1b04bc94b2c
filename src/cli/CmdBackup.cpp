// The backup, restore and list commands: thin wrappers over the backup archive component.
#include "Commands.h"

#include "backup/ArchiveNames.h"
#include "backup/BackupFile.h"
#include "document/CasePath.h"

#include <QFileInfo>
#include <map>

namespace {

const QString MissingArchiveText = QStringLiteral("Impossivel ler arquivo");

// Collects the component's error and prints it once, with the file it concerns.
struct ErrorSink {
    QString text;
    QString detail;

    void attach(tav::TBackupFile &backup)
    {
        backup.OnError = [this, &backup](int, const QString &errorText) {
            text = errorText;
            detail = backup.ErrorDetail();
        };
    }
    void set(const QString &t, const QString &d) { text = t; detail = d; }
    int print() const
    {
        PrintError(detail.isEmpty() ? text : text + QStringLiteral(": ") + detail);
        return 1;
    }
};

int usageError(const QString &message)
{
    PrintError(QStringLiteral("tavessa-cli: ") + message);
    return 2;
}

// The tool does not wait for disks: every volume must already lie beside the first one.
void lookForVolumesBeside(tav::TBackupFile &backup, const QString &archive, ErrorSink &errors)
{
    backup.OnNeedDisk = [archive, &errors](quint16 volume, bool &proceed) {
        const QString wanted = tav::VolumeName(archive, volume);
        const QFileInfo info(wanted);
        if (info.exists() || !tav::FindEntryNoCase(info.path(), info.fileName()).isEmpty())
            return;
        proceed = false;
        errors.set(MissingArchiveText, wanted);
    };
}

bool parseLevel(const QString &text, tav::TCompressionLevel *level)
{
    static const std::map<QString, tav::TCompressionLevel> levels = {
        {QStringLiteral("fastest"), tav::clFastest}, {QStringLiteral("none"), tav::clNone},
        {QStringLiteral("default"), tav::clDefault}, {QStringLiteral("max"), tav::clMax}};
    const auto it = levels.find(text);
    if (it == levels.end())
        return false;
    *level = it->second;
    return true;
}

bool parseMode(const QString &text, tav::TRestoreMode *mode)
{
    static const std::map<QString, tav::TRestoreMode> modes = {
        {QStringLiteral("all"), tav::rmAll},
        {QStringLiteral("no-overwrite"), tav::rmNoOverwrite},
        {QStringLiteral("newer"), tav::rmNewer},
        {QStringLiteral("existing"), tav::rmExisting},
        {QStringLiteral("existing-newer"), tav::rmExistingNewer}};
    const auto it = modes.find(text);
    if (it == modes.end())
        return false;
    *mode = it->second;
    return true;
}

int runBackup(const QStringList &args)
{
    tav::TBackupFile backup;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--title") && hasValue) {
            backup.BackupTitle = args[++i];
        } else if (a == QLatin1String("--level") && hasValue) {
            if (!parseLevel(args[++i], &backup.CompressionLevel))
                return usageError(QStringLiteral("unknown level '%1'").arg(args[i]));
        } else if (a == QLatin1String("--max-size") && hasValue) {
            bool ok = false;
            backup.MaxSize = args[++i].toLongLong(&ok);
            if (!ok || backup.MaxSize < 0)
                return usageError(QStringLiteral("invalid size '%1'").arg(args[i]));
        } else if (a == QLatin1String("--file-list")) {
            backup.SaveFileID = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usageError(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            positional << a;
        }
    }
    if (positional.size() < 2)
        return usageError(QStringLiteral("backup needs an archive and at least one file specification"));
    const QString archive = positional.takeFirst();

    ErrorSink errors;
    errors.attach(backup);
    backup.OnNeedDisk = [](quint16, bool &) {}; // the next volume goes beside the previous one
    if (!backup.Backup(positional, archive))
        return errors.print();
    PrintOut(QStringLiteral("Ficheiros: %1").arg(backup.FileCount()));
    PrintOut(QStringLiteral("Bytes: %1").arg(backup.TotalBytes()));
    PrintOut(QStringLiteral("Volumes: %1").arg(backup.CurrentVolume()));
    return 0;
}

int runRestore(const QStringList &args)
{
    tav::TBackupFile backup;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--mode") && i + 1 < args.size()) {
            if (!parseMode(args[++i], &backup.RestoreMode))
                return usageError(QStringLiteral("unknown mode '%1'").arg(args[i]));
        } else if (a == QLatin1String("--full-path")) {
            backup.RestoreFullPath = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usageError(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        return usageError(QStringLiteral("restore needs an archive and a destination folder"));
    const QString archive = positional[0];
    ErrorSink errors;
    if (!QFileInfo::exists(archive)) {
        errors.set(MissingArchiveText, archive);
        return errors.print();
    }
    errors.attach(backup);
    lookForVolumesBeside(backup, archive, errors);
    if (!backup.Restore(archive, positional[1]))
        return errors.print();
    PrintOut(QStringLiteral("Ficheiros: %1").arg(backup.FileCount()));
    return 0;
}

int runList(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return usageError(QStringLiteral("list needs one archive"));
    const QString archive = args[0];
    ErrorSink errors;
    if (!QFileInfo::exists(archive)) {
        errors.set(MissingArchiveText, archive);
        return errors.print();
    }
    tav::TBackupFile backup;
    errors.attach(backup);
    lookForVolumesBeside(backup, archive, errors);
    QStringList lines;
    const QString title = backup.Information(archive, &lines);
    if (!errors.text.isEmpty())
        return errors.print();
    PrintOut(QStringLiteral("Título: ") + title);
    PrintOut(QStringLiteral("Bytes: %1").arg(backup.TotalBytes()));
    PrintOut(QStringLiteral("Ficheiros: %1").arg(backup.FileCount()));
    for (const QString &line : lines)
        PrintOut(line);
    return 0;
}

CommandRegistration backupCommand(
    "backup", "backup [--title T] [--level fastest|none|default|max] [--max-size BYTES] [--file-list] ARCHIVE SPEC...",
    runBackup);
CommandRegistration restoreCommand(
    "restore", "restore [--mode all|no-overwrite|newer|existing|existing-newer] [--full-path] ARCHIVE DEST", runRestore);
CommandRegistration listCommand("list", "list ARCHIVE", runList);

} // namespace
