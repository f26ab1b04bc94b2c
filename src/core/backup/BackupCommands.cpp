#include "BackupCommands.h"

#include "ArchiveNames.h"
#include "document/CasePath.h"
#include "DosDateTime.h"
#include "app/MessageService.h"
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tav {
namespace {

const QString DisketteQuestion = QStringLiteral("  Insira o disco %d na drive %s: e prima OK\n\nTodos os ficheiros em %s:\\ serão apagados");
const QString InsertDiskQuestion = QStringLiteral("  Insira o disco %d na drive %s: e prima OK ");
const QString RestoreQuestion = QStringLiteral("%s\n\nfeita em %s contem %s ficheiros com %s bytes\n\n                    Deseja repor esta segurança ?");

// The drive questions name a drive by its letter ("A:", "A:\"); here the destination's folder takes the
// place of both forms.
QString driveQuestion(QString text, int volume, const Destination &d)
{
    const QString folder = d.path.endsWith(QLatin1Char('/')) ? d.path : d.path + QLatin1Char('/');
    text.replace(QLatin1String("%d"), QString::number(volume));
    text.replace(QLatin1String("%s:\\"), folder);
    text.replace(QLatin1String("%s:"), d.path);
    return text;
}

// Fills the "%s" of a text one after the other.
QString fill(QString text, const QStringList &values)
{
    int from = 0;
    for (const QString &v : values) {
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, v);
        from = at + v.size();
    }
    return text;
}

void refuse(const QString &text)
{
    ShowMessage(MessageKind::Error, text, int(MessageButton::Cancel));
}

// Refuses, with a message saying why, a destination the user cannot write to.
bool checkWritable(const DestinationProbe &probe, const Destination &d)
{
    if (d.readOnly) {
        refuse(QStringLiteral("\rO destino %1 só permite leitura !\n\nEscolha outro destino.").arg(d.path));
        return false;
    }
    if (probe.writable && !probe.writable(d.path)) {
        refuse(QStringLiteral("\rSem permissão para escrever em %1 !\n\nEscolha outro destino ou uma pasta onde possa escrever.").arg(d.path));
        return false;
    }
    return true;
}

// Every file (not folder) directly in folder, hidden ones included, but for the volumes this backup has
// already written there (the same diskette left in the drive).
void deleteFilesIn(const QString &folder, const QString &archive, int volume)
{
    QStringList written;
    for (int k = 1; k < volume; ++k)
        written << QFileInfo(k == 1 ? archive : VolumeName(archive, k)).fileName().toLower();
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!written.contains(name.toLower()))
            QFile::remove(dir.filePath(name));
    }
}

} // namespace

namespace BackupNames {
QString BaseName() { return QStringLiteral("COPSEG1"); }
QString LastDestinationSetting() { return QStringLiteral("UltimaDriveBackup"); }
QString GlobalTitle() { return QStringLiteral("Segurança de Todos os Agregados"); }
QString HouseholdTitle(const QString &nif, const QString &name)
{
    return QStringLiteral("Segurança do Agregado ") + nif + QStringLiteral(" - ") + name;
}
} // namespace BackupNames

QStringList HouseholdSpecifications(const QString &nif)
{
    QStringList specs;
    for (const char *mask : {"*.IRS", "*.SMU", "*.DAT", "*.IDX"})
        specs << nif + QStringLiteral("\\Ano2001\\") + QLatin1String(mask);
    return specs;
}

QString ArchivePath(const QString &folder, const QString &baseName)
{
    const QString name = baseName + QStringLiteral(".001");
    const QString found = FindEntryNoCase(folder, name);
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + (found.isEmpty() ? name : found);
}

bool IsSystemFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (path == QLatin1String("/"))
        return true;
    static const char *const systemFolders[] = {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64",
                                                "/libx32", "/opt", "/proc", "/run", "/sbin", "/srv", "/sys",
                                                "/usr", "/var"};
    for (const char *system : systemFolders) {
        const QString s = QLatin1String(system);
        if (path == s || path.startsWith(s + QLatin1Char('/')))
            return true;
    }
    return false;
}

QString DefaultBackupFolder(const QString &documents, const QString &home)
{
    if (!documents.isEmpty() && !IsSystemFolder(documents) && QDir().mkpath(documents) && QFileInfo(documents).isDir())
        return QDir::cleanPath(QDir(documents).absolutePath());
    if (!home.isEmpty() && !IsSystemFolder(home) && QFileInfo(home).isDir())
        return QDir::cleanPath(QDir(home).absolutePath());
    return QString();
}

QString DefaultBackupFolder()
{
    return DefaultBackupFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
}

QString LastBackupDestination() { return Settings::instance().readUser(BackupNames::LastDestinationSetting()); }

void RememberBackupDestination(const QString &path)
{
    Settings::instance().writeUser(BackupNames::LastDestinationSetting(), path);
    Settings::instance().sync();
}

QString BackupDateText(const QDate &date) { return date.toString(QStringLiteral("dd-MM-yyyy")); }
QString BackupDateTimeText(const QDateTime &time) { return time.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")); }

// ---------------------------------------------------------------------------------------------------------

BackupOperation::BackupOperation(DestinationProbe probe) : probe_(std::move(probe)) {}

bool BackupOperation::driveCheck(const Destination &destination, int volume)
{
    const Destination d = probe_.refresh(destination);
    switch (d.kind) {
    case DriveKind::SmallRemovable:
        if (ShowMessage(MessageKind::Confirmation, driveQuestion(DisketteQuestion, volume, d),
                        MessageButton::Ok | MessageButton::Cancel)
            != MessageButton::Ok)
            return false;
        if (!checkWritable(probe_, d))
            return false;
        deleteFilesIn(d.path, archive_.isEmpty() ? ArchivePath(d.path, BackupNames::BaseName()) : archive_, volume);
        backup_.CommitEachVolume = true; // the diskette of the earlier volumes is gone by the end
        break;
    case DriveKind::Removable:
        return checkWritable(probe_, d); // the volume size stays as it was
    case DriveKind::Fixed:
    case DriveKind::Network:
        if (!checkWritable(probe_, d))
            return false;
        break;
    case DriveKind::Optical:
        refuse(QStringLiteral("Impossivel efectuar seguranças para CD-ROM !"));
        return false;
    case DriveKind::MemoryDisk:
        refuse(QStringLiteral("Impossivel efectuar seguranças para RAM-DISK !"));
        return false;
    case DriveKind::Unknown:
        refuse(QStringLiteral("Impossivel abrir destino !"));
        return false;
    }
    // The volume may use the free space only: the archive it replaces stays until the new one is complete.
    const VolumeSpace space = probe_.space ? probe_.space(d.path) : VolumeSpace();
    if (space.available < 0)
        return true; // unknown: no limit
    const qint64 room = space.available;
    // A volume must hold at least one block after its reserve, or the backup would open volumes forever.
    if (room <= archive::VolumeReserve + archive::SignatureSize) {
        refuse(QStringLiteral("\rEspaço livre insuficiente em %1 !").arg(d.path));
        return false;
    }
    backup_.MaxSize = room;
    return true;
}

bool BackupOperation::prepare(const BackupRequest &request, const Destination &destination)
{
    request_ = request;
    archive_ = ArchivePath(destination.path, request.baseName);
    backup_.MaxSize = 0;
    backup_.CommitEachVolume = false;
    if (!driveCheck(destination, 1))
        return false;
    backup_.BackupTitle = request.title;
    backup_.BackupMode = bmAll;
    backup_.CompressionLevel = clFastest;
    backup_.SaveFileID = true;
    backup_.BackupFullPath = request.fullPath;
    backup_.SetArchiveFlag = false;
    backup_.OnNeedDisk = [this, destination](quint16 volume, bool &proceed) { proceed = driveCheck(destination, volume); };
    return true;
}

bool BackupOperation::execute()
{
    const bool ok = backup_.Backup(request_.specifications, archive_);
    if (ok)
        Tell(QStringLiteral("Segurança efectuada com sucesso !"), MessageKind::Information);
    return ok;
}

// ---------------------------------------------------------------------------------------------------------

QString ArchiveSummary::madeText() const
{
    return fill(QStringLiteral("Feito em %s contem %s ficheiros com %s bytes"),
                {BackupDateTimeText(date), QString::number(fileCount), QString::number(totalBytes)});
}

RestoreOperation::RestoreOperation(DestinationProbe probe) : baseName(BackupNames::BaseName()), probe_(std::move(probe)) {}

bool RestoreOperation::driveCheck(const Destination &origin, int volume)
{
    const Destination d = probe_.refresh(origin);
    switch (d.kind) {
    case DriveKind::Unknown:
        refuse(QStringLiteral("Impossivel abrir origem !"));
        return false;
    case DriveKind::SmallRemovable:
    case DriveKind::Removable:
        return ShowMessage(MessageKind::Confirmation, driveQuestion(InsertDiskQuestion, volume, d), MessageButton::Ok | MessageButton::Cancel)
               == MessageButton::Ok;
    case DriveKind::Fixed:
    case DriveKind::Network:
    case DriveKind::Optical:
    case DriveKind::MemoryDisk:
        break;
    }
    return true;
}

bool RestoreOperation::prepare(const Destination &origin)
{
    archive_.clear();
    if (!driveCheck(origin, 1))
        return false;
    const QString archive = ArchivePath(origin.path, baseName);
    if (!QFileInfo(archive).isFile()) {
        Tell(QStringLiteral("Origem não contem ficheiros de Seguranças"), MessageKind::Error);
        return false;
    }
    const QString title = backup_.Information(archive);
    if (backup_.LastError() != beNone)
        return false; // the component has shown its error
    const QString question = fill(RestoreQuestion, {title, BackupDateTimeText(QFileInfo(archive).lastModified()),
                                                    QString::number(backup_.FileCount()), QString::number(backup_.TotalBytes())});
    if (ShowMessage(MessageKind::Confirmation, question, MessageButton::Ok | MessageButton::Cancel) != MessageButton::Ok)
        return false;
    archive_ = archive;
    return true;
}

bool RestoreOperation::execute()
{
    if (archive_.isEmpty())
        return false;
    backup_.RestoreMode = rmAll;
    backup_.RestoreFullPath = fullPath;
    const bool ok = backup_.Restore(archive_, destinationFolder);
    if (ok)
        Tell(QStringLiteral("Reposição efectuada com sucesso !"), MessageKind::Information);
    return ok;
}

bool RestoreOperation::contents(const Destination &origin, ArchiveSummary *summary)
{
    if (!driveCheck(origin, 1))
        return false;
    const QString archive = ArchivePath(origin.path, baseName);
    if (!QFileInfo(archive).isFile())
        return false;
    QStringList lines;
    const QString title = backup_.Information(archive, &lines);
    if (backup_.LastError() != beNone)
        return false;
    summary->title = title;
    summary->path = archive;
    summary->date = QFileInfo(archive).lastModified();
    summary->fileCount = backup_.FileCount();
    summary->totalBytes = backup_.TotalBytes();
    summary->rows.clear();
    for (const QString &line : lines) {
        ArchiveSummary::Row row;
        FileListLine parsed;
        if (FileListLine::parse(line, &parsed)) {
            row.name = parsed.name;
            row.date = BackupDateText(FromDosDateTime(parsed.dosDateTime).date());
            row.size = QString::number(parsed.size);
        } else {
            row.name = line.section(QLatin1Char('\t'), 0, 0);
            row.size = line.section(QLatin1Char('='), 1);
        }
        summary->rows.push_back(row);
    }
    return true;
}

} // namespace tav
