// The volumes of one backup form a set: a backup replaces the previous set only when the whole new one is
// written, a restore refuses a volume of another set, and a restored file replaces an existing one only when
// it is whole.
#include "BackupTestSupport.h"

#include "backup/ArchiveNames.h"
#include "backup/StagedFile.h"
#include "document/SafeFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace {

const qint32 Date = (21 << 25) | (5 << 21) | (17 << 16);

// Every file of a folder with its bytes.
std::map<QString, QByteArray> Contents(const QString &dir)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(dir + QLatin1Char('/') + name);
        files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return files;
}

class FaultHook {
public:
    explicit FaultHook(tav::SaveFaultHook hook) { tav::SetSaveFaultHook(std::move(hook)); }
    ~FaultHook() { tav::SetSaveFaultHook({}); }
};

class ArchiveSetTest : public BackupTest {
protected:
    // Three volumes of about 20,000 bytes: a.dat runs from volume 1 into volume 2, b.dat from 2 into 3.
    void backUp(const QString &archive, quint32 seed)
    {
        writeFile(QStringLiteral("src/a.dat"), RandomBytes(30000, seed));
        writeFile(QStringLiteral("src/b.dat"), RandomBytes(10000, seed + 1));
        QDir().mkpath(QFileInfo(path(archive)).path());
        tav::TBackupFile &backup = component();
        backup.MaxSize = 20000;
        ASSERT_TRUE(backup.Backup({QStringLiteral("src/*.dat")}, path(archive)));
        ASSERT_TRUE(QFileInfo::exists(path(tav::VolumeName(archive, 3))));
        ASSERT_FALSE(QFileInfo::exists(path(tav::VolumeName(archive, 4))));
    }
};

TEST_F(ArchiveSetTest, AFailedBackupLeavesThePreviousSetAsItWas)
{
    backUp(QStringLiteral("set/COPSEG1.001"), 1);
    const std::map<QString, QByteArray> previous = Contents(path(QStringLiteral("set")));
    writeFile(QStringLiteral("src/a.dat"), RandomBytes(30000, 7));
    writeFile(QStringLiteral("src/b.dat"), RandomBytes(10000, 8));

    struct Case {
        const char *label;
        tav::SaveStep step;
        const char *volume;   // the volume whose step fails, or empty for none
        int error;            // expected error code (0: cancelled)
        bool refuseDisk;      // the user refuses the next disk
    };
    const Case cases[] = {
        {"volume 2 cannot be created", tav::SaveStep::Create, "COPSEG1.002", tav::beWriteArchive, false},
        {"volume 3 cannot be written", tav::SaveStep::Write, "COPSEG1.003", tav::beWriteArchive, false},
        {"volume 1 cannot be synced", tav::SaveStep::Sync, "COPSEG1.001", tav::beWriteArchive, false},
        {"the next disk is refused", tav::SaveStep::Create, "", 0, true},
    };
    tav::TBackupFile &backup = component();
    for (const Case &c : cases) {
        errors.clear();
        const QString volume = QString::fromLatin1(c.volume);
        FaultHook hook([&](tav::SaveStep step, const QString &target) {
            return !volume.isEmpty() && step == c.step && target.endsWith(QLatin1Char('/') + volume) ? EIO : 0;
        });
        backup.OnNeedDisk = [&](quint16 disk, bool &proceed) { proceed = !(c.refuseDisk && disk == 3); };
        EXPECT_FALSE(backup.Backup({QStringLiteral("src/*.dat")}, path(QStringLiteral("set/COPSEG1.001")))) << c.label;
        EXPECT_EQ(errors, c.error ? std::vector<int>{c.error} : std::vector<int>{}) << c.label;
        if (c.error) { // the error names the volume that failed
            EXPECT_EQ(backup.ErrorDetail(), path(QStringLiteral("set/") + volume)) << c.label;
        }
        EXPECT_TRUE(Contents(path(QStringLiteral("set"))) == previous) << c.label; // no volume changed, no leftovers
    }
}

TEST_F(ArchiveSetTest, ABackupStoppedByTheVolumeLimitLeavesThePreviousArchive)
{
    writeFile(QStringLiteral("many.001"), QByteArray("previous archive"));
    writeFile(QStringLiteral("zeros.dat"), QByteArray(16384 * 999, '\0'));
    tav::TBackupFile &backup = component();
    backup.MaxSize = 16489; // one block a volume
    EXPECT_FALSE(backup.Backup({QStringLiteral("zeros.dat")}, path(QStringLiteral("many.001"))));
    EXPECT_EQ(errors, std::vector<int>{tav::beTooManyVolumes});
    EXPECT_EQ(readFile(QStringLiteral("many.001")), QByteArray("previous archive"));
    EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral("many*")}, QDir::Files), QStringList{QStringLiteral("many.001")});
}

TEST_F(ArchiveSetTest, AShorterSetRemovesTheFurtherVolumesOfThePreviousOne)
{
    backUp(QStringLiteral("COPSEG1.001"), 1);
    writeFile(QStringLiteral("src/a.dat"), QByteArray("small"));
    QFile::remove(path(QStringLiteral("src/b.dat")));
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/*.dat")}, path(QStringLiteral("COPSEG1.001"))));
    EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral("COPSEG1*")}, QDir::Files), QStringList{QStringLiteral("COPSEG1.001")});
}

// A mixed set restores nothing of the file that crosses into the foreign volume, and the error names it.
TEST_F(ArchiveSetTest, ARestoreRefusesAVolumeOfAnotherSet)
{
    backUp(QStringLiteral("one/COPSEG1.001"), 1);
    backUp(QStringLiteral("two/COPSEG1.001"), 5);
    const QString one = path(QStringLiteral("one/COPSEG1"));
    const QString two = path(QStringLiteral("two/COPSEG1"));
    struct Case {
        const char *label;
        std::function<void()> mix;
        QString refused; // the volume named by the error
    };
    auto copy = [](const QString &from, const QString &to) {
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to));
    };
    const std::vector<Case> cases{
        {"volume 2 of another backup", [&] { copy(two + ".002", one + ".002"); }, one + ".002"},
        {"volume 1 of another backup", [&] { copy(two + ".001", one + ".001"); }, one + ".002"},
        {"volume 3 in the place of volume 2", [&] { copy(two + ".003", two + ".002"); }, two + ".002"},
        {"volume 2 in the place of volume 1", [&] { copy(two + ".002", two + ".001"); }, two + ".001"},
    };
    tav::TBackupFile &backup = component();
    for (const Case &c : cases) {
        backUp(QStringLiteral("one/COPSEG1.001"), 1);
        backUp(QStringLiteral("two/COPSEG1.001"), 5);
        c.mix();
        writeFile(QStringLiteral("dest/a.dat"), "kept");
        errors.clear();
        EXPECT_FALSE(backup.Restore(QFileInfo(c.refused).path() + QStringLiteral("/COPSEG1.001"), path(QStringLiteral("dest")))) << c.label;
        EXPECT_EQ(errors, std::vector<int>{tav::beForeignVolume}) << c.label;
        EXPECT_EQ(backup.ErrorDetail(), c.refused) << c.label;
        EXPECT_EQ(readFile(QStringLiteral("dest/a.dat")), QByteArray("kept")) << c.label;
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("dest/b.dat")))) << c.label;
    }
    EXPECT_EQ(tav::BackupErrorText(tav::beForeignVolume), QStringLiteral("O volume pertence a outra cópia de segurança"));
    // Without OnError the error box names the volume too (the last case is still in place).
    tav::TBackupFile plain;
    EXPECT_FALSE(plain.Restore(two + QStringLiteral(".001"), path(QStringLiteral("dest"))));
    ASSERT_FALSE(messages_.texts().isEmpty());
    EXPECT_EQ(messages_.texts().last(), QStringLiteral("O volume pertence a outra cópia de segurança\n") + two + QStringLiteral(".001"));
}

// Archives written before volumes carried a mark still restore across volumes.
TEST_F(ArchiveSetTest, AnUnmarkedArchiveOfTwoVolumesStillRestores)
{
    writeArchive(QStringLiteral("old.001"), ArchiveBuilder()
                                                .header("t", 6, 1)
                                                .entry("a.irs", Date)
                                                .segment()
                                                .rawBlock("abc")
                                                .end()
                                                .volumeChange(2)
                                                .bytes());
    writeArchive(QStringLiteral("old.002"), ArchiveBuilder().segment().rawBlock("def").end().end().bytes());
    tav::TBackupFile &backup = component();
    EXPECT_TRUE(backup.Restore(path(QStringLiteral("old.001")), path(QStringLiteral("dest"))));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(readFile(QStringLiteral("dest/a.irs")), QByteArray("abcdef"));
}

TEST_F(ArchiveSetTest, AStoppedRestoreNeverReplacesAFileWithPartOfIt)
{
    const QByteArray whole = RandomBytes(3'000'000, 3);
    writeFile(QStringLiteral("src/big.dat"), whole);
    writeFile(QStringLiteral("src/small.dat"), QByteArray("restored whole"));
    tav::TBackupFile &backup = component();
    backup.MaxSize = 2'500'000;
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/small.dat"), QStringLiteral("src/big.dat")}, path(QStringLiteral("full.001"))));
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("full.002"))));
    const QByteArray volume1 = readFile(QStringLiteral("full.001"));
    const QByteArray volume2 = readFile(QStringLiteral("full.002"));
    backup.MaxSize = 0;
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/small.dat"), QStringLiteral("src/big.dat")}, path(QStringLiteral("one.001"))));
    const QByteArray single = readFile(QStringLiteral("one.001"));

    struct Case {
        const char *label;
        QString archive;
        std::function<void()> prepare;
        bool refuseDisk = false;
        bool cancelAfterABlock = false;
    };
    const std::vector<Case> cases{
        {"archive cut at 2,000,000 bytes", QStringLiteral("cut.001"),
         [&] { writeArchive(QStringLiteral("cut.001"), single.left(2'000'000)); }},
        {"next volume missing", QStringLiteral("full.001"), [&] { QFile::remove(path(QStringLiteral("full.002"))); }, true},
        {"next volume cut short", QStringLiteral("full.001"),
         [&] { writeArchive(QStringLiteral("full.002"), volume2.left(100'000)); }},
        {"cancelled", QStringLiteral("one.001"), [] {}, false, true},
    };
    for (const Case &c : cases) {
        writeArchive(QStringLiteral("full.001"), volume1);
        writeArchive(QStringLiteral("full.002"), volume2);
        c.prepare();
        writeFile(QStringLiteral("dest/big.dat"), QByteArray(3'000'000, 'o'));
        writeFile(QStringLiteral("dest/small.dat"), QByteArray("old"));
        errors.clear();
        backup.OnNeedDisk = [&](quint16, bool &proceed) { proceed = !c.refuseDisk; };
        int blocks = 0;
        backup.OnProgress = [&](const QString &name, int, bool &proceed) {
            if (c.cancelAfterABlock && name.endsWith(QLatin1String("big.dat")) && ++blocks == 3)
                proceed = false;
        };
        EXPECT_FALSE(backup.Restore(path(c.archive), path(QStringLiteral("dest")))) << c.label;
        EXPECT_EQ(readFile(QStringLiteral("dest/big.dat")), QByteArray(3'000'000, 'o')) << c.label;
        EXPECT_EQ(readFile(QStringLiteral("dest/small.dat")), QByteArray("restored whole")) << c.label;
        EXPECT_EQ(QDir(path(QStringLiteral("dest"))).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("big.dat"), QStringLiteral("small.dat")}))
            << c.label;
    }
    backup.OnProgress = nullptr;
    backup.OnNeedDisk = nullptr;
}

// A backup writes through a link to its regular file and never replaces a link, a FIFO or a device.
TEST_F(ArchiveSetTest, ABackupOntoALinkOrASpecialFile)
{
    writeFile(QStringLiteral("src/a.irs"), TextBytes(5000));
    QDir().mkpath(path(QStringLiteral("out")));
    writeFile(QStringLiteral("real/archive.001"), QByteArray("older"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("out/fifo.001"))).constData(), 0600), 0);
    struct Case {
        const char *label;
        QString archive;
        QString linkTo;       // the archive is a symbolic link to this path (empty: no link)
        QString writtenFile;  // where the archive lands (empty: refused)
    };
    const std::vector<Case> cases{
        {"link to a regular file", QStringLiteral("out/link.001"), path(QStringLiteral("real/archive.001")),
         path(QStringLiteral("real/archive.001"))},
        {"relative link to a file not yet there", QStringLiteral("out/new.001"), QStringLiteral("../real/new.001"),
         path(QStringLiteral("real/new.001"))},
        {"link to a device", QStringLiteral("out/null.001"), QStringLiteral("/dev/null"), QString()},
        {"FIFO", QStringLiteral("out/fifo.001"), QString(), QString()},
        {"link to a FIFO", QStringLiteral("out/tofifo.001"), path(QStringLiteral("out/fifo.001")), QString()},
    };
    tav::TBackupFile &backup = component();
    for (const Case &c : cases) {
        if (!c.linkTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkTo, path(c.archive))) << c.label;
        }
        errors.clear();
        const bool written = backup.Backup({QStringLiteral("src/*.irs")}, path(c.archive));
        EXPECT_EQ(written, !c.writtenFile.isEmpty()) << c.label;
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(path(c.archive)).constData(), &st), 0) << c.label;
        EXPECT_EQ(S_ISLNK(st.st_mode), !c.linkTo.isEmpty()) << c.label; // the link stays a link
        if (c.linkTo.isEmpty()) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.label;
        }
        if (written) {
            EXPECT_TRUE(ParseArchive(c.writtenFile).complete) << c.label;
        } else {
            EXPECT_EQ(errors, std::vector<int>{tav::beWriteArchive}) << c.label;
            EXPECT_EQ(backup.ErrorDetail(), path(c.archive)) << c.label;
        }
    }
    EXPECT_TRUE(QDir(path(QStringLiteral("out"))).entryList({QStringLiteral("*tav*")}, QDir::Files | QDir::System).isEmpty());
}

// Killed runs leave temporaries; the next backup or restore removes those of its own kind in the folders it
// writes, by their exact pattern, and never one a live run holds.
TEST_F(ArchiveSetTest, BackupsAndRestoresSweepTheLeftoversOfTheirOwnKind)
{
    writeFile(QStringLiteral("src/Definitivo.IRS"), TextBytes(3000));
    const QStringList kept{QStringLiteral("COPSEG1.001.tavback-ab12"), QStringLiteral("COPSEG1.001.tavback-abc1234"),
                           QStringLiteral("Definitivo.IRS.tavrest-abc123"), QStringLiteral("notes.txt")};
    for (const QString &name : kept + QStringList{QStringLiteral("COPSEG1.001.tavback-abc123"), QStringLiteral("COPSEG1.002.tavback-Z9z9Z9")})
        writeFile(QStringLiteral("out/") + name, "x");
    // A temporary of a run still going, locked by it.
    tav::StagedFile live(path(QStringLiteral("out/COPSEG1.003")), QLatin1String("tavback"));
    ASSERT_TRUE(live.open());

    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/*.IRS")}, path(QStringLiteral("out/COPSEG1.001"))));
    QStringList expected = kept + QStringList{QStringLiteral("COPSEG1.001"), QFileInfo(live.tempPath()).fileName()};
    expected.sort();
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name), expected);

    const QStringList restoreKept{QStringLiteral("Definitivo.IRS.tavsave-abc123"), QStringLiteral("COPSEG1.001.tavback-abc123"),
                                  QStringLiteral("x.tavrest-abc12")};
    for (const QString &name : restoreKept + QStringList{QStringLiteral("Definitivo.IRS.tavrest-abc123"), QStringLiteral("other.DAT.tavrest-Qq1Qq1")})
        writeFile(QStringLiteral("dest/src/") + name, "x");
    backup.RestoreFullPath = true;
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("out/COPSEG1.001")), path(QStringLiteral("dest"))));
    expected = restoreKept + QStringList{QStringLiteral("Definitivo.IRS")};
    expected.sort();
    EXPECT_EQ(QDir(path(QStringLiteral("dest/src"))).entryList(QDir::Files, QDir::Name), expected);
}

// Restored files are put in place in batches: a failure in one leaves each file old or new, and whole.
TEST_F(ArchiveSetTest, AFailedBatchLeavesEveryFileOldOrNewAndWhole)
{
    constexpr int Files = 300; // more than one batch
    for (int i = 0; i < Files; ++i)
        writeFile(QStringLiteral("src/f%1.irs").arg(i, 3, 10, QLatin1Char('0')), TextBytes(100 + i));
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/*.irs")}, path(QStringLiteral("c.001"))));
    auto restoredName = [](int i) { return QStringLiteral("dest/f%1.irs").arg(i, 3, 10, QLatin1Char('0')); };

    ASSERT_TRUE(backup.Restore(path(QStringLiteral("c.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(backup.FileCount(), Files);
    for (int i = 0; i < Files; ++i)
        ASSERT_EQ(readFile(restoredName(i)), TextBytes(100 + i)) << i;

    struct Case {
        const char *label;
        tav::SaveStep step;
        int failing;      // the file whose step fails
        int firstOld;     // files from here on stay old
    };
    const Case cases[] = {
        {"sync of the second batch", tav::SaveStep::Sync, 260, 256},
        {"rename in the second batch", tav::SaveStep::Rename, 270, 270},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < Files; ++i)
            writeFile(restoredName(i), "old");
        errors.clear();
        const QString failing = path(restoredName(c.failing));
        FaultHook hook([&](tav::SaveStep step, const QString &target) { return step == c.step && target == failing ? EIO : 0; });
        EXPECT_FALSE(backup.Restore(path(QStringLiteral("c.001")), path(QStringLiteral("dest")))) << c.label;
        EXPECT_EQ(errors, std::vector<int>{tav::beReadFile}) << c.label;
        EXPECT_EQ(backup.ErrorDetail(), failing) << c.label;
        for (int i = 0; i < Files; ++i)
            ASSERT_EQ(readFile(restoredName(i)), i < c.firstOld ? TextBytes(100 + i) : QByteArray("old")) << c.label << i;
        EXPECT_EQ(QDir(path(QStringLiteral("dest"))).entryList(QDir::Files | QDir::Hidden).size(), Files) << c.label;
    }
}

} // namespace
