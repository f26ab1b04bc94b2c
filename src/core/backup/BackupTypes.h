#pragma once

#include <QByteArray>
#include <QString>

namespace tav {

// Which matching files a backup takes.
enum TBackupMode { bmAll, bmIncremental };

// zlib levels 1, 0, the zlib default (6) and 9.
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };

// Which stored files a restore writes, judged on the existing target and its date.
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

// Error codes of the archive component; BackupErrorText gives the text shown to the user.
enum TBackupError {
    beNone = 0,
    beReadFile = 1,          // a listed file cannot be read, or a target file cannot be written
    beRewriteFile = 2,       // defined, not raised
    beReadArchive = 3,       // the archive cannot be opened
    beWriteArchive = 4,      // the archive cannot be created or written
    beInvalidArchive = 5,    // the archive's bytes do not follow the format
    beCompression = 6,       // zlib failed on a block
    beTemporaryFile = 7,     // the file list cannot be kept (not raised: the list is built in memory)
    beVolumeTooSmall = 8,    // MaxSize leaves no room for a block after the volume reserve
    beTooManyVolumes = 9,    // the volume-change record has three digits: 999 volumes at most
    beUnsafeName = 10,       // a stored name would leave the destination folder
    beForeignVolume = 11,    // a further volume belongs to another backup than volume 1
};

QString BackupErrorText(int code);

int ZlibLevel(TCompressionLevel level);

// The framing of the archive.
namespace archive {
constexpr int BlockSize = 16384;                   // source bytes per zlib block, at most
constexpr qint64 VolumeReserve = BlockSize + 100;  // room kept at a volume's end for one block and the trailers
constexpr int SignatureSize = 4;                   // "EC2" and a zero byte
constexpr int MaxVolumes = 999;
constexpr int VolumeChangeLength = 12;             // "NEXT:DISK" and three digits
constexpr int MaxNameLength = 65536;               // longest title or stored name accepted when reading
constexpr qint64 MaxFileListLength = 64 * 1024 * 1024;

QByteArray Signature();           // "EC2\0"
QByteArray FileListName();        // "FILE:LIST"
QByteArray VolumeChangePrefix();  // "NEXT:DISK"
QByteArray VolumeChangeRecord(int volume);
// The volume number of a volume-change record, or 0 when name is not a well-formed one.
int VolumeChangeNumber(const QByteArray &name);
bool IsVolumeChange(const QByteArray &name);
} // namespace archive

} // namespace tav
