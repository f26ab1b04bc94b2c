// Archives are outside input: damaged or crafted ones end in a clean error and write nothing outside the
// destination folder.
#include "BackupTestSupport.h"

#include "backup/DosDateTime.h"
#include "app/MessageService.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace backuptest;

namespace {

const qint32 Date = (21 << 25) | (5 << 21) | (17 << 16);

QByteArray Header() { return ArchiveBuilder().header("t", 3, 1).bytes(); }

struct HostileCase {
    const char *label;
    QByteArray archive;
    int error;
};

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.label; }

class HostileArchives : public BackupTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchives, RestoreStopsWithTheError)
{
    const HostileCase &c = GetParam();
    writeArchive(QStringLiteral("bad.001"), c.archive);
    tav::TBackupFile &backup = component();
    EXPECT_FALSE(backup.Restore(path(QStringLiteral("bad.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(errors, std::vector<int>{c.error});
    EXPECT_FALSE(backup.Busy());
}

TEST_P(HostileArchives, InformationDoesNotCrashOrHang)
{
    writeArchive(QStringLiteral("bad.001"), GetParam().archive);
    QStringList lines;
    component().Information(path(QStringLiteral("bad.001")), &lines);
    EXPECT_LE(errors.size(), 1u);
}

std::vector<HostileCase> Cases()
{
    const QByteArray entry = ArchiveBuilder().raw(Header()).entry("a.irs", Date).bytes();
    return {
        {"wrong signature", ArchiveBuilder().raw(entry).raw("EC3\0").end().end().bytes(), tav::beInvalidArchive},
        {"no signature at all", ArchiveBuilder().raw(entry).bytes(), tav::beInvalidArchive},
        {"title longer than the file", ArchiveBuilder().int32(0x7FFFFFFF).raw("abc").bytes(), tav::beInvalidArchive},
        {"negative title length", ArchiveBuilder().int32(-5).raw("abcdefghijklmn").bytes(), tav::beInvalidArchive},
        {"header cut short", ArchiveBuilder().string("t").int32(3).bytes(), tav::beInvalidArchive},
        {"name longer than the file", ArchiveBuilder().raw(Header()).int32(0x7FFFFFFF).raw("a.irs").bytes(),
         tav::beInvalidArchive},
        {"negative name length", ArchiveBuilder().raw(Header()).int32(-1).end().bytes(), tav::beInvalidArchive},
        {"huge compressed block", ArchiveBuilder().raw(entry).segment().int32(0x7FFFFFFF).raw("xyz").bytes(),
         tav::beInvalidArchive},
        {"most negative block length", ArchiveBuilder().raw(entry).segment().int32(INT32_MIN).raw("xyz").bytes(),
         tav::beInvalidArchive},
        {"block above 16384 bytes", ArchiveBuilder().raw(entry).segment().int32(16385).raw(QByteArray(16385, 'x')).end().end().bytes(),
         tav::beInvalidArchive},
        {"raw block above 16384 bytes",
         ArchiveBuilder().raw(entry).segment().int32(-16385).raw(QByteArray(16385, 'x')).end().end().bytes(),
         tav::beInvalidArchive},
        {"block past the end", ArchiveBuilder().raw(entry).segment().int32(100).raw("abc").bytes(), tav::beInvalidArchive},
        {"no end marker", ArchiveBuilder().raw(entry).segment().rawBlock("abc").end().bytes(), tav::beInvalidArchive},
        {"corrupt zlib block",
         ArchiveBuilder().raw(entry).segment().int32(12).raw(QByteArray::fromHex("789c0102030405060708090a")).end().end().bytes(),
         tav::beCompression},
        {"zlib block cut short", ArchiveBuilder().raw(entry).segment().raw(Int32(8)).raw(Zlib(TextBytes(5000)).left(8)).end().end().bytes(),
         tav::beCompression},
        {"zlib block expanding past 16384 bytes",
         ArchiveBuilder().raw(entry).segment().zlibBlock(QByteArray(20000, '\0')).end().end().bytes(), tav::beCompression},
        {"volume change to a later volume",
         ArchiveBuilder().raw(entry).segment().rawBlock("abc").end().volumeChange(3).bytes(), tav::beInvalidArchive},
        {"volume change to the same volume",
         ArchiveBuilder().raw(entry).segment().rawBlock("abc").end().volumeChange(1).bytes(), tav::beInvalidArchive},
        {"volume change without digits",
         ArchiveBuilder().raw(entry).segment().end().string("NEXT:DISKabc").bytes(), tav::beInvalidArchive},
    };
}

INSTANTIATE_TEST_SUITE_P(Damaged, HostileArchives, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase> &info) {
                             std::string name = info.param.label;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(BackupTest, EveryTruncationOfAnArchiveIsRejected)
{
    writeFile(QStringLiteral("d/a.irs"), TextBytes(20000));
    writeFile(QStringLiteral("d/b.dat"), RandomBytes(300, 2));
    writeFile(QStringLiteral("d/c.smu"), QByteArray());
    tav::TBackupFile &backup = component();
    backup.SaveFileID = true;
    ASSERT_TRUE(backup.Backup({QStringLiteral("d/*.*")}, path(QStringLiteral("full.001"))));
    const QByteArray archive = readFile(QStringLiteral("full.001"));
    ASSERT_GT(archive.size(), 100);

    // Past the end marker only the mark of the volume's set follows: a cut there leaves the archive whole.
    const int whole = archive.size() - tav::VolumeMark::Length;
    for (int size = 0; size < archive.size(); ++size) {
        writeArchive(QStringLiteral("cut.001"), archive.left(size));
        errors.clear();
        EXPECT_EQ(backup.Restore(path(QStringLiteral("cut.001")), path(QStringLiteral("dest"))), size >= whole) << size;
        if (size >= whole)
            continue;
        ASSERT_EQ(errors.size(), 1u) << size;
        EXPECT_TRUE(errors[0] == tav::beInvalidArchive || errors[0] == tav::beCompression) << size;
    }
}

TEST_F(BackupTest, AMissingNextVolumeIsAskedForUntilTheUserGivesUp)
{
    writeArchive(QStringLiteral("m.001"),
                 ArchiveBuilder().raw(Header()).entry("a.irs", Date).segment().rawBlock("abc").end().volumeChange(2).bytes());
    tav::ScriptedMessages messages;
    tav::MessageServiceGuard guard(&messages);
    messages.answer(tav::MessageButton::Ok);
    messages.answer(tav::MessageButton::Cancel);
    tav::TBackupFile &backup = component();
    EXPECT_FALSE(backup.Restore(path(QStringLiteral("m.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Insira o disco 2 e prima OK para continuar."),
                                             QStringLiteral("Insira o disco 2 e prima OK para continuar.")}));
    EXPECT_TRUE(errors.empty()); // cancelled by the user
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("dest/a.irs")))); // a file cut short is not put in place
}

TEST_F(BackupTest, WithoutOnErrorTheErrorIsShownInABox)
{
    writeArchive(QStringLiteral("bad.001"),
                 ArchiveBuilder().raw(Header()).entry("a.irs", Date).raw("EC2X").end().end().bytes());
    tav::ScriptedMessages messages;
    tav::MessageServiceGuard guard(&messages);
    tav::TBackupFile backup;
    EXPECT_FALSE(backup.Restore(path(QStringLiteral("bad.001")), path(QStringLiteral("dest"))));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, tav::MessageKind::Error);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Tipo de arquivo invalido"));
    EXPECT_EQ(backup.LastError(), tav::beInvalidArchive);
}

// Every file below root, relative to it.
QStringList FilesBelow(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

struct NameCase {
    const char *storedName;
    bool fullPath;
    const char *landsAt; // under the destination; empty when the entry is refused
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.storedName << (c.fullPath ? " full path" : ""); }

class StoredNames : public BackupTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(StoredNames, NeverWriteOutsideTheDestination)
{
    const NameCase &c = GetParam();
    writeArchive(QStringLiteral("work/n.001"), ArchiveBuilder()
                                                   .header("", 6, 2)
                                                   .entry(c.storedName, Date)
                                                   .segment()
                                                   .rawBlock("perigo")
                                                   .end()
                                                   .entry("ok.irs", Date)
                                                   .segment()
                                                   .rawBlock("bom")
                                                   .end()
                                                   .end()
                                                   .bytes());
    tav::TBackupFile &backup = component();
    backup.RestoreFullPath = c.fullPath;
    const bool refused = QByteArray(c.landsAt).isEmpty();
    EXPECT_EQ(backup.Restore(path(QStringLiteral("work/n.001")), path(QStringLiteral("work/dest"))), !refused);
    QStringList expected{QStringLiteral("ok.irs")};
    if (!refused)
        expected << QString::fromLatin1(c.landsAt);
    expected.sort();
    EXPECT_EQ(FilesBelow(path(QStringLiteral("work/dest"))), expected);
    // Nothing anywhere else in the scratch tree but the archive and the destination.
    for (const QString &f : FilesBelow(dir_.path()))
        EXPECT_TRUE(f == QLatin1String("work/n.001") || f.startsWith(QLatin1String("work/dest/"))) << f.toStdString();
    if (refused) {
        EXPECT_EQ(errors, std::vector<int>{tav::beUnsafeName});
        EXPECT_EQ(backup.ErrorDetail(), QString::fromLatin1(c.storedName));
    } else {
        EXPECT_TRUE(errors.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, StoredNames,
    ::testing::Values(NameCase{"..\\evil.irs", true, ""}, NameCase{"a\\..\\..\\evil.irs", true, ""},
                      NameCase{"../evil.irs", true, ""}, NameCase{"..", true, ""},
                      NameCase{"pasta\\", true, ""}, NameCase{"..", false, ""},
                      NameCase{"..\\..\\evil.irs", false, "evil.irs"},
                      NameCase{"\\work\\abs.irs", true, "work/abs.irs"},
                      NameCase{"/etc/abs.irs", true, "etc/abs.irs"},
                      NameCase{"C:\\dados\\drive.irs", true, "dados/drive.irs"},
                      NameCase{"C:..\\drive.irs", true, ""},
                      NameCase{"\\\\servidor\\partilha\\unc.irs", true, "servidor/partilha/unc.irs"},
                      NameCase{".\\a\\.\\dot.irs", true, "a/dot.irs"},
                      NameCase{"C:\\dados\\drive.irs", false, "drive.irs"}));

TEST_F(BackupTest, AStoredNameWithANulCharacterIsRefused)
{
    writeArchive(QStringLiteral("z.001"), ArchiveBuilder()
                                              .header("", 0, 1)
                                              .entry(QByteArray("a\0/../../x.irs", 14), Date)
                                              .segment()
                                              .end()
                                              .end()
                                              .bytes());
    EXPECT_FALSE(component().Restore(path(QStringLiteral("z.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(errors, std::vector<int>{tav::beUnsafeName});
    EXPECT_TRUE(FilesBelow(path(QStringLiteral("dest"))).isEmpty());
}

} // namespace
