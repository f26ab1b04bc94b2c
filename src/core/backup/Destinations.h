#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace tav {

// What kind of medium a backup destination (or restore origin) is; the commands treat each kind differently.
enum class DriveKind {
    Unknown,        // the folder does not exist (any more)
    SmallRemovable, // a removable medium of less than 3000000 bytes: a diskette
    Removable,      // any other removable medium (pen, memory card, removable disk)
    Fixed,          // a fixed disk
    Network,        // a network share (nfs, cifs/smb, sshfs ...)
    Optical,        // a read-only optical disc
    MemoryDisk,     // a file system kept in memory (tmpfs, ramfs, a RAM block device)
};

// The word shown beside a destination in the drive lists.
QString DriveKindText(DriveKind kind);

// One mounted file system as the mount table gives it.
struct MountEntry {
    QString mountPoint;  // octal escapes ("\040") already decoded
    QString fsType;      // "ext4", "vfat", "fuse.sshfs" ...
    QString source;      // "/dev/sdb1", "//server/share", "tmpfs" ...
    QString majorMinor;  // "8:17"; empty when the table does not give it (/proc/mounts)
    QString root;        // the folder of the file system mounted there ("/" unless a bind of a sub-folder)
    bool readOnly = false;
};

// Parses the text of /proc/self/mountinfo; lines that do not have its form are ignored.
std::vector<MountEntry> ParseMountInfo(const QString &text);
// Parses the text of /proc/mounts (the older table, without device numbers).
std::vector<MountEntry> ParseMounts(const QString &text);

// Size and free space of the file system holding a folder; -1 when unknown.
struct VolumeSpace {
    qint64 capacity = -1;
    qint64 available = -1; // what an ordinary user may still write
};
using SpaceProbe = std::function<VolumeSpace(const QString &path)>;
VolumeSpace StatVfsSpace(const QString &path);
// Whether the user may create files in folder (access(2) with W_OK: also false on a read-only mount).
bool FolderWritable(const QString &folder);

// A place a backup can go to or be restored from: a mounted file system's root or a folder the user chose.
struct Destination {
    QString path;         // mount point or chosen folder, without a trailing "/" (except the root "/")
    QString mountPoint;   // the mount point holding path
    QString fsType;
    QString device;
    DriveKind kind = DriveKind::Unknown;
    bool readOnly = false;
    qint64 capacity = -1;
    bool chosenFolder = false;

    // The text of the drive lists: the path and the kind, with the size when known.
    QString displayText() const;
};

// Reads the mounted file systems and tells their kinds.
//
// Which mounts are offered (the others are skipped as pseudo or system file systems):
//   - kernel and pseudo file system types (proc, sysfs, cgroup, devpts, devtmpfs, mqueue, debugfs, tracefs,
//     securityfs, pstore, bpf, configfs, fusectl, binfmt_misc, autofs, hugetlbfs, efivarfs, selinuxfs,
//     rpc_pipefs, nsfs, nfsd, the desktop's fuse helpers) are never offered;
//   - squashfs (read-only images of packages) and overlay file systems other than "/" (container layers);
//   - mount points below /proc, /sys, /dev, /run (except /run/media, where removable media appear), /boot,
//     /snap, /var/lib, /etc and /usr: system places, or single files bound into a container;
//   - binds of a sub-folder of another file system (the mount's root is not "/"), except "/" itself;
//   - memory file systems mounted read-only (nothing can be stored there or restored from it).
// When a mount point is mounted over, only the last mount counts.
//
// Kinds: nfs, cifs, smb and the other network types are network shares; tmpfs and ramfs, and RAM or
// compressed-RAM block devices (ram*, zram*), are memory disks; iso9660 and udf, and optical drives (sr*),
// are optical; a block device whose disk (the partition's parent) has /sys/.../removable = 1 is removable,
// and a small removable one when its capacity is above 0 and below 3000000 bytes; anything else is fixed.
class DestinationProbe {
public:
    DestinationProbe();

    QString mountInfoPath = QStringLiteral("/proc/self/mountinfo");
    QString mountsPath = QStringLiteral("/proc/mounts");      // used when mountinfo cannot be read
    QString sysRoot = QStringLiteral("/sys");
    SpaceProbe space;                                         // StatVfsSpace by default
    std::function<bool(const QString &)> writable;            // FolderWritable by default
    // When set, the mount table text used instead of reading mountInfoPath (in mountinfo form).
    QString mountInfoText;

    // Every mount a backup may go to, in mount point order.
    std::vector<Destination> list() const;
    // The mount holding folder (the longest mount point that contains it), described as a chosen folder.
    // Kind Unknown when folder does not exist.
    Destination folder(const QString &folder) const;
    // A destination again as the system sees it now (its folder may have been removed, its medium changed).
    Destination refresh(const Destination &destination) const;

    // Classification of one mount (exposed for tests).
    Destination classify(const MountEntry &entry) const;
    static bool offered(const MountEntry &entry);

private:
    std::vector<MountEntry> mounts() const;
    QString blockDeviceDir(const MountEntry &entry) const;
};

} // namespace tav
