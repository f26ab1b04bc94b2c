#include "BackupFile.h"

#include "ArchiveIO.h"
#include "ArchiveNames.h"
#include "BackupFileSelector.h"
#include "BlockCodec.h"
#include "document/CasePath.h"
#include "DosDateTime.h"
#include "FileListText.h"
#include "document/IniFile.h"
#include "app/MessageService.h"
#include "document/RegularFile.h"
#include "RestoreWriter.h"
#include "StagedFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

const QString TBackupFile::StreamName = QStringLiteral(":STREAM");

namespace {

const QString NeedDiskText = QStringLiteral("Insira o disco %s e prima OK para continuar.");

// The temporaries of volumes being written and of files being restored, each kind with its own tag so that
// an operation sweeps only the leftovers of its own kind.
const QLatin1String VolumeTempTag("tavback");
const QLatin1String RestoreTempTag("tavrest");

// Restored files are put in place in batches of at most this many files or bytes (each file stays open and
// locked until then).
constexpr int RestoreBatchFiles = 256;
constexpr qint64 RestoreBatchBytes = 64 * 1024 * 1024;
// A restored file's blocks are written on the reading thread once they hold this many bytes.
constexpr qint64 RestoreJobBytes = 4 * 1024 * 1024;

// The existing spelling of path's file name in its folder, or path itself when there is none.
QString ExistingSpelling(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString found = FindEntryNoCase(info.path(), info.fileName());
    return found.isEmpty() ? path : WithTrailingSeparator(info.path()) + found;
}

// Marks the component busy for the lifetime of an operation.
class RunningGuard {
public:
    explicit RunningGuard(bool &flag) : flag_(flag) { flag_ = true; }
    ~RunningGuard() { flag_ = false; }

private:
    bool &flag_;
};

} // namespace

// The file a restore is writing, kept open across volume changes until its entry ends.
// It is written under a temporary name and replaces the target only when whole, so that a failed or stopped
// restore leaves an existing file as it was.
// Its blocks are read into the job and written by the restore's writer once the entry ends (a large file
// in parts along the way).
struct TBackupFile::RestoreTarget {
    std::unique_ptr<RestoreJob> job;
    QString name;
    bool segmentEnded = false; // its last segment ended properly: whole unless a volume change follows
    bool active() const { return job != nullptr; }
};

// Whether a path names the archive being read or one of its other volumes (the same file under any spelling
// or link included): a restore must never write over what it reads. The archive's own paths are resolved
// once, and each folder's once per restore.
class ArchiveVolumeCheck {
public:
    explicit ArchiveVolumeCheck(const QString &archiveName) : archive_(archiveName)
    {
        archiveDir_ = QFileInfo(archive_.absolutePath()).canonicalFilePath();
        archiveCanonical_ = archive_.canonicalFilePath();
        volumeBase_ = QFileInfo(VolumeName(archiveName, 2)).completeBaseName();
    }

    bool matches(const QString &path)
    {
        const QFileInfo target(path);
        const QString folder = target.absolutePath();
        auto dir = dirs_.find(folder);
        if (dir == dirs_.end())
            dir = dirs_.insert(folder, QFileInfo(folder).canonicalFilePath());
        if (!dir->isEmpty() && *dir == archiveDir_) {
            const QString name = target.fileName();
            if (name.compare(archive_.fileName(), Qt::CaseInsensitive) == 0)
                return true;
            // Volumes 2 and up: the archive's name with a three-digit extension.
            const QString suffix = target.suffix();
            if (target.completeBaseName().compare(volumeBase_, Qt::CaseInsensitive) == 0 && suffix.size() == 3
                && std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isDigit(); }))
                return true;
        }
        // Only a file that exists can be the archive under another name (a link).
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        const QString canonical = target.canonicalFilePath();
        return !canonical.isEmpty() && canonical == archiveCanonical_;
    }

private:
    QFileInfo archive_;
    QString archiveDir_;
    QString archiveCanonical_;
    QString volumeBase_;
    QHash<QString, QString> dirs_; // folder -> its canonical path
};

TBackupFile::TBackupFile() = default;
TBackupFile::~TBackupFile() = default;

void TBackupFile::start()
{
    lastError_ = beNone;
    errorDetail_.clear();
    continue_ = true;
    bytesDone_ = 0;
    fileCount_ = 0;
    currentFile_.clear();
    volume_ = 1;
    swept_.clear();
}

void TBackupFile::recordError(int code, const QString &detail)
{
    lastError_ = code;
    errorDetail_ = detail;
}

void TBackupFile::fail(int code, const QString &detail)
{
    recordError(code, detail);
    continue_ = false;
}

void TBackupFile::reportError()
{
    if (lastError_ == beNone)
        return;
    if (OnError) {
        OnError(lastError_, BackupErrorText(lastError_));
        return;
    }
    QString text = BackupErrorText(lastError_);
    if (lastError_ == beForeignVolume) // the user must know which disk or file to look at
        text += QStringLiteral("\n") + QDir::toNativeSeparators(errorDetail_);
    ShowMessage(MessageKind::Error, text, int(MessageButton::Ok));
}

void TBackupFile::progress(const QString &fileName, int forcedPercent)
{
    currentFile_ = fileName;
    int percent = forcedPercent >= 0 ? forcedPercent : 0;
    if (forcedPercent < 0 && totalBytes_ > 0)
        percent = int(std::lround(double(bytesDone_) * 100.0 / double(totalBytes_)));
    percent = qBound(0, percent, 100);
    if (OnProgress) {
        bool proceed = continue_;
        OnProgress(fileName, percent, proceed);
        if (!proceed)
            continue_ = false;
    }
    // Lets a window's cancel button through while the work runs in the GUI thread.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
}

bool TBackupFile::askForDisk(int volume)
{
    bool proceed = true;
    if (OnNeedDisk)
        OnNeedDisk(quint16(volume), proceed);
    else
        proceed = ShowMessage(MessageKind::Information, QString(NeedDiskText).replace(QLatin1String("%s"), QString::number(volume)),
                              MessageButton::Ok | MessageButton::Cancel)
                  == MessageButton::Ok;
    if (!proceed)
        continue_ = false;
    return proceed;
}

// ---------------------------------------------------------------------------------------------------------
// Backup

bool TBackupFile::Backup(const QStringList &specifications, const QString &archiveName)
{
    if (running_)
        return false;
    RunningGuard running(running_);
    start();
    archiveName_ = archiveName;
    const bool toStream = isStream(archiveName);
    bool completed = false;

    // A volume must take at least one block after its signature, or the backup would open volumes forever.
    if (!toStream && MaxSize != 0 && MaxSize <= archive::VolumeReserve + archive::SignatureSize) {
        fail(beVolumeTooSmall, QString::number(MaxSize));
        reportError();
        return false;
    }

    BackupFileSelector selector(toStream ? QString() : archiveName, BackupFullPath);
    for (const QString &spec : specifications)
        selector.add(spec);
    const std::vector<SelectedFile> &files = selector.files();
    progress(QString(), 0);
    bytesDone_ = 0;
    fileCount_ = 0;

    qint64 total = 0;
    for (const SelectedFile &f : files) {
        const QFileInfo info(f.localPath);
        if (info.exists())
            total += info.size();
    }
    // The file list travels in memory instead of a temporary file; the stored entry is the same.
    QByteArray fileList;
    if (SaveFileID) {
        FileListText text;
        for (const SelectedFile &f : files) {
            const QFileInfo info(f.localPath);
            if (info.exists())
                text.append({f.storedName, ToDosDateTime(info.lastModified()), info.size()});
        }
        fileList = text.encoded();
        total += fileList.size();
    }
    totalBytes_ = total;

    compressor_ = std::make_unique<BlockCompressor>(ZlibLevel(CompressionLevel));
    sourceBuffer_.resize(archive::BlockSize);
    writer_ = std::make_unique<ArchiveWriter>();
    setId_ = VolumeMark::newSetId();
    volumePath_ = archiveName;
    bool opened = false;
    if (toStream) {
        opened = Stream && Stream->isWritable();
        writer_->reset(Stream);
    } else {
        opened = openVolumeForWrite(archiveName);
    }
    if (!opened) {
        fail(beWriteArchive, archiveName);
    } else {
        // The header keeps total bytes in 32 bits.
        const qint32 headerTotal = qint32(std::min<qint64>(total, std::numeric_limits<qint32>::max()));
        if (!writer_->writeString(EncodeWindows1252(BackupTitle)) || !writer_->writeInt32(headerTotal)
            || !writer_->writeInt32(qint32(files.size())))
            fail(beWriteArchive, volumePath_);
    }

    if (continue_ && SaveFileID) {
        QBuffer listSource(&fileList);
        listSource.open(QIODevice::ReadOnly);
        currentFile_ = QString::fromLatin1(archive::FileListName());
        storeEntry(listSource, archive::FileListName(), ToDosDateTime(QDateTime::currentDateTime()));
    }
    for (const SelectedFile &f : files) {
        if (!continue_)
            break;
        if (!QFileInfo::exists(f.localPath))
            continue;
        QFile source(f.localPath);
        currentFile_ = f.storedName;
        if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            fail(beReadFile, f.localPath);
            break;
        }
        if (storeEntry(source, EncodeWindows1252(f.storedName), FileDosDateTime(f.localPath)))
            ++fileCount_;
    }

    if (continue_) {
        if (writer_->writeInt32(0))
            completed = true;
        else
            fail(beWriteArchive, volumePath_);
    }
    if (!toStream) {
        // Only a complete set replaces the previous archive; a failed, cancelled or killed backup leaves it.
        if (completed && lastError_ == beNone && !(closeVolume() && commitVolumes()))
            completed = false;
        discardVolumes();
    }
    writer_.reset();
    compressor_.reset();
    progress(QString(), 100);
    reportError();
    return completed && lastError_ == beNone;
}

bool TBackupFile::storeEntry(QIODevice &source, const QByteArray &storedName, qint32 dosDateTime)
{
    if (!writer_->writeString(storedName) || !writer_->writeInt32(dosDateTime)) {
        fail(beWriteArchive, volumePath_);
        return false;
    }
    qint64 left = source.size();
    ahead_.clear();
    aheadNext_ = 0;
    for (;;) {
        writeSegment(source, left);
        if (left == 0 || !continue_)
            break;
        if (!changeVolume())
            break;
    }
    return continue_ && left == 0;
}

void TBackupFile::writeSegment(QIODevice &source, qint64 &left)
{
    if (!writer_->writeBytes(archive::Signature())) {
        fail(beWriteArchive, volumePath_);
        return;
    }
    const qint64 limit = MaxSize - archive::VolumeReserve;
    const bool limited = MaxSize != 0 && !isStream(archiveName_);
    while (left > 0 && continue_) {
        if (limited && writer_->position() >= limit)
            break;
        if (aheadNext_ == ahead_.size())
            readAhead(source, left);
        const CompressedBlock &block = ahead_[aheadNext_++];
        if (block.state == CompressedBlock::State::ReadFailed) {
            fail(beReadFile, currentFile_);
            return;
        }
        if (block.state == CompressedBlock::State::FileEnded) { // the file became shorter since it was opened
            left = 0;                                            // store what there was
            break;
        }
        if (block.state == CompressedBlock::State::CompressionFailed) {
            fail(beCompression, currentFile_);
            return;
        }
        const qint64 got = block.source.size();
        bool written;
        if (block.compressed.size() <= archive::BlockSize)
            written = writer_->writeInt32(qint32(block.compressed.size())) && writer_->writeBytes(block.compressed);
        else
            written = writer_->writeInt32(-qint32(got)) && writer_->writeBytes(block.source.constData(), got);
        if (!written) {
            fail(beWriteArchive, volumePath_);
            return;
        }
        left -= got;
        bytesDone_ += got;
        progress(currentFile_);
    }
    if (!writer_->writeInt32(0))
        fail(beWriteArchive, volumePath_);
}

void TBackupFile::readAhead(QIODevice &source, qint64 left)
{
    // A few blocks per core: enough to keep the cores busy, little enough that progress and cancel still
    // come often.
    const size_t batch = size_t(compressor_->threads()) * 8;
    ahead_.resize(batch);
    size_t n = 0;
    while (n < batch && left > 0) {
        CompressedBlock &b = ahead_[n++];
        b.state = CompressedBlock::State::Compressed;
        b.source.resize(qsizetype(std::min<qint64>(left, archive::BlockSize)));
        const qint64 got = source.read(b.source.data(), b.source.size());
        if (got <= 0) {
            b.state = got < 0 ? CompressedBlock::State::ReadFailed : CompressedBlock::State::FileEnded;
            break;
        }
        b.source.resize(qsizetype(got));
        left -= got;
    }
    ahead_.resize(n);
    aheadNext_ = 0;
    compressor_->compressAll(ahead_);
}

bool TBackupFile::changeVolume()
{
    if (volume_ >= archive::MaxVolumes) {
        fail(beTooManyVolumes, volumePath_);
        return false;
    }
    const int next = volume_ + 1;
    if (!writer_->writeString(archive::VolumeChangeRecord(next))) {
        fail(beWriteArchive, volumePath_);
        return false;
    }
    if (!closeVolume())
        return false;
    volume_ = next;
    if (!askForDisk(next))
        return false;
    const QString path = VolumeName(archiveName_, next);
    if (!openVolumeForWrite(path)) {
        fail(beWriteArchive, path);
        return false;
    }
    return true;
}

bool TBackupFile::openVolumeForWrite(const QString &path)
{
    volumePath_ = path;
    // A link is written through to the file it names; a FIFO, a device or a folder is never replaced.
    QString file;
    if (!ResolveWriteTarget(path, &file))
        return false;
    file = QFileInfo(file).absoluteFilePath();
    if (volumeNames_.contains(file)) // two volumes that are one file would make a set that never restores
        return false;
    sweepLeftovers(QFileInfo(file).absolutePath(), VolumeTempTag);
    volumeOut_ = std::make_unique<StagedFile>(file, VolumeTempTag);
    if (!volumeOut_->open()) {
        volumeOut_.reset();
        return false;
    }
    volumeNames_.insert(file, path);
    writer_->reset(&volumeOut_->file());
    return true;
}

bool TBackupFile::closeVolume()
{
    if (!volumeOut_)
        return true;
    const bool written = writer_->writeBytes(VolumeMark{setId_, volume_}.encoded()) && volumeOut_->finish();
    writer_->reset(nullptr);
    if (!written) {
        fail(beWriteArchive, volumePath_);
        volumeOut_.reset();
        return false;
    }
    writtenVolumes_.push_back(std::move(volumeOut_));
    return !CommitEachVolume || commitVolumes();
}

bool TBackupFile::commitVolumes()
{
    // The last volume first and volume 1 last: until volume 1 is replaced a restore finds the previous set,
    // and refuses by their marks the volumes of it already replaced.
    StagedBatch batch;
    for (auto it = writtenVolumes_.rbegin(); it != writtenVolumes_.rend(); ++it)
        batch.add(std::move(*it));
    writtenVolumes_.clear();
    if (!batch.commit()) {
        fail(beWriteArchive, volumeNames_.value(batch.failedTarget(), batch.failedTarget()));
        return false;
    }
    if (CommitEachVolume)
        return true;
    // Further volumes of the previous set would only mislead: they are no part of the archive any more.
    for (int k = volume_ + 1; k <= archive::MaxVolumes; ++k) {
        const QByteArray stale = QFile::encodeName(VolumeName(archiveName_, k));
        struct stat st;
        if (::lstat(stale.constData(), &st) != 0 || !S_ISREG(st.st_mode) || ::unlink(stale.constData()) != 0)
            break;
    }
    return true;
}

void TBackupFile::discardVolumes()
{
    if (writer_)
        writer_->reset(nullptr);
    volumeOut_.reset();
    writtenVolumes_.clear();
    volumeNames_.clear();
}

void TBackupFile::sweepLeftovers(const QString &folder, QLatin1String tag)
{
    if (swept_.contains(folder))
        return;
    swept_.insert(folder);
    RemoveStagedLeftovers(folder, tag);
}

// ---------------------------------------------------------------------------------------------------------
// Restore and information

bool TBackupFile::openVolumeForRead(const QString &path)
{
    // A FIFO or a device is refused at once: one would block the open, the other read endlessly.
    volumeFile_ = std::make_unique<QFile>();
    if (!OpenRegularForReading(*volumeFile_, path))
        return false;
    reader_->reset(volumeFile_.get());
    return true;
}

bool TBackupFile::openFirstVolume()
{
    firstMark_.reset();
    if (isStream(archiveName_)) {
        reader_->reset(Stream);
        if (Stream && Stream->isReadable())
            return true;
        fail(beReadArchive, archiveName_);
        return false;
    }
    if (!openVolumeForRead(archiveName_)) {
        fail(beReadArchive, archiveName_);
        return false;
    }
    firstMark_ = VolumeMark::readFrom(*volumeFile_);
    if (firstMark_ && firstMark_->volume != 1) { // a later volume under the first one's name
        fail(beForeignVolume, archiveName_);
        return false;
    }
    return true;
}

bool TBackupFile::openNextVolume(int volume)
{
    if (isStream(archiveName_)) { // a stream has no further volumes to open
        fail(beReadArchive, VolumeName(archiveName_, volume));
        return false;
    }
    volumeFile_.reset();
    reader_->reset(nullptr);
    const QString wanted = VolumeName(archiveName_, volume);
    QString path;
    do {
        if (!askForDisk(volume))
            return false;
        path = ExistingSpelling(wanted);
    } while (!QFileInfo::exists(path));
    if (!openVolumeForRead(path)) {
        fail(beReadArchive, path);
        return false;
    }
    // Volumes of a marked set must carry its mark and their own number; volumes of an unmarked (older)
    // archive carry none.
    const std::optional<VolumeMark> mark = VolumeMark::readFrom(*volumeFile_);
    const bool sameSet = firstMark_ ? mark && mark->setId == firstMark_->setId && mark->volume == volume : !mark;
    if (!sameSet) {
        fail(beForeignVolume, path);
        return false;
    }
    volume_ = volume;
    return true;
}

bool TBackupFile::readHeader()
{
    qint32 titleLength = 0;
    QByteArray title;
    qint32 total = 0;
    qint32 count = 0;
    if (!reader_->readInt32(titleLength) || !reader_->readBytes(titleLength, archive::MaxNameLength, title)
        || !reader_->readInt32(total) || !reader_->readInt32(count))
        return false;
    BackupTitle = DecodeWindows1252(title);
    totalBytes_ = total;
    fileCount_ = count;
    return true;
}

bool TBackupFile::readSegmentSignature()
{
    QByteArray signature;
    if (!reader_->readBytes(archive::SignatureSize, signature) || signature != archive::Signature()) {
        fail(beInvalidArchive, archiveName_);
        return false;
    }
    return true;
}

TBackupFile::BlockRead TBackupFile::readBlock(qint32 &n, QByteArray &block)
{
    n = 0;
    if (!reader_->readInt32(n)) {
        fail(beInvalidArchive, archiveName_);
        return BlockRead::Failed;
    }
    if (n == 0)
        return BlockRead::SegmentEnd;
    if (!continue_)
        return BlockRead::Failed;
    if (n > archive::BlockSize || n < -archive::BlockSize || !reader_->readBytes(std::abs(n), archive::BlockSize, block)) {
        fail(beInvalidArchive, archiveName_);
        return BlockRead::Failed;
    }
    return BlockRead::Block;
}

bool TBackupFile::readSegment(QIODevice *target, const QString &targetName, qint64 limit)
{
    if (!readSegmentSignature())
        return false;
    for (;;) {
        qint32 n = 0;
        if (const BlockRead read = readBlock(n, sourceBuffer_); read != BlockRead::Block)
            return read == BlockRead::SegmentEnd;
        if (!target)
            continue;
        const QByteArray *data = &sourceBuffer_;
        if (n > 0) {
            if (!expander_->expand(sourceBuffer_.constData(), n, blockBuffer_)) {
                fail(beCompression, targetName);
                return false;
            }
            data = &blockBuffer_;
        }
        if (limit >= 0 && target->size() + data->size() > limit) {
            fail(beInvalidArchive, archiveName_);
            return false;
        }
        if (target->write(*data) != data->size()) {
            fail(beReadFile, targetName);
            return false;
        }
        bytesDone_ += data->size();
        if (limit < 0)
            progress(targetName);
    }
}

bool TBackupFile::readRestoreSegment(RestoreTarget &target)
{
    if (!readSegmentSignature())
        return false;
    for (;;) {
        qint32 n = 0;
        QByteArray block;
        if (const BlockRead read = readBlock(n, block); read != BlockRead::Block)
            return read == BlockRead::SegmentEnd;
        if (!target.active())
            continue;
        target.job->add(std::move(block), n > 0);
        // A large file is written in parts as it is read, so that memory holds only a part of it.
        if (target.job->blockBytes >= RestoreJobBytes) {
            if (const int error = target.job->writeBlocks(*expander_, blockBuffer_)) {
                fail(error, target.name);
                return false;
            }
            bytesDone_ += target.job->written;
        }
        progress(target.name);
        collectRestored(false);
    }
}

// Takes back the files the writer has written, in the archive's order: each whole one joins the batch put
// in place next. After a file that could not be written, the restore stops as it would have there: the
// files after it are dropped.
void TBackupFile::collectRestored(bool wait)
{
    while (std::unique_ptr<RestoreJob> job = restoreWriter_->take(wait)) {
        if (writeFailed_)
            continue;
        if (job->error) {
            fail(job->error, job->name);
            writeFailed_ = true;
            continue;
        }
        bytesDone_ += job->written;
        std::unique_ptr<StagedFile> staged = std::move(job->staged);
        if (OnFileRestored)
            OnFileRestored(job->name, staged->file());
        if (!staged->finish()) {
            fail(beReadFile, job->name);
            writeFailed_ = true;
            continue;
        }
        const QDateTime date = FromDosDateTime(job->storedDate);
        if (date.isValid())
            staged->file().setFileTime(date, QFileDevice::FileModificationTime);
        ++fileCount_;
        restored_->add(std::move(staged));
        if (restored_->count() >= RestoreBatchFiles || restored_->bytes() >= RestoreBatchBytes)
            commitRestored(false);
    }
}

bool TBackupFile::decide(const QString &targetPath, qint32 storedDate)
{
    // A name stored twice: the earlier copy is put in place first, so that the rule sees it.
    if (restoreWriter_->writes(targetPath))
        collectRestored(true);
    if (restored_->contains(targetPath))
        commitRestored();
    const QFileInfo info(targetPath);
    const bool exists = info.exists();
    const bool older = exists && DosDateTimeBefore(ToDosDateTime(info.lastModified()), storedDate);
    switch (RestoreMode) {
    case rmAll:
        return true;
    case rmNoOverwrite:
        return !exists;
    case rmNewer:
        return !exists || older;
    case rmExisting:
        return exists;
    case rmExistingNewer:
        return older;
    }
    return false;
}

bool TBackupFile::beginTarget(RestoreTarget &target, const QString &storedName, qint32 storedDate)
{
    const bool fullPath = RestoreFullPath || destination_.isEmpty();
    const QString relative = RestoreRelativePath(storedName, fullPath);
    if (relative.isEmpty()) {
        // A name that would leave the destination folder is refused; the other entries are restored.
        recordError(beUnsafeName, storedName);
        return false;
    }
    const QString base = destination_.isEmpty() ? QDir::currentPath() : destination_;
    QString targetPath = ResolvePathNoCase(base, relative);
    bool doRestore = decide(targetPath, storedDate);
    if (OnRestoreFile)
        OnRestoreFile(targetPath, storedDate, doRestore);
    if (!doRestore)
        return false;

    if (!volumeCheck_ && !isStream(archiveName_))
        volumeCheck_ = std::make_unique<ArchiveVolumeCheck>(archiveName_);
    if (volumeCheck_ && volumeCheck_->matches(targetPath)) {
        // Refused like a name that leaves the destination; the other entries are restored.
        recordError(beUnsafeName, storedName);
        return false;
    }

    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!swept_.contains(folder)) { // a folder met before in this run exists already
        QDir().mkpath(folder);
        if (!QFileInfo(folder).isDir()) {
            fail(beReadFile, targetPath);
            return false;
        }
        sweepLeftovers(folder, RestoreTempTag);
    }
    auto job = std::make_unique<RestoreJob>();
    job->staged = std::make_unique<StagedFile>(targetPath, RestoreTempTag);
    if (!job->staged->open()) {
        fail(beReadFile, targetPath);
        return false;
    }
    job->name = targetPath;
    job->storedDate = storedDate;
    target.job = std::move(job);
    target.name = targetPath;
    target.segmentEnded = false;
    return true;
}

void TBackupFile::finishTarget(RestoreTarget &target, bool whole)
{
    if (!target.active())
        return;
    std::unique_ptr<RestoreJob> job = std::move(target.job);
    if (!whole || !continue_)
        return; // a file cut short never replaces anything: its temporary goes with it
    while (restoreWriter_->full())
        collectRestored(true);
    restoreWriter_->give(std::move(job));
    collectRestored(false);
}

bool TBackupFile::commitRestored(bool syncRenames)
{
    if (restored_->commit(syncRenames))
        return true;
    fail(beReadFile, restored_->failedTarget());
    return false;
}

bool TBackupFile::Restore(const QString &archiveName, const QString &destination)
{
    if (running_)
        return false;
    const bool fromStream = isStream(archiveName);
    if (!fromStream && !QFileInfo::exists(archiveName))
        return false;
    RunningGuard running(running_);
    start();
    archiveName_ = archiveName;
    destination_ = destination;
    reader_ = std::make_unique<ArchiveReader>();
    expander_ = std::make_unique<BlockExpander>();
    restored_ = std::make_unique<StagedBatch>();
    restoreWriter_ = std::make_unique<RestoreWriter>();
    volumeCheck_.reset();
    writeFailed_ = false;
    bool reachedEnd = false;

    if (openFirstVolume() && !readHeader())
        fail(beInvalidArchive, archiveName);
    fileCount_ = 0;
    bytesDone_ = 0;

    RestoreTarget target;
    while (continue_) {
        qint32 n = 0;
        QByteArray name;
        if (!reader_->readInt32(n) || n < 0 || !reader_->readBytes(n, archive::MaxNameLength, name)) {
            fail(beInvalidArchive, archiveName_);
            break;
        }
        if (n == 0) {
            finishTarget(target, target.segmentEnded);
            reachedEnd = true;
            break;
        }
        if (archive::IsVolumeChange(name)) {
            const int next = archive::VolumeChangeNumber(name);
            if (next != volume_ + 1) { // also keeps a damaged chain from looping over the same volume
                fail(beInvalidArchive, archiveName_);
                break;
            }
            if (!openNextVolume(next))
                break;
            target.segmentEnded = readRestoreSegment(target);
            continue;
        }
        finishTarget(target, target.segmentEnded);
        qint32 storedDate = 0;
        if (!continue_ || !reader_->readInt32(storedDate)) {
            if (continue_)
                fail(beInvalidArchive, archiveName_);
            break;
        }
        if (name != archive::FileListName())
            beginTarget(target, DecodeWindows1252(name), storedDate);
        if (!continue_)
            break;
        target.segmentEnded = readRestoreSegment(target);
    }
    finishTarget(target, false);
    // The files restored whole before a failure or a cancel are put in place too.
    collectRestored(true);
    restoreWriter_.reset();
    volumeCheck_.reset();
    commitRestored();
    restored_.reset();

    volumeFile_.reset();
    reader_.reset();
    expander_.reset();
    progress(QString(), 100);
    reportError();
    return reachedEnd && continue_ && lastError_ == beNone;
}

QString TBackupFile::Information(const QString &archiveName, QStringList *fileList)
{
    if (running_)
        return QString();
    if (fileList)
        fileList->clear();
    const bool fromStream = isStream(archiveName);
    if (!fromStream && !QFileInfo::exists(archiveName))
        return QString();
    RunningGuard running(running_);
    start();
    archiveName_ = archiveName;
    reader_ = std::make_unique<ArchiveReader>();
    expander_ = std::make_unique<BlockExpander>();
    QString title;

    const bool opened = openFirstVolume(); // a failure is recorded there
    if (opened && !readHeader()) {
        fail(beInvalidArchive, archiveName);
    } else if (opened) {
        title = BackupTitle;
        qint32 n = 0;
        QByteArray name;
        qint32 date = 0;
        if (fileList) {
            if (!reader_->readInt32(n) || n < 0 || !reader_->readBytes(n, archive::MaxNameLength, name))
                fail(beInvalidArchive, archiveName);
        }
        if (continue_ && fileList && name == archive::FileListName()) {
            QByteArray text;
            QBuffer buffer(&text);
            buffer.open(QIODevice::WriteOnly);
            bool ok = reader_->readInt32(date);
            if (!ok)
                fail(beInvalidArchive, archiveName);
            ok = ok && readSegment(&buffer, archiveName, archive::MaxFileListLength);
            // A long list may go on in the next volumes; anything else after it is not needed here.
            while (ok && reader_->readInt32(n) && n == archive::VolumeChangeLength
                   && reader_->readBytes(n, archive::MaxNameLength, name) && archive::IsVolumeChange(name)) {
                const int next = archive::VolumeChangeNumber(name);
                if (next != volume_ + 1) {
                    fail(beInvalidArchive, archiveName);
                    ok = false;
                    break;
                }
                ok = openNextVolume(next) && readSegment(&buffer, archiveName, archive::MaxFileListLength);
            }
            if (ok)
                *fileList = FileListText::lines(text);
        }
    }
    volumeFile_.reset();
    reader_.reset();
    expander_.reset();
    reportError();
    return lastError_ == beNone ? title : QString();
}

} // namespace tav
