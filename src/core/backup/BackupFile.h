#pragma once

#include "BackupTypes.h"
#include "BlockCodec.h"
#include "VolumeMark.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QSet>
#include <functional>

#include <memory>
#include <optional>
#include <vector>

namespace tav {

class ArchiveReader;
class ArchiveWriter;
class BlockCompressor;
class BlockExpander;
class StagedBatch;
class RestoreWriter;
class ArchiveVolumeCheck;
class StagedFile;
struct SelectedFile;

// The backup archive component. It packs files into an archive of one or more volumes, compressing the data
// in blocks of 16 KB with zlib, and restores them later, optionally into another folder and under one of
// five overwrite rules.
//
// Archive layout (numbers are little-endian int32, strings an int32 length and Windows-1252 bytes):
//   volume 1:      title, total bytes, file count; file entries; int32 0
//   file entry:    name (or "FILE:LIST" for the optional file list, always first), MS-DOS date, segments
//   segment:       "EC2\0"; blocks (n > 0: one zlib stream of n bytes; n < 0: -n raw bytes); int32 0
//   volume change: the string "NEXT:DISK" + three digits, after a segment whose file goes on in that volume;
//                  the next volume starts with the file's continuing segment.
//
// Every volume is written under a temporary name and ends with a mark of its set (see VolumeMark): the whole set
// replaces the previous archive only once it is complete, and a restore refuses a volume of another set.
// Restored files are written under temporary names and put in place in batches, each file only when whole.
//
// Errors are recorded by code and reported once when the operation ends: through OnError when set,
// otherwise in an error box. Operations run synchronously; pending events are processed after every block
// so that a window's cancel button can call Cancel().
class TBackupFile {
public:
    // Archive name that reads or writes the caller's Stream instead of a file (one volume only).
    static const QString StreamName;
    static QString Version() { return QStringLiteral("5.10"); }

    using ProgressEvent = std::function<void(const QString &fileName, int percent, bool &proceed)>;
    using NeedDiskEvent = std::function<void(quint16 diskId, bool &proceed)>;
    using RestoreFileEvent = std::function<void(QString &fileName, qint32 storedDate, bool &doRestore)>;
    using FileRestoredEvent = std::function<void(const QString &fileName, QFile &file)>;
    using ErrorEvent = std::function<void(int error, const QString &errorText)>;

    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile &) = delete;
    TBackupFile &operator=(const TBackupFile &) = delete;

    // Properties.
    QString BackupTitle;                      // written into the header; Information fills it in
    TBackupMode BackupMode = bmAll;           // this file system has no archive attribute: both take every file
    TCompressionLevel CompressionLevel = clFastest;
    TRestoreMode RestoreMode = rmAll;
    qint64 MaxSize = 0;                       // volume size limit in bytes; 0: one volume of any size
    bool SetArchiveFlag = false;              // without an archive attribute there is nothing to clear
    bool RestoreFullPath = false;             // restore with the stored folders under the destination
    bool SaveFileID = false;                  // write the file list entry first
    bool BackupFullPath = false;              // store absolute paths
    QIODevice *Stream = nullptr;              // the archive when its name is StreamName
    // For volumes on media swapped between them (diskettes): each volume replaces its file as soon as it is
    // full, since the medium of the earlier ones is gone by the end. Otherwise the whole set replaces the
    // previous one only when it is complete.
    bool CommitEachVolume = false;

    // Events.
    ProgressEvent OnProgress;                 // proceed = false cancels
    NeedDiskEvent OnNeedDisk;                 // volume DiskID is wanted; proceed = false cancels
    RestoreFileEvent OnRestoreFile;           // may change the target name or skip the file
    FileRestoredEvent OnFileRestored;         // the restored file, complete and still open
    ErrorEvent OnError;

    // Stores the files of the specifications (see BackupFileSelector) in the archive whose first volume is
    // archiveName (volume k >= 2 is VolumeName(archiveName, k)). True when the archive was completed.
    bool Backup(const QStringList &specifications, const QString &archiveName);
    // Restores the archive into destination (the current folder when empty). Stored names are matched to
    // existing files and folders without regard to case. False on an error, on cancel, or when the archive
    // does not exist.
    bool Restore(const QString &archiveName, const QString &destination);
    // Reads the header (title, total bytes and file count) and, when fileList is given, the lines of the
    // file list entry. Returns the title; empty when the archive does not exist or cannot be read.
    QString Information(const QString &archiveName, QStringList *fileList = nullptr);

    bool Busy() const { return running_; }
    void Cancel() { continue_ = false; }

    int LastError() const { return lastError_; }
    QString LastErrorText() const { return BackupErrorText(lastError_); }
    QString ErrorDetail() const { return errorDetail_; } // the file, volume or stored name concerned
    qint64 TotalBytes() const { return totalBytes_; }
    qint64 BytesDone() const { return bytesDone_; }
    int FileCount() const { return fileCount_; }
    QString CurrentFile() const { return currentFile_; }
    int CurrentVolume() const { return volume_; }

private:
    struct RestoreTarget;

    void start();
    void fail(int code, const QString &detail = QString());
    void recordError(int code, const QString &detail);
    void reportError();
    void progress(const QString &fileName, int forcedPercent = -1);
    bool askForDisk(int volume);
    bool isStream(const QString &archiveName) const { return archiveName == StreamName; }

    // Backup.
    bool storeEntry(QIODevice &source, const QByteArray &storedName, qint32 dosDateTime);
    void writeSegment(QIODevice &source, qint64 &left);
    void readAhead(QIODevice &source, qint64 left); // the next batch of blocks of the file, compressed
    bool changeVolume();
    bool openVolumeForWrite(const QString &path);
    bool closeVolume();     // ends the volume with its mark; false when it could not be written whole
    bool commitVolumes();   // the complete set replaces the previous one
    void discardVolumes();  // a backup that did not complete leaves the previous archive as it was
    void sweepLeftovers(const QString &folder, QLatin1String tag);

    // Restore and information.
    bool openVolumeForRead(const QString &path);
    bool openFirstVolume();
    bool openNextVolume(int volume);
    bool readHeader();
    // A segment opens with the archive's signature; then blocks, each its length (negative for one stored as
    // it is) and its bytes, up to a length of 0.
    bool readSegmentSignature();
    enum class BlockRead { Block, SegmentEnd, Failed }; // Failed: a broken archive (reported) or a stop asked for
    BlockRead readBlock(qint32 &n, QByteArray &block);
    bool readSegment(QIODevice *target, const QString &targetName, qint64 limit = -1);
    bool readRestoreSegment(RestoreTarget &target);
    void collectRestored(bool wait);
    bool beginTarget(RestoreTarget &target, const QString &storedName, qint32 storedDate);
    void finishTarget(RestoreTarget &target, bool whole);
    // Puts the restored files in place; without syncRenames their renames reach the disk with the next batch.
    bool commitRestored(bool syncRenames = true);
    bool decide(const QString &targetPath, qint32 storedDate);

    QString archiveName_;
    QString destination_;
    std::unique_ptr<QFile> volumeFile_;      // the volume being read
    QString volumePath_;                     // the volume being written, as named to the user
    std::unique_ptr<StagedFile> volumeOut_;  // the volume being written, under a temporary name
    std::vector<std::unique_ptr<StagedFile>> writtenVolumes_; // complete volumes waiting for the end of the set
    QHash<QString, QString> volumeNames_;    // file each volume replaces -> its volume name
    QByteArray setId_;
    std::optional<VolumeMark> firstMark_;    // volume 1's mark when reading (none in older archives)
    std::unique_ptr<StagedBatch> restored_;  // whole restored files waiting to be put in place
    std::unique_ptr<RestoreWriter> restoreWriter_; // expands and writes restored files on helper threads
    std::unique_ptr<ArchiveVolumeCheck> volumeCheck_; // of the archive being restored
    bool writeFailed_ = false;               // a restored file could not be written: the rest is dropped
    QSet<QString> swept_;                    // folders whose leftovers this run has removed
    std::unique_ptr<ArchiveWriter> writer_;
    std::unique_ptr<ArchiveReader> reader_;
    std::unique_ptr<BlockCompressor> compressor_;
    std::unique_ptr<BlockExpander> expander_;
    QByteArray sourceBuffer_;
    QByteArray blockBuffer_;
    // Blocks of the current file read and compressed ahead of writing, in file order; what a full volume
    // leaves of them goes into the next volume.
    std::vector<CompressedBlock> ahead_;
    size_t aheadNext_ = 0;

    bool running_ = false;
    bool continue_ = false;
    int lastError_ = beNone;
    QString errorDetail_;
    qint64 bytesDone_ = 0;
    qint64 totalBytes_ = 0;
    int fileCount_ = 0;
    QString currentFile_;
    int volume_ = 0;
};

} // namespace tav
