// The mounted file systems offered as backup destinations, and their kinds, from a mount table text and a
// fake /sys tree.
#include "backup/Destinations.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

const char *kMountInfo = R"(21 27 0:20 / /proc rw,relatime - proc proc rw
22 27 0:21 / /sys rw,relatime - sysfs sysfs rw
23 27 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,size=123k
25 23 0:23 / /dev/shm rw,relatime - tmpfs tmpfs rw
26 23 0:24 / /dev/pts rw,relatime - devpts devpts rw,mode=600
27 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw
31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755
41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw
50 27 0:40 / /tmp rw,nosuid shared:5 - tmpfs tmpfs rw
51 27 8:2 / /home rw,relatime shared:6 master:2 - ext4 /dev/sda2 rw
52 27 8:3 / /boot/efi rw,relatime - vfat /dev/sda3 rw
53 27 0:41 / /run/user/1000 rw,relatime - tmpfs tmpfs rw
54 27 8:17 / /media/ana/PEN rw,nosuid,nodev - vfat /dev/sdb1 rw
55 27 2:0 / /media/disquete rw - vfat /dev/fd0 rw
56 27 11:0 / /media/cdrom ro,relatime - iso9660 /dev/sr0 ro
57 27 0:45 / /mnt/partilha rw - cifs //servidor/dados rw
58 27 0:46 / /mnt/nfs rw - nfs4 servidor:/export rw
59 27 7:0 / /snap/core/123 ro - squashfs /dev/loop0 ro
60 27 0:47 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw
61 27 8:2 /ana/partilhado /srv/bind rw - ext4 /dev/sda2 rw
62 27 8:4 / /mnt/arquivo ro,relatime - ext4 /dev/sda4 ro
63 27 1:0 / /mnt/ram rw - ext2 /dev/ram0 rw
64 27 8:33 / /run/media/ana/USB rw - exfat /dev/sdc1 rw
65 27 0:50 / /mnt/isolado ro - tmpfs none ro
66 27 0:51 / /mnt/troca rw - tmpfs tmpfs rw
67 66 8:18 / /mnt/troca rw - vfat /dev/sdb2 rw
68 27 8:49 / /media/ana/MEU\040DISCO rw - ext4 /dev/sdd1 rw
69 27 0:52 / /mnt/remoto rw - fuse.sshfs ana@servidor: rw
70 27 0:53 / /etc/hosts rw - ext4 /dev/sda1 rw
garbage line without the separator
)";

// A /sys with the disks above: sda fixed, sdb and sdc removable (partitioned), fd0 and sr0 removable
// without partitions, ram0 a RAM disk, sdd fixed.
class FakeSys {
public:
    FakeSys()
    {
        disk("pci0/block/sda", "0", {{"sda1", "8:1"}, {"sda2", "8:2"}, {"sda3", "8:3"}, {"sda4", "8:4"}});
        disk("usb1/block/sdb", "1", {{"sdb1", "8:17"}, {"sdb2", "8:18"}});
        disk("usb2/block/sdc", "1", {{"sdc1", "8:33"}});
        disk("ata2/block/sdd", "0", {{"sdd1", "8:49"}});
        whole("platform/block/fd0", "1", "2:0");
        whole("ata1/block/sr0", "1", "11:0");
        whole("virtual/block/ram0", "0", "1:0");
        write("devices/usb1/block/sdb/sdb2/size", "2880"); // 1474560 bytes
        // The older mount table names devices: /sys/class/block/<name>.
        QDir().mkpath(root() + "/class/block");
        QFile::link("../../devices/usb1/block/sdb/sdb1", root() + "/class/block/sdb1");
    }
    QString root() const { return dir.path() + "/sys"; }

private:
    void write(const QString &relative, const QByteArray &text)
    {
        const QString path = root() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text + "\n");
    }
    void link(const QString &deviceDir, const QString &majorMinor)
    {
        QDir().mkpath(root() + "/dev/block");
        ASSERT_TRUE(QFile::link("../../devices/" + deviceDir, root() + "/dev/block/" + majorMinor));
    }
    void disk(const QString &dir, const QByteArray &removable, const QList<QPair<QString, QString>> &partitions)
    {
        write("devices/" + dir + "/removable", removable);
        for (const auto &[name, majorMinor] : partitions) {
            write("devices/" + dir + "/" + name + "/partition", "1");
            link(dir + "/" + name, majorMinor);
        }
    }
    void whole(const QString &dir, const QByteArray &removable, const QString &majorMinor)
    {
        write("devices/" + dir + "/removable", removable);
        link(dir, majorMinor);
    }
    QTemporaryDir dir;
};

SpaceProbe fakeSpace(const QMap<QString, qint64> &capacities)
{
    return [capacities](const QString &path) {
        VolumeSpace s;
        if (capacities.contains(path)) {
            s.capacity = capacities.value(path);
            s.available = s.capacity / 2;
        }
        return s;
    };
}

DestinationProbe fixtureProbe(const FakeSys &sys)
{
    DestinationProbe probe;
    probe.mountInfoText = QString::fromUtf8(kMountInfo);
    probe.sysRoot = sys.root();
    probe.space = fakeSpace({{"/", 50'000'000'000}, {"/media/disquete", 1'457'664}, {"/media/ana/PEN", 8'000'000'000},
                             {"/run/media/ana/USB", 3'000'000}, {"/media/cdrom", 650'000'000}});
    return probe;
}

} // namespace

TEST(Destinations, MountTableGivesTheOfferedDestinationsAndTheirKinds)
{
    FakeSys sys;
    const std::vector<Destination> list = fixtureProbe(sys).list();

    struct Expected {
        const char *path;
        DriveKind kind;
        bool readOnly;
    };
    // In mount point order; everything else of the table is a pseudo or system mount.
    const Expected expected[] = {
        {"/", DriveKind::Fixed, false},
        {"/home", DriveKind::Fixed, false},
        {"/media/ana/MEU DISCO", DriveKind::Fixed, false},          // "\040" decoded
        {"/media/ana/PEN", DriveKind::Removable, false},
        {"/media/cdrom", DriveKind::Optical, true},
        {"/media/disquete", DriveKind::SmallRemovable, false},      // 1457664 bytes
        {"/mnt/arquivo", DriveKind::Fixed, true},
        {"/mnt/nfs", DriveKind::Network, false},
        {"/mnt/partilha", DriveKind::Network, false},
        {"/mnt/ram", DriveKind::MemoryDisk, false},                 // a RAM block device
        {"/mnt/remoto", DriveKind::Network, false},
        {"/mnt/troca", DriveKind::SmallRemovable, false},           // mounted over a tmpfs; size from /sys
        {"/run/media/ana/USB", DriveKind::Removable, false},        // exactly 3000000 bytes is not a diskette
        {"/tmp", DriveKind::MemoryDisk, false},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(list[i].path, QString::fromUtf8(expected[i].path));
        EXPECT_EQ(int(list[i].kind), int(expected[i].kind));
        EXPECT_EQ(list[i].readOnly, expected[i].readOnly);
        EXPECT_FALSE(list[i].chosenFolder);
    }
}

TEST(Destinations, SkippedMountsFollowTheDocumentedRule)
{
    struct Case {
        const char *line;
        bool offered;
    };
    const Case cases[] = {
        {"1 0 8:1 / / rw - overlay overlay rw", true},                        // a container's root
        {"1 0 0:5 / /mnt/x rw - overlay overlay rw", false},                  // a container layer
        {"1 0 0:5 / /proc/sys/fs/binfmt_misc rw - binfmt_misc x rw", false},
        {"1 0 0:5 / /mnt/x rw - autofs systemd-1 rw", false},
        {"1 0 0:5 / /mnt/x rw - fuse.gvfsd-fuse gvfsd-fuse rw", false},
        {"1 0 8:1 / /usr/local rw - ext4 /dev/sda5 rw", false},
        {"1 0 8:1 / /run/media/ana/X rw - vfat /dev/sdb1 rw", true},
        {"1 0 8:1 / /runner rw - ext4 /dev/sda6 rw", true},                   // not below /run
        {"1 0 8:1 /sub /mnt/bind rw - ext4 /dev/sda1 rw", false},             // bind of a sub-folder
        {"1 0 0:5 / /mnt/shm rw - tmpfs tmpfs ro", false},                    // read-only memory disk
        {"1 0 0:5 / /mnt/shm rw - tmpfs tmpfs rw", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<MountEntry> entries = ParseMountInfo(QString::fromUtf8(c.line));
        ASSERT_EQ(entries.size(), size_t(1));
        EXPECT_EQ(DestinationProbe::offered(entries[0]), c.offered);
    }
}

TEST(Destinations, OlderMountTableFindsDevicesByName)
{
    FakeSys sys;
    const std::vector<MountEntry> entries = ParseMounts(
        "/dev/sdb1 /media/ana/PEN vfat rw,nosuid 0 0\nservidor:/x /mnt/n nfs ro 0 0\nbroken\n");
    ASSERT_EQ(entries.size(), size_t(2));
    DestinationProbe probe;
    probe.sysRoot = sys.root();
    probe.space = fakeSpace({});
    EXPECT_EQ(int(probe.classify(entries[0]).kind), int(DriveKind::Removable));
    const Destination share = probe.classify(entries[1]);
    EXPECT_EQ(int(share.kind), int(DriveKind::Network));
    EXPECT_TRUE(share.readOnly);
}

TEST(Destinations, ChosenFolderTakesTheKindOfTheMountHoldingIt)
{
    FakeSys sys;
    QTemporaryDir dir;
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    QDir().mkpath(base + "/pen/copias");
    DestinationProbe probe = fixtureProbe(sys);
    probe.mountInfoText += QString("80 27 8:2 / %1 rw - ext4 /dev/sda2 rw\n"
                                   "81 80 8:17 / %1/pen rw - vfat /dev/sdb1 rw\n").arg(base);

    const Destination onPen = probe.folder(base + "/pen/copias/");
    EXPECT_EQ(onPen.path, base + "/pen/copias");
    EXPECT_EQ(onPen.mountPoint, base + "/pen");
    EXPECT_EQ(int(onPen.kind), int(DriveKind::Removable));
    EXPECT_TRUE(onPen.chosenFolder);

    const Destination onRoot = probe.folder(base);
    EXPECT_EQ(int(onRoot.kind), int(DriveKind::Fixed));
    EXPECT_EQ(onRoot.mountPoint, base);

    EXPECT_EQ(int(probe.folder(base + "/gone").kind), int(DriveKind::Unknown));
    // A listed mount point that no longer exists on this machine cannot be used.
    Destination pen;
    pen.path = "/media/ana/PEN";
    pen.kind = DriveKind::Removable;
    EXPECT_EQ(int(probe.refresh(pen).kind), int(DriveKind::Unknown));
}

TEST(Destinations, DisplayTextNamesPathKindAndSize)
{
    Destination d;
    d.path = "/media/disquete";
    d.kind = DriveKind::SmallRemovable;
    d.capacity = 1'457'664;
    EXPECT_EQ(d.displayText(), QString::fromUtf8("/media/disquete  (disquete, 1,4 MB)"));
    d.path = "/mnt/arquivo";
    d.kind = DriveKind::Fixed;
    d.capacity = -1;
    d.readOnly = true;
    d.chosenFolder = true;
    EXPECT_EQ(d.displayText(), QString::fromUtf8("/mnt/arquivo  (pasta, disco fixo, só leitura)"));
}
