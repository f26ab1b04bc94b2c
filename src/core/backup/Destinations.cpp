#include "Destinations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tav {
namespace {

// "\040" and the other octal escapes the kernel writes for blanks, tabs, new lines and backslashes (other
// bytes, UTF-8 names included, come as they are).
QString decodeOctal(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool hasOption(const QString &options, const QString &option)
{
    return options.split(QLatin1Char(',')).contains(option);
}

const QSet<QString> &pseudoTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("devpts"), QStringLiteral("devtmpfs"), QStringLiteral("mqueue"), QStringLiteral("debugfs"),
        QStringLiteral("tracefs"), QStringLiteral("securityfs"), QStringLiteral("pstore"), QStringLiteral("bpf"),
        QStringLiteral("configfs"), QStringLiteral("fusectl"), QStringLiteral("binfmt_misc"), QStringLiteral("autofs"),
        QStringLiteral("hugetlbfs"), QStringLiteral("efivarfs"), QStringLiteral("selinuxfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs"), QStringLiteral("nfsd"), QStringLiteral("squashfs"),
        QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"), QStringLiteral("fuse.lxcfs"),
        QStringLiteral("fuse.snapfuse"),
    };
    return types;
}

const QSet<QString> &networkTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("ncpfs"), QStringLiteral("afs"), QStringLiteral("coda"),
        QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("sshfs"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.smbnetfs"),
    };
    return types;
}

bool isMemoryType(const QString &type)
{
    return type == QLatin1String("tmpfs") || type == QLatin1String("ramfs");
}

bool isOpticalType(const QString &type)
{
    return type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

bool below(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool contains(const QString &mountPoint, const QString &path)
{
    return mountPoint == QLatin1String("/") || below(path, mountPoint);
}

QString readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.read(256)).trimmed();
}

QString sizeText(qint64 bytes)
{
    const char *units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    QString text = unit == 0 ? QString::number(bytes) : QString::number(value, 'f', 1);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace

QString DriveKindText(DriveKind kind)
{
    switch (kind) {
    case DriveKind::SmallRemovable:
        return QStringLiteral("disquete");
    case DriveKind::Removable:
        return QStringLiteral("amovível");
    case DriveKind::Fixed:
        return QStringLiteral("disco fixo");
    case DriveKind::Network:
        return QStringLiteral("rede");
    case DriveKind::Optical:
        return QStringLiteral("CD-ROM");
    case DriveKind::MemoryDisk:
        return QStringLiteral("RAM-DISK");
    case DriveKind::Unknown:
        break;
    }
    return QStringLiteral("inexistente");
}

QString Destination::displayText() const
{
    QStringList notes;
    if (chosenFolder)
        notes << QStringLiteral("pasta");
    notes << DriveKindText(kind);
    if (capacity > 0)
        notes << sizeText(capacity);
    if (readOnly && kind != DriveKind::Optical)
        notes << QStringLiteral("só leitura");
    return path + QStringLiteral("  (") + notes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::vector<MountEntry> ParseMountInfo(const QString &text)
{
    std::vector<MountEntry> entries;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int dash = f.indexOf(QStringLiteral("-"), 6);
        if (f.size() < 6 || dash < 0 || dash + 2 >= f.size())
            continue;
        MountEntry e;
        e.majorMinor = f[2];
        e.root = decodeOctal(f[3]);
        e.mountPoint = decodeOctal(f[4]);
        e.fsType = f[dash + 1];
        e.source = decodeOctal(f[dash + 2]);
        const QString superOptions = dash + 3 < f.size() ? f[dash + 3] : QString();
        e.readOnly = hasOption(f[5], QStringLiteral("ro")) || hasOption(superOptions, QStringLiteral("ro"));
        entries.push_back(e);
    }
    return entries;
}

std::vector<MountEntry> ParseMounts(const QString &text)
{
    std::vector<MountEntry> entries;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 4)
            continue;
        MountEntry e;
        e.source = decodeOctal(f[0]);
        e.mountPoint = decodeOctal(f[1]);
        e.fsType = f[2];
        e.root = QStringLiteral("/");
        e.readOnly = hasOption(f[3], QStringLiteral("ro"));
        entries.push_back(e);
    }
    return entries;
}

VolumeSpace StatVfsSpace(const QString &path)
{
    VolumeSpace space;
    struct statvfs s;
    if (::statvfs(QFile::encodeName(path).constData(), &s) == 0) {
        space.capacity = qint64(s.f_blocks) * qint64(s.f_frsize);
        space.available = qint64(s.f_bavail) * qint64(s.f_frsize);
    }
    return space;
}

bool FolderWritable(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

DestinationProbe::DestinationProbe() : space(StatVfsSpace), writable(FolderWritable) {}

std::vector<MountEntry> DestinationProbe::mounts() const
{
    if (!mountInfoText.isEmpty())
        return ParseMountInfo(mountInfoText);
    QFile info(mountInfoPath);
    if (info.open(QIODevice::ReadOnly))
        return ParseMountInfo(QString::fromUtf8(info.readAll()));
    QFile table(mountsPath);
    if (table.open(QIODevice::ReadOnly))
        return ParseMounts(QString::fromUtf8(table.readAll()));
    return {};
}

bool DestinationProbe::offered(const MountEntry &e)
{
    if (pseudoTypes().contains(e.fsType))
        return false;
    if (e.mountPoint == QLatin1String("/"))
        return true;
    if (e.fsType == QLatin1String("overlay"))
        return false;
    for (const char *system : {"/proc", "/sys", "/dev", "/boot", "/snap", "/var/lib", "/etc", "/usr"}) {
        if (below(e.mountPoint, QLatin1String(system)))
            return false;
    }
    if (below(e.mountPoint, QStringLiteral("/run")) && !below(e.mountPoint, QStringLiteral("/run/media")))
        return false;
    if (!e.root.isEmpty() && e.root != QLatin1String("/"))
        return false;
    if (isMemoryType(e.fsType) && e.readOnly)
        return false;
    return true;
}

QString DestinationProbe::blockDeviceDir(const MountEntry &e) const
{
    QString dir;
    if (!e.majorMinor.isEmpty() && !e.majorMinor.startsWith(QLatin1String("0:")))
        dir = QFileInfo(sysRoot + QStringLiteral("/dev/block/") + e.majorMinor).canonicalFilePath();
    if (dir.isEmpty() && e.source.startsWith(QLatin1String("/dev/")))
        dir = QFileInfo(sysRoot + QStringLiteral("/class/block/") + QFileInfo(e.source).fileName()).canonicalFilePath();
    return dir;
}

Destination DestinationProbe::classify(const MountEntry &e) const
{
    Destination d;
    d.path = e.mountPoint;
    d.mountPoint = e.mountPoint;
    d.fsType = e.fsType;
    d.device = e.source;
    d.readOnly = e.readOnly;
    if (space)
        d.capacity = space(e.mountPoint).capacity;

    const QString partition = blockDeviceDir(e);
    // A partition's removable flag and kind belong to its disk, the folder above it.
    QString disk = partition;
    if (!partition.isEmpty() && QFileInfo::exists(partition + QStringLiteral("/partition")))
        disk = QFileInfo(partition).path();
    const QString diskName = disk.isEmpty() ? QString() : QFileInfo(disk).fileName();
    if (d.capacity < 0 && !partition.isEmpty()) {
        bool ok = false;
        const qint64 sectors = readSmallFile(partition + QStringLiteral("/size")).toLongLong(&ok);
        if (ok)
            d.capacity = sectors * 512;
    }

    if (networkTypes().contains(e.fsType) || e.fsType.startsWith(QLatin1String("nfs")))
        d.kind = DriveKind::Network;
    else if (isMemoryType(e.fsType) || diskName.startsWith(QLatin1String("ram")) || diskName.startsWith(QLatin1String("zram")))
        d.kind = DriveKind::MemoryDisk;
    else if (isOpticalType(e.fsType) || diskName.startsWith(QLatin1String("sr")))
        d.kind = DriveKind::Optical;
    else if (!disk.isEmpty() && readSmallFile(disk + QStringLiteral("/removable")) == QLatin1String("1"))
        d.kind = d.capacity > 0 && d.capacity < 3000000 ? DriveKind::SmallRemovable : DriveKind::Removable;
    else
        d.kind = DriveKind::Fixed;
    return d;
}

std::vector<Destination> DestinationProbe::list() const
{
    // The last mount on a mount point hides the earlier ones.
    std::map<QString, MountEntry> byPoint;
    for (const MountEntry &e : mounts())
        byPoint[e.mountPoint] = e;
    std::vector<Destination> out;
    for (const auto &[point, entry] : byPoint) {
        if (offered(entry))
            out.push_back(classify(entry));
    }
    return out; // std::map keeps mount point order
}

Destination DestinationProbe::folder(const QString &folder) const
{
    Destination d;
    d.chosenFolder = true;
    const QFileInfo info(folder);
    QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    d.path = path;
    if (!info.isDir())
        return d;
    const MountEntry *best = nullptr;
    const std::vector<MountEntry> all = mounts();
    for (const MountEntry &e : all) {
        // Later mounts of the same or a longer mount point win.
        if (contains(e.mountPoint, path) && (!best || e.mountPoint.size() >= best->mountPoint.size()))
            best = &e;
    }
    if (best) {
        d = classify(*best);
    } else {
        d.kind = DriveKind::Fixed;
        d.mountPoint = QStringLiteral("/");
    }
    d.path = path;
    d.chosenFolder = true;
    if (space)
        d.capacity = space(path).capacity;
    return d;
}

Destination DestinationProbe::refresh(const Destination &destination) const
{
    if (destination.chosenFolder)
        return folder(destination.path);
    Destination gone = destination;
    gone.kind = DriveKind::Unknown;
    if (!QFileInfo(destination.path).isDir())
        return gone;
    const MountEntry *found = nullptr;
    const std::vector<MountEntry> all = mounts();
    for (const MountEntry &e : all) {
        if (e.mountPoint == destination.path)
            found = &e;
    }
    return found ? classify(*found) : gone;
}

} // namespace tav
