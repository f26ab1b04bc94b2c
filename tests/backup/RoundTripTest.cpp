// Backups restored again: contents, dates, volumes and the file list.
#include "BackupTestSupport.h"

#include "backup/ArchiveNames.h"
#include "backup/DosDateTime.h"
#include "backup/FileListText.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

using namespace backuptest;

namespace {

struct SourceFile {
    const char *name;
    QByteArray data;
};

// maxSize 0 means no volume limit. fileList sets SaveFileID, and severalVolumes is the expected
// outcome of the limit.
struct RoundTripCase {
    const char *label;
    std::vector<SourceFile> files;
    qint64 maxSize;
    bool fileList;
    tav::TCompressionLevel level;
    bool severalVolumes;
};

void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.label; }

class RoundTrip : public BackupTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, RestoresEveryFileWithItsContentAndDate)
{
    const RoundTripCase &c = GetParam();
    for (const SourceFile &f : c.files)
        writeFile(QStringLiteral("src/") + QString::fromUtf8(f.name), f.data);
    tav::TBackupFile &backup = component();
    backup.MaxSize = c.maxSize;
    backup.SaveFileID = c.fileList;
    backup.CompressionLevel = c.level;
    backup.BackupTitle = QStringLiteral("Segurança de teste");
    QDir().mkpath(path(QStringLiteral("out")));
    // "/s" makes the pattern recurse into subfolders, which is how Sub/Pasta/Deep.IDX is reached
    // and counted.
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/*.* /s")}, path(QStringLiteral("out/copseg1.001"))));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(backup.FileCount(), int(c.files.size()));
    // After a backup, CurrentVolume is the number of the last volume written.
    const int volumes = backup.CurrentVolume();
    EXPECT_EQ(volumes > 1, c.severalVolumes);

    // ParseArchive reads the volumes independently of the component, following volume change
    // records across files.
    const ParsedArchive parsed = ParseArchive(path(QStringLiteral("out/copseg1.001")));
    ASSERT_TRUE(parsed.complete) << parsed.problem.toStdString();
    EXPECT_EQ(parsed.volumes, volumes);
    // Nothing is written past the last volume the component reports.
    EXPECT_FALSE(QFileInfo::exists(tav::VolumeName(path(QStringLiteral("out/copseg1.001")), volumes + 1)));
    if (c.maxSize > 0) {
        for (int v = 1; v <= volumes; ++v) {
            // Volume 1 keeps the given name. Later volumes get their number through VolumeName,
            // e.g. copseg1.002.
            const QString volume = v == 1 ? path(QStringLiteral("out/copseg1.001"))
                                          : tav::VolumeName(path(QStringLiteral("out/copseg1.001")), v);
            EXPECT_LE(QFileInfo(volume).size(), c.maxSize) << "volume " << v;
        }
    }

    // With full paths, the stored "src\\..." folders are recreated under dest.
    backup.RestoreFullPath = true;
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("out/copseg1.001")), path(QStringLiteral("dest"))));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(backup.FileCount(), int(c.files.size()));
    for (const SourceFile &f : c.files) {
        const QString restored = QStringLiteral("dest/src/") + QString::fromUtf8(f.name); // its own case
        EXPECT_EQ(readFile(restored), f.data) << f.name;
        // The restore sets each file's modification time from its stored packed date.
        EXPECT_EQ(modified(restored), DefaultDate()) << f.name;
    }
}

// Compressible text, random data, an empty file and a nested path that only a recursive pattern
// finds. Together they cover compressed, raw and zero-block entries.
std::vector<SourceFile> MixedFiles()
{
    return {{"Definitivo.IRS", TextBytes(70000)},
            {"Random.DAT", RandomBytes(50000, 7)},
            {"empty.smu", QByteArray()},
            {"Sub/Pasta/Deep.IDX", TextBytes(20000)}};
}

// 16384 is the block size, so the 16384 and 16385 cases sit on the boundary; 16385 needs a second,
// one-byte block. The random case gives three full raw blocks plus a 10-byte one. 16489 is the
// smallest volume size these cases use.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTrip,
    ::testing::Values(
        RoundTripCase{"one volume", MixedFiles(), 0, false, tav::clFastest, false},
        RoundTripCase{"with file list", MixedFiles(), 0, true, tav::clFastest, false},
        RoundTripCase{"several volumes", MixedFiles(), 40000, true, tav::clFastest, true},
        RoundTripCase{"smallest volume size", MixedFiles(), 16489, true, tav::clMax, true},
        RoundTripCase{"empty file only", {{"empty.irs", QByteArray()}}, 0, false, tav::clFastest, false},
        RoundTripCase{"exactly one block", {{"a.irs", TextBytes(16384)}}, 0, false, tav::clDefault, false},
        RoundTripCase{"one block and one byte", {{"a.irs", TextBytes(16385)}}, 0, false, tav::clDefault, false},
        RoundTripCase{"incompressible data", {{"r.dat", RandomBytes(16384 * 3 + 10, 3)}}, 0, false, tav::clFastest, false},
        RoundTripCase{"no compression", {{"t.irs", TextBytes(40000)}}, 0, false, tav::clNone, false}),
    [](const ::testing::TestParamInfo<RoundTripCase> &info) {
        std::string name = info.param.label;
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character of the label becomes '_'.
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(BackupTest, BlocksHoldAtMostOneBlockOfSourceAndIncompressibleOnesAreRaw)
{
    const QByteArray text = TextBytes(16385);
    const QByteArray random = RandomBytes(16384, 11);
    writeFile(QStringLiteral("a.irs"), text);
    writeFile(QStringLiteral("b.dat"), random);
    ASSERT_TRUE(component().Backup({QStringLiteral("*.irs"), QStringLiteral("*.dat")}, path(QStringLiteral("x.001"))));
    const ParsedArchive a = ParseArchive(path(QStringLiteral("x.001")));
    ASSERT_TRUE(a.complete) << a.problem.toStdString();
    ASSERT_EQ(a.entries.size(), 2u);

    // 16385 text bytes split into a full 16384-byte block and a 1-byte block. The parser's data
    // holds the decoded bytes of each block.
    const ParsedSegment &textSegment = a.entries[0].segments.at(0);
    ASSERT_EQ(textSegment.blocks.size(), 2u);
    // A positive n marks a compressed block.
    EXPECT_GT(textSegment.blocks[0].n, 0);
    EXPECT_EQ(textSegment.blocks[0].data.size(), 16384);
    EXPECT_EQ(textSegment.blocks[1].data.size(), 1);

    const ParsedSegment &randomSegment = a.entries[1].segments.at(0);
    ASSERT_EQ(randomSegment.blocks.size(), 1u);
    // Random data does not shrink, so the block is stored raw. n holds minus its length and data
    // equals the source bytes.
    EXPECT_EQ(randomSegment.blocks[0].n, -16384);
    EXPECT_EQ(randomSegment.blocks[0].data, random);
}

TEST_F(BackupTest, FileListEntryComesFirstAndListsEveryFileWithDateAndSize)
{
    writeFile(QStringLiteral("123456789/Ano2001/Definitivo.IRS"), TextBytes(1000));
    writeFile(QStringLiteral("123456789/Ano2001/Simul.SMU"), TextBytes(10));
    tav::TBackupFile &backup = component();
    backup.SaveFileID = true;
    backup.BackupTitle = QStringLiteral("Segurança do Agregado 123456789 - Teste");
    // The backslash separators in the specification are accepted as folder separators.
    ASSERT_TRUE(backup.Backup({QStringLiteral("123456789\\Ano2001\\*.IRS"), QStringLiteral("123456789\\Ano2001\\*.SMU")},
                              path(QStringLiteral("COPSEG1.001"))));

    const ParsedArchive a = ParseArchive(path(QStringLiteral("COPSEG1.001")));
    ASSERT_TRUE(a.complete) << a.problem.toStdString();
    // The title is stored in Windows-1252, so 'ç' becomes the single byte 0xE7.
    EXPECT_EQ(a.title, QByteArray("Seguran\xE7" "a do Agregado 123456789 - Teste"));
    // The count covers the two files only, not the list entry.
    EXPECT_EQ(a.count, 2);
    const qint32 date = tav::ToDosDateTime(DefaultDate());
    // Each list line is stored name, tab, decimal packed date, '=', size, and CRLF.
    const QByteArray listText = "123456789\\Ano2001\\Definitivo.IRS\t" + QByteArray::number(date) + "=1000\r\n"
                                + "123456789\\Ano2001\\Simul.SMU\t" + QByteArray::number(date) + "=10\r\n";
    // The list is stored as an ordinary entry named "FILE:LIST" ahead of the files.
    ASSERT_EQ(a.entries.size(), 3u);
    EXPECT_EQ(a.entries[0].name, QByteArray("FILE:LIST"));
    EXPECT_EQ(a.entries[0].content(), listText);
    EXPECT_EQ(a.entries[1].name, QByteArray("123456789\\Ano2001\\Definitivo.IRS"));
    // The total byte count includes the list's own bytes: 1000 + 10 + the list length.
    EXPECT_EQ(a.total, 1010 + listText.size());

    QStringList lines;
    tav::TBackupFile reader;
    // A fresh object reads the header and list: Information returns the title and fills lines.
    // FileCount and TotalBytes then match what the backup wrote.
    EXPECT_EQ(reader.Information(path(QStringLiteral("COPSEG1.001")), &lines), backup.BackupTitle);
    EXPECT_EQ(reader.FileCount(), 2);
    EXPECT_EQ(reader.TotalBytes(), a.total);
    ASSERT_EQ(lines.size(), 2);
    tav::FileListLine line;
    ASSERT_TRUE(tav::FileListLine::parse(lines[1], &line));
    EXPECT_EQ(line.name, QStringLiteral("123456789\\Ano2001\\Simul.SMU"));
    EXPECT_EQ(line.dosDateTime, date);
    EXPECT_EQ(line.size, 10);

    // The list is an index only: restoring never writes it.
    tav::TBackupFile restorer;
    restorer.RestoreFullPath = true;
    ASSERT_TRUE(restorer.Restore(path(QStringLiteral("COPSEG1.001")), path(QStringLiteral("dest"))));
    // Only the folder from the stored file names appears, and no FILE:LIST file is written.
    EXPECT_EQ(QDir(path(QStringLiteral("dest"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("123456789")});
}

TEST_F(BackupTest, InformationFollowsAFileListThatContinuesOnTheNextVolume)
{
    // 400 long names make the list text span more than one block.
    for (int i = 0; i < 400; ++i)
        writeFile(QStringLiteral("d/ficheiro_com_nome_comprido_%1.irs").arg(i), QByteArray("x"));
    tav::TBackupFile &backup = component();
    backup.SaveFileID = true;
    backup.MaxSize = 16489; // volume 1 is full right after the list's entry header
    ASSERT_TRUE(backup.Backup({QStringLiteral("d/*.irs")}, path(QStringLiteral("a.001"))));
    const ParsedArchive a = ParseArchive(path(QStringLiteral("a.001")));
    ASSERT_TRUE(a.complete);
    // The list entry's first segment has no blocks, so its whole content sits in later segments on
    // following volumes.
    ASSERT_TRUE(a.entries[0].segments.at(0).blocks.empty());
    ASSERT_GT(a.entries[0].segments.size(), 1u);

    tav::TBackupFile reader;
    std::vector<int> disks;
    // OnNeedDisk is told the number of each further volume needed. Information must ask for volume
    // 2 to finish reading the list.
    reader.OnNeedDisk = [&](quint16 disk, bool &) { disks.push_back(disk); };
    QStringList lines;
    reader.Information(path(QStringLiteral("a.001")), &lines);
    EXPECT_EQ(lines.size(), 400);
    EXPECT_FALSE(disks.empty());
    EXPECT_EQ(disks.front(), 2);
}

// 100000 random bytes are stored raw as six full blocks and one of 1696 bytes. At two blocks per
// volume that makes four volumes, so volumes 2, 3 and 4 are requested on backup and again on
// restore.
TEST_F(BackupTest, AFileAcrossVolumesIsJoinedAndCallbacksSeeItWhole)
{
    const QByteArray data = RandomBytes(100000, 5);
    writeFile(QStringLiteral("big.dat"), data);
    tav::TBackupFile &backup = component();
    backup.MaxSize = 40000; // two blocks of 16 KB on each volume
    std::vector<int> disks;
    backup.OnNeedDisk = [&](quint16 disk, bool &) { disks.push_back(disk); };
    ASSERT_TRUE(backup.Backup({QStringLiteral("*.dat")}, path(QStringLiteral("vol.001"))));
    EXPECT_EQ(disks, (std::vector<int>{2, 3, 4}));

    disks.clear();
    qint64 sizeSeen = -1;
    // The callback runs once the file is complete, so it sees the joined size, not one volume's
    // part.
    backup.OnFileRestored = [&](const QString &, QFile &file) { sizeSeen = file.size(); };
    backup.OnNeedDisk = [&](quint16 disk, bool &) { disks.push_back(disk); };
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("vol.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(disks, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(sizeSeen, data.size());
    EXPECT_EQ(readFile(QStringLiteral("dest/big.dat")), data);
    EXPECT_EQ(modified(QStringLiteral("dest/big.dat")), DefaultDate());
}

TEST_F(BackupTest, StreamArchiveRoundTripIgnoresTheVolumeLimit)
{
    writeFile(QStringLiteral("a.irs"), RandomBytes(60000, 1));
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    tav::TBackupFile &backup = component();
    // With Stream set and StreamName as the target, the archive goes to the device and no volume
    // files are made.
    backup.Stream = &stream;
    backup.MaxSize = 20000;
    ASSERT_TRUE(backup.Backup({QStringLiteral("*.irs")}, tav::TBackupFile::StreamName));
    stream.close();
    // Random data is stored raw, so headers push the size past the 60000 source bytes. It also
    // proves MaxSize 20000 did not split anything.
    EXPECT_GT(bytes.size(), 60000);
    // The archive's last bytes are Int32(0), the value that closes it.
    EXPECT_TRUE(bytes.endsWith(Int32(0)));

    // The same buffer is reopened for reading, and Restore reads from Stream when given
    // StreamName.
    stream.open(QIODevice::ReadOnly);
    ASSERT_TRUE(backup.Restore(tav::TBackupFile::StreamName, path(QStringLiteral("dest"))));
    EXPECT_EQ(readFile(QStringLiteral("dest/a.irs")), readFile(QStringLiteral("a.irs")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(BackupTest, NamesTravelAsWindows1252)
{
    writeFile(QStringLiteral("Declaração €.irs"), QByteArray("abc"));
    ASSERT_TRUE(component().Backup({QStringLiteral("*.irs")}, path(QStringLiteral("n.001"))));
    const ParsedArchive a = ParseArchive(path(QStringLiteral("n.001")));
    ASSERT_EQ(a.entries.size(), 1u);
    // In Windows-1252, 'ç' is 0xE7, 'ã' is 0xE3 and '€' is 0x80.
    EXPECT_EQ(a.entries[0].name, QByteArray("Declara\xE7\xE3o \x80.irs"));
    ASSERT_TRUE(component().Restore(path(QStringLiteral("n.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(readFile(QStringLiteral("dest/Declaração €.irs")), QByteArray("abc"));
}

TEST_F(BackupTest, RestoreLandsInExistingFoldersAndFilesWhateverTheirCase)
{
    writeFile(QStringLiteral("src/123456789/Ano2001/Definitivo.IRS"), QByteArray("novo"));
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("src/123456789/Ano2001/*.IRS")}, path(QStringLiteral("c.001"))));
    ASSERT_EQ(ParseArchive(path(QStringLiteral("c.001"))).entries.at(0).name,
              QByteArray("src\\123456789\\Ano2001\\Definitivo.IRS"));

    // The destination already holds the folder as "SRC", differing in case from the stored "src".
    writeFile(QStringLiteral("data/SRC/123456789/Ano2001/Definitivo.IRS"), QByteArray("antigo"));
    backup.RestoreFullPath = true;
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("c.001")), path(QStringLiteral("data"))));
    // The restore matches existing folders and files without regard to case and writes into them.
    // The checks below show no second spelling is created.
    EXPECT_EQ(readFile(QStringLiteral("data/SRC/123456789/Ano2001/Definitivo.IRS")), QByteArray("novo"));
    EXPECT_EQ(QDir(path(QStringLiteral("data"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("SRC")});
    EXPECT_EQ(QDir(path(QStringLiteral("data/SRC/123456789/Ano2001"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Definitivo.IRS")});

    // Without the stored folders the bare name also finds the existing spelling.
    backup.RestoreFullPath = false;
    // An existing file whose name differs only in case is overwritten under its existing spelling.
    writeFile(QStringLiteral("flat/DEFINITIVO.irs"), QByteArray("antigo"));
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("c.001")), path(QStringLiteral("flat"))));
    EXPECT_EQ(readFile(QStringLiteral("flat/DEFINITIVO.irs")), QByteArray("novo"));
    EXPECT_EQ(QDir(path(QStringLiteral("flat"))).entryList(QDir::Files), QStringList{QStringLiteral("DEFINITIVO.irs")});
}

// Names are stored as they are spelled on disk, whatever the case of the file pattern that found them, and
// come back the same on a restore: a simulation keeps its user's name.
TEST_F(BackupTest, StoredNamesKeepTheirCase)
{
    writeFile(QStringLiteral("dados/123456789/Ano2001/Salario B 12000.SMU"), QByteArray("simulação"));
    writeFile(QStringLiteral("dados/123456789/Ano2001/Definitivo.IRS"), QByteArray("definitivo"));
    writeFile(QStringLiteral("dados/123456789/Ano2001/Sub/Tabela.DAT"), QByteArray("tabela"));
    // The case of the specification does not change the stored names. A recursive pattern lists
    // subfolder files before the folder's own files, in the order given.
    const struct {
        const char *specification;
        QStringList stored;
    } cases[] = {
        {"dados\\123456789\\Ano2001\\*.SMU", {"dados\\123456789\\Ano2001\\Salario B 12000.SMU"}},
        {"DADOS/123456789/ANO2001/*.smu", {"dados\\123456789\\Ano2001\\Salario B 12000.SMU"}},
        {"dados/123456789/ano2001/*.* /s",
         {"dados\\123456789\\Ano2001\\Sub\\Tabela.DAT", "dados\\123456789\\Ano2001\\Definitivo.IRS",
          "dados\\123456789\\Ano2001\\Salario B 12000.SMU"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.specification);
        // Removed first so each case parses only the archive it has just written.
        QFile::remove(path(QStringLiteral("k.001")));
        ASSERT_TRUE(component().Backup({QString::fromUtf8(c.specification)}, path(QStringLiteral("k.001"))));
        QStringList names;
        for (const ParsedEntry &e : ParseArchive(path(QStringLiteral("k.001"))).entries)
            names << QString::fromLatin1(e.name);
        EXPECT_EQ(names, c.stored);
    }
    component().RestoreFullPath = true;
    ASSERT_TRUE(component().Restore(path(QStringLiteral("k.001")), path(QStringLiteral("reposto"))));
    EXPECT_EQ(readFile(QStringLiteral("reposto/dados/123456789/Ano2001/Salario B 12000.SMU")), QByteArray("simulação"));
    EXPECT_EQ(readFile(QStringLiteral("reposto/dados/123456789/Ano2001/Sub/Tabela.DAT")), QByteArray("tabela"));
    // Only the on-disk spelling "Ano2001" exists, with no lower-case duplicate folder.
    EXPECT_EQ(QDir(path(QStringLiteral("reposto/dados/123456789"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Ano2001")});
}

// Archives written with lower-case names still restore: into the household's existing folders and files
// whatever their case, and under the stored names where nothing exists.
TEST_F(BackupTest, ArchivesWithLowerCaseNamesStillRestore)
{
    const qint32 date = 0x2B3C5A21;
    // ArchiveBuilder writes the archive bytes directly, with lower-case stored names and raw
    // blocks, without the component's backup.
    const QByteArray archive = ArchiveBuilder()
                                   .header("Segurança", 7, 2)
                                   .entry("123456789\\ano2001\\definitivo.irs", date)
                                   .segment().rawBlock("novo").end()
                                   .entry("123456789\\ano2001\\simul.smu", date)
                                   .segment().rawBlock("sim").end()
                                   .end()
                                   .bytes();
    writeArchive(QStringLiteral("velho.001"), archive);
    writeFile(QStringLiteral("dados/123456789/Ano2001/Definitivo.IRS"), QByteArray("antigo"));
    tav::TBackupFile &backup = component();
    backup.RestoreFullPath = true;
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("velho.001")), path(QStringLiteral("dados"))));
    EXPECT_TRUE(errors.empty());
    // The existing Definitivo.IRS is overwritten in its own spelling. simul.smu has no existing
    // file, so it is created under the stored name inside the existing Ano2001 folder.
    EXPECT_EQ(readFile(QStringLiteral("dados/123456789/Ano2001/Definitivo.IRS")), QByteArray("novo"));
    EXPECT_EQ(readFile(QStringLiteral("dados/123456789/Ano2001/simul.smu")), QByteArray("sim"));
    EXPECT_EQ(QDir(path(QStringLiteral("dados/123456789"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Ano2001")});

    ASSERT_TRUE(backup.Restore(path(QStringLiteral("velho.001")), path(QStringLiteral("vazio"))));
    // With nothing at the destination, the stored lower-case path is used as it stands.
    EXPECT_EQ(readFile(QStringLiteral("vazio/123456789/ano2001/definitivo.irs")), QByteArray("novo"));
}

TEST_F(BackupTest, OnRestoreFileCanRenameOrSkip)
{
    writeFile(QStringLiteral("a.irs"), QByteArray("A"));
    writeFile(QStringLiteral("b.irs"), QByteArray("B"));
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("*.irs")}, path(QStringLiteral("r.001"))));
    std::vector<qint32> dates;
    // The callback gets each entry's stored name, which it may replace, and its packed date.
    // Clearing doRestore skips the entry.
    backup.OnRestoreFile = [&](QString &name, qint32 date, bool &doRestore) {
        dates.push_back(date);
        if (name.endsWith(QLatin1String("a.irs")))
            name = path(QStringLiteral("renamed/x.irs"));
        else
            doRestore = false;
    };
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("r.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(readFile(QStringLiteral("renamed/x.irs")), QByteArray("A"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("dest/b.irs"))));
    // The callback runs for every entry, including skipped ones, and receives the stored packed
    // date.
    EXPECT_EQ(dates, (std::vector<qint32>{tav::ToDosDateTime(DefaultDate()), tav::ToDosDateTime(DefaultDate())}));
    // The skipped entry is not counted.
    EXPECT_EQ(backup.FileCount(), 1);
}

TEST_F(BackupTest, ProgressRunsFromZeroToOneHundred)
{
    writeFile(QStringLiteral("a.irs"), TextBytes(50000));
    for (int i = 0; i < 300; ++i)
        writeFile(QStringLiteral("ficheiro_pequeno_%1.irs").arg(i), "x");
    tav::TBackupFile &backup = component();
    backup.SaveFileID = true; // the list counts in the total (a tenth here) but a restore never writes it
    // The backup pass runs first because the restore pass reads the p.001 it writes. Both passes
    // use the same component.
    for (const bool restore : {false, true}) {
        std::vector<int> percents;
        QStringList names;
        backup.OnProgress = [&](const QString &name, int percent, bool &) {
            percents.push_back(percent);
            names << name;
        };
        if (restore)
            ASSERT_TRUE(backup.Restore(path(QStringLiteral("p.001")), path(QStringLiteral("dest"))));
        else
            ASSERT_TRUE(backup.Backup({QStringLiteral("*.irs")}, path(QStringLiteral("p.001"))));
        ASSERT_GE(percents.size(), 5u) << restore; // four blocks and the end
        EXPECT_EQ(percents.back(), 100) << restore;
        if (restore) {
            // The list's bytes are in the total but never written on restore, so the report before
            // the end stays below 95. Only the final report reaches 100.
            EXPECT_LT(percents[percents.size() - 2], 95);
        }
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << restore;
        // OnProgress gets the stored name during a backup and the full target path during a
        // restore.
        EXPECT_TRUE(names.contains(restore ? path(QStringLiteral("dest/a.irs")) : QStringLiteral("a.irs"))) << restore;
    }
}

} // namespace
