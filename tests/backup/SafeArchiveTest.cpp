// Archives and restored files are written whole or not at all, and a restore never writes over the archive
// it reads.
#include "BackupTestSupport.h"

#include "document/SafeFile.h"

#include <QDir>
#include <cerrno>

using namespace backuptest;

namespace {

const qint32 Date = (21 << 25) | (5 << 21) | (17 << 16);

class FaultWhile {
public:
    FaultWhile(tav::SaveStep step, int err)
    {
        tav::SetSaveFaultHook([step, err](tav::SaveStep s, const QString &) { return s == step ? err : 0; });
    }
    ~FaultWhile() { tav::SetSaveFaultHook({}); }
};

QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*tavsave*")}, QDir::Files | QDir::Hidden);
}

TEST_F(BackupTest, FailedArchiveWriteKeepsTheOlderArchiveAndIsReported)
{
    writeFile(QStringLiteral("src/Definitivo.IRS"), TextBytes(50000));
    writeFile(QStringLiteral("out/COPSEG1.001"), QByteArray("older archive"));
    tav::TBackupFile &backup = component();
    for (const tav::SaveStep step : {tav::SaveStep::Create, tav::SaveStep::Write, tav::SaveStep::Sync, tav::SaveStep::Rename}) {
        errors.clear();
        FaultWhile fault(step, step == tav::SaveStep::Write ? ENOSPC : EIO);
        EXPECT_FALSE(backup.Backup({QStringLiteral("src/*.IRS")}, path(QStringLiteral("out/COPSEG1.001")))) << int(step);
        EXPECT_EQ(errors, std::vector<int>{tav::beWriteArchive}) << int(step);
        EXPECT_EQ(readFile(QStringLiteral("out/COPSEG1.001")), QByteArray("older archive"));
        EXPECT_TRUE(leftovers(path(QStringLiteral("out"))).isEmpty());
    }
    errors.clear();
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/*.IRS")}, path(QStringLiteral("out/COPSEG1.001"))));
    EXPECT_TRUE(ParseArchive(path(QStringLiteral("out/COPSEG1.001"))).complete);
}

TEST_F(BackupTest, FailedRestoreOfAFileKeepsTheExistingOne)
{
    writeFile(QStringLiteral("src/Definitivo.IRS"), QByteArray("novo"));
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/*.IRS")}, path(QStringLiteral("c.001"))));
    writeFile(QStringLiteral("dest/Definitivo.IRS"), QByteArray("antigo"));
    for (const tav::SaveStep step : {tav::SaveStep::Sync, tav::SaveStep::Rename}) {
        errors.clear();
        FaultWhile fault(step, EIO);
        EXPECT_FALSE(backup.Restore(path(QStringLiteral("c.001")), path(QStringLiteral("dest"))));
        EXPECT_EQ(errors, std::vector<int>{tav::beReadFile});
        EXPECT_EQ(readFile(QStringLiteral("dest/Definitivo.IRS")), QByteArray("antigo"));
        EXPECT_EQ(QDir(path(QStringLiteral("dest"))).entryList(QDir::Files), QStringList{QStringLiteral("Definitivo.IRS")});
    }
}

// An archive holding entries named like its own volumes, restored into its own folder.
TEST_F(BackupTest, RestoreNeverWritesOverTheArchiveItReads)
{
    auto entry = [](ArchiveBuilder &b, const QByteArray &name, const QByteArray &content) {
        b.entry(name, Date).segment().rawBlock(content).end();
    };
    ArchiveBuilder b;
    b.header("t", 30, 4);
    entry(b, "copseg1.001", "overwrites volume 1");
    entry(b, "dados\\COPSEG1.001", "the same by a folder name");
    entry(b, "copseg1.002", "a later volume");
    entry(b, "definitivo.irs", "restored");
    b.end();
    writeArchive(QStringLiteral("COPSEG1.001"), b.bytes());
    tav::TBackupFile &backup = component();
    EXPECT_FALSE(backup.Restore(path(QStringLiteral("COPSEG1.001")), path(QString())));
    EXPECT_EQ(readFile(QStringLiteral("COPSEG1.001")), b.bytes());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("COPSEG1.002"))));
    EXPECT_EQ(readFile(QStringLiteral("definitivo.irs")), QByteArray("restored"));
    EXPECT_EQ(errors, std::vector<int>{tav::beUnsafeName});
    EXPECT_TRUE(leftovers(path(QString())).isEmpty());
}

} // namespace

namespace {

// Files are expanded and written on helper threads while the archive is read on: a damaged block stops the
// restore where it lies, whatever the helpers did with the files after it, and a large file written in
// parts along the way comes out whole among the small ones.
TEST_F(BackupTest, RestoreStopsAtADamagedBlockWithEveryFileBeforeItInPlace)
{
    constexpr int Files = 200;
    constexpr int Damaged = 120;
    const QByteArray large = TextBytes(6 * 1024 * 1024); // beyond what a file holds in memory before writing
    auto content = [&](int i) { return i == 3 ? large : TextBytes(300 + 7 * i); };
    ArchiveBuilder b;
    b.header("t", 0, Files);
    for (int i = 0; i < Files; ++i) {
        b.entry("f" + QByteArray::number(i).rightJustified(3, '0') + ".irs", Date).segment();
        const QByteArray data = content(i);
        for (qsizetype at = 0; at < data.size(); at += 16384) {
            if (i == Damaged)
                b.int32(40).raw(QByteArray(40, 'x')); // no zlib stream
            else
                b.zlibBlock(data.mid(at, 16384));
        }
        b.end();
    }
    b.end();
    writeArchive(QStringLiteral("c.001"), b.bytes());
    tav::TBackupFile &backup = component();
    EXPECT_FALSE(backup.Restore(path(QStringLiteral("c.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(errors, std::vector<int>{tav::beCompression});
    EXPECT_EQ(backup.FileCount(), Damaged);
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("dest/f%1.irs").arg(i, 3, 10, QLatin1Char('0'));
        if (i < Damaged)
            ASSERT_EQ(readFile(name), content(i)) << i;
        else
            ASSERT_FALSE(QFileInfo::exists(path(name))) << i;
    }
    EXPECT_TRUE(QDir(path(QStringLiteral("dest"))).entryList({QStringLiteral("*tavrest*")}, QDir::Files | QDir::Hidden).isEmpty());

    // The same files whole: every one restored, the large one too.
    errors.clear();
    ArchiveBuilder whole;
    whole.header("t", 0, 2);
    for (int i : {2, 3, 4}) {
        whole.entry("g" + QByteArray::number(i) + ".irs", Date).segment();
        const QByteArray data = content(i);
        for (qsizetype at = 0; at < data.size(); at += 16384)
            whole.zlibBlock(data.mid(at, 16384));
        whole.end();
    }
    whole.end();
    writeArchive(QStringLiteral("w.001"), whole.bytes());
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("w.001")), path(QStringLiteral("dest2"))));
    EXPECT_TRUE(errors.empty());
    for (int i : {2, 3, 4})
        EXPECT_EQ(readFile(QStringLiteral("dest2/g%1.irs").arg(i)), content(i)) << i;
    EXPECT_EQ(backup.BytesDone(), content(2).size() + content(3).size() + content(4).size());
}

} // namespace
