// The archive's bytes: what a backup writes, and what a restore accepts, laid out by hand.
#include "BackupTestSupport.h"

#include "backup/ArchiveNames.h"
#include "backup/DosDateTime.h"

#include <QFileInfo>
#include <QtEndian>

using namespace backuptest;

namespace {

TEST_F(BackupTest, BackupWritesExactlyTheArchiveLayout)
{
    const QByteArray text = TextBytes(3000);
    const QDateTime otherDate(QDate(1999, 12, 31), QTime(23, 59, 58), Qt::LocalTime);
    writeFile(QStringLiteral("Pasta/a.txt"), text);
    writeFile(QStringLiteral("Pasta/B.IRS"), QByteArray(), otherDate);
    tav::TBackupFile &backup = component();
    backup.BackupTitle = QStringLiteral("Segurança");
    backup.CompressionLevel = tav::clMax;
    ASSERT_TRUE(backup.Backup({QStringLiteral("pasta\\*.*")}, path(QStringLiteral("arq.001"))));

    const qint32 date = (21 << 25) | (5 << 21) | (17 << 16) | (13 << 11) | (45 << 5) | 11; // 2001-05-17 13:45:22
    const qint32 otherPacked = (19 << 25) | (12 << 21) | (31 << 16) | (23 << 11) | (59 << 5) | 29;
    const QByteArray written = readFile(QStringLiteral("arq.001"));
    const QByteArray head = ArchiveBuilder()
                                .header("Seguran\xE7" "a", 3000, 2)
                                .entry("Pasta\\a.txt", date) // the names as on disk
                                .segment()
                                .bytes();
    // The compressed bytes are the compressor's own: any zlib inflate gives the text back from them.
    ASSERT_GT(written.size(), head.size() + 4);
    const qint32 n = qFromLittleEndian<qint32>(written.constData() + head.size());
    ASSERT_GT(n, 0);
    const QByteArray block = written.mid(head.size() + 4, n);
    EXPECT_EQ(Inflate(block), text);
    const QByteArray expected = ArchiveBuilder()
                                    .raw(head)
                                    .int32(n)
                                    .raw(block)
                                    .end()
                                    .entry("Pasta\\B.IRS", otherPacked)
                                    .segment() // an empty file: a segment without blocks
                                    .end()
                                    .end()
                                    .bytes();
    EXPECT_EQ(BeforeMark(readFile(QStringLiteral("arq.001")), 1).toHex(), expected.toHex());
}

TEST_F(BackupTest, AVolumeEndsWithTheVolumeChangeRecordAndTheNextStartsWithTheSegment)
{
    const QByteArray data = RandomBytes(16384 * 3, 9);
    writeFile(QStringLiteral("r.dat"), data);
    tav::TBackupFile &backup = component();
    backup.MaxSize = 16484 + 16388 + 100; // room for two raw blocks on volume 1
    ASSERT_TRUE(backup.Backup({QStringLiteral("r.dat")}, path(QStringLiteral("v.001"))));
    ASSERT_EQ(backup.CurrentVolume(), 2);

    const QByteArray head = ArchiveBuilder().header("", data.size(), 1).entry("r.dat", tav::ToDosDateTime(DefaultDate())).bytes();
    const QByteArray volume1 = ArchiveBuilder()
                                   .raw(head)
                                   .segment()
                                   .rawBlock(data.left(16384))
                                   .rawBlock(data.mid(16384, 16384))
                                   .end()
                                   .volumeChange(2)
                                   .bytes();
    const QByteArray volume2 = ArchiveBuilder().segment().rawBlock(data.mid(32768)).end().end().bytes();
    QByteArray set1;
    QByteArray set2;
    EXPECT_EQ(BeforeMark(readFile(QStringLiteral("v.001")), 1, &set1).toHex(), volume1.toHex());
    EXPECT_EQ(BeforeMark(readFile(QStringLiteral("v.002")), 2, &set2).toHex(), volume2.toHex());
    EXPECT_EQ(set1, set2); // both volumes carry the mark of one set
}

TEST_F(BackupTest, AVolumeFullRightAfterTheEntryHeaderLeavesAnEmptyFirstSegment)
{
    writeFile(QStringLiteral("a.irs"), QByteArray("conteudo"));
    tav::TBackupFile &backup = component();
    backup.MaxSize = 16489;
    ASSERT_TRUE(backup.Backup({QStringLiteral("a.irs")}, path(QStringLiteral("e.001"))));
    const QByteArray volume1 = ArchiveBuilder()
                                   .header("", 8, 1)
                                   .entry("a.irs", tav::ToDosDateTime(DefaultDate()))
                                   .segment()
                                   .end()
                                   .volumeChange(2)
                                   .bytes();
    EXPECT_EQ(BeforeMark(readFile(QStringLiteral("e.001")), 1).toHex(), volume1.toHex());
    const ParsedArchive a = ParseArchive(path(QStringLiteral("e.001")));
    ASSERT_TRUE(a.complete);
    EXPECT_EQ(a.entries.at(0).content(), QByteArray("conteudo"));
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("e.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(readFile(QStringLiteral("dest/a.irs")), QByteArray("conteudo"));
}

TEST_F(BackupTest, RestoresAHandBuiltArchive)
{
    const QByteArray first = TextBytes(16384);
    const QByteArray second = RandomBytes(100, 4);
    const qint32 date = (20 << 25) | (2 << 21) | (29 << 16) | (8 << 11) | (30 << 5) | 5; // 2000-02-29 08:30:10
    const QByteArray archive = ArchiveBuilder()
                                   .header("T\xEDtulo", 16484, 2)
                                   .entry("FILE:LIST", date)
                                   .segment()
                                   .zlibBlock("x\t1=1\r\n")
                                   .end()
                                   .entry("123\\ano2001\\a.irs", date)
                                   .segment()
                                   .zlibBlock(first, 6)
                                   .rawBlock(second)
                                   .end()
                                   .entry("123\\ano2001\\vazio.smu", date)
                                   .segment()
                                   .end()
                                   .end()
                                   .bytes();
    writeArchive(QStringLiteral("h.001"), archive);
    tav::TBackupFile &backup = component();
    backup.RestoreFullPath = true;
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("h.001")), path(QStringLiteral("dest"))));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(backup.BackupTitle, QStringLiteral("Título"));
    EXPECT_EQ(backup.FileCount(), 2);
    EXPECT_EQ(readFile(QStringLiteral("dest/123/ano2001/a.irs")), first + second);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("dest/123/ano2001/vazio.smu"))).isFile());
    EXPECT_EQ(modified(QStringLiteral("dest/123/ano2001/a.irs")),
              QDateTime(QDate(2000, 2, 29), QTime(8, 30, 10), Qt::LocalTime));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("dest/FILE:LIST"))));
}

TEST_F(BackupTest, RestoresAHandBuiltArchiveOfTwoVolumes)
{
    const qint32 date = tav::ToDosDateTime(DefaultDate());
    writeArchive(QStringLiteral("m.001"), ArchiveBuilder()
                                              .header("", 6, 2)
                                              .entry("a.irs", date)
                                              .segment()
                                              .rawBlock("abc")
                                              .end()
                                              .volumeChange(2)
                                              .bytes());
    writeArchive(QStringLiteral("M.002"), ArchiveBuilder()
                                              .segment()
                                              .zlibBlock("def")
                                              .end()
                                              .entry("b.irs", date)
                                              .segment()
                                              .end()
                                              .end()
                                              .bytes());
    tav::TBackupFile &backup = component();
    std::vector<int> disks;
    backup.OnNeedDisk = [&](quint16 disk, bool &) { disks.push_back(disk); };
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("m.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(disks, std::vector<int>{2});
    EXPECT_EQ(readFile(QStringLiteral("dest/a.irs")), QByteArray("abcdef"));
    EXPECT_EQ(modified(QStringLiteral("dest/a.irs")), DefaultDate());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("dest/b.irs"))));
}

} // namespace
