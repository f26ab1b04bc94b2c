#pragma once

#include "BackupFile.h"
#include "Destinations.h"
#include "FileListText.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace tav {

// The backup and restore commands without their windows: what a backup holds, where the archive lies, the
// checks of the destination before each volume, and the runs themselves with their questions and messages.

namespace BackupNames {
QString BaseName();                 // "COPSEG1": volume 1 is "COPSEG1.001", then .002, .003 ...
QString LastDestinationSetting();   // "UltimaDriveBackup" (per user)
QString GlobalTitle();              // "Segurança de Todos os Agregados"
QString HouseholdTitle(const QString &nif, const QString &name);
} // namespace BackupNames

// The file specifications of one household, relative to the data directory: its definitive return,
// simulations and tables ("<nif>\Ano2001\*.IRS", *.SMU, *.DAT, *.IDX).
QStringList HouseholdSpecifications(const QString &nif);

// Volume 1 of an archive in a folder: folder + "/" + base + ".001" (an existing spelling in any case wins).
QString ArchivePath(const QString &folder, const QString &baseName);

// The destination last used for a backup, and storing it.
QString LastBackupDestination();
void RememberBackupDestination(const QString &path);

// Whether folder is the root or lies in a folder of the system itself (programs, libraries, configuration,
// devices, variable system data): no place for a backup unless the user picks it.
bool IsSystemFolder(const QString &folder);
// The folder a backup goes to when none was used before and no removable medium is present: the documents
// folder (created when missing), else the home folder. Empty when neither exists outside the system folders.
QString DefaultBackupFolder(const QString &documents, const QString &home);
// The same for the user running the program (QStandardPaths' documents location and the home folder).
QString DefaultBackupFolder();

// What the caller hands the backup dialog.
struct BackupRequest {
    QString title;
    QString baseName;
    QStringList specifications;   // relative to the current folder unless fullPath
    bool fullPath = false;
};

// Runs a backup to a destination: the drive check for every volume, the archive component with the
// command's settings, and the closing message.
class BackupOperation {
public:
    explicit BackupOperation(DestinationProbe probe = DestinationProbe());

    TBackupFile &component() { return backup_; }
    const DestinationProbe &probe() const { return probe_; }

    // The check before volume `volume` is written to destination; shows its question or error and sets the
    // component's volume size. True when the volume may be written.
    bool driveCheck(const Destination &destination, int volume);
    // Checks volume 1, backs up, and tells the user when it succeeded. False on refusal, error or cancel.
    bool run(const BackupRequest &request, const Destination &destination) { return prepare(request, destination) && execute(); }
    // The two halves of run: the check of volume 1 (with its questions), then the work (a window shows the
    // hourglass for this half only).
    bool prepare(const BackupRequest &request, const Destination &destination);
    bool execute();

private:
    DestinationProbe probe_;
    TBackupFile backup_;
    QString archive_;
    BackupRequest request_;
};

// An archive's header and file list as the contents window shows them.
struct ArchiveSummary {
    QString title;
    QString path;
    QDateTime date;       // the archive file's date
    int fileCount = 0;
    qint64 totalBytes = 0;
    struct Row {
        QString name;
        QString date;     // the stored date as a date
        QString size;
    };
    std::vector<Row> rows;

    QString madeText() const; // "Feito em %s contem %s ficheiros com %s bytes"
};

// Runs a restore from an origin, and reads an archive's contents.
class RestoreOperation {
public:
    explicit RestoreOperation(DestinationProbe probe = DestinationProbe());

    TBackupFile &component() { return backup_; }
    const DestinationProbe &probe() const { return probe_; }

    QString baseName;
    QString destinationFolder;
    bool fullPath = true;

    // The check before volume `volume` is read from origin. True when it may be read.
    bool driveCheck(const Destination &origin, int volume);
    // Checks the origin, asks to confirm with the archive's header, restores and tells the user when it
    // succeeded. False on refusal, when there is no archive, on error or cancel.
    bool run(const Destination &origin) { return prepare(origin) && execute(); }
    // The two halves of run: the check, the archive's header and the question; then the work.
    bool prepare(const Destination &origin);
    bool execute();
    // Checks the origin and reads the archive's header and file list. False when there is nothing to show.
    bool contents(const Destination &origin, ArchiveSummary *summary);

private:
    DestinationProbe probe_;
    TBackupFile backup_;
    QString archive_;
};

// The date and time texts of the backup windows.
QString BackupDateText(const QDate &date);          // "dd-MM-yyyy"
QString BackupDateTimeText(const QDateTime &time);  // "dd-MM-yyyy hh:mm:ss"

} // namespace tav
