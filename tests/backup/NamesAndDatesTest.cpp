// Volume names, the mapping of stored names to local paths, and packed MS-DOS dates.
#include "backup/ArchiveNames.h"
#include "backup/BackupTypes.h"
#include "backup/DosDateTime.h"
#include "backup/FileListText.h"

#include <gtest/gtest.h>

namespace {

// VolumeName replaces only the part after the last dot of the final path component with the volume
// number in three digits, so ".tar" in "arquivo.tar.001" survives. When the final component has no
// dot, the number is appended, and a dot in a folder name ("dados.v1", "pasta.x") is not taken for
// an extension, with either slash or backslash as separator.
TEST(VolumeName, ReplacesTheExtensionWithTheVolumeNumber)
{
    EXPECT_EQ(tav::VolumeName(QStringLiteral("A:/COPSEG1.001"), 2), QStringLiteral("A:/COPSEG1.002"));
    EXPECT_EQ(tav::VolumeName(QStringLiteral("/mnt/copia.001"), 12), QStringLiteral("/mnt/copia.012"));
    EXPECT_EQ(tav::VolumeName(QStringLiteral("/mnt/copia.001"), 999), QStringLiteral("/mnt/copia.999"));
    EXPECT_EQ(tav::VolumeName(QStringLiteral("arquivo.tar.001"), 3), QStringLiteral("arquivo.tar.003"));
    EXPECT_EQ(tav::VolumeName(QStringLiteral("/dados.v1/arquivo"), 2), QStringLiteral("/dados.v1/arquivo.002"));
    EXPECT_EQ(tav::VolumeName(QStringLiteral("C:\\pasta.x\\arquivo"), 2), QStringLiteral("C:\\pasta.x\\arquivo.002"));
}

// The marker is "NEXT:DISK" followed by exactly three digits. VolumeChangeNumber returns 0 for a
// two-digit or signed number, so 0 stands for "not a volume change record".
TEST(VolumeChangeRecord, HasTheNumberInThreeDigits)
{
    EXPECT_EQ(tav::archive::VolumeChangeRecord(2), QByteArray("NEXT:DISK002"));
    EXPECT_EQ(tav::archive::VolumeChangeNumber("NEXT:DISK042"), 42);
    EXPECT_EQ(tav::archive::VolumeChangeNumber("NEXT:DISK42"), 0);
    EXPECT_EQ(tav::archive::VolumeChangeNumber("NEXT:DISK-42"), 0);
}

TEST(DosDateTime, PacksLocalTimeInTwoSecondSteps)
{
    const QDateTime t(QDate(2001, 5, 17), QTime(13, 45, 23), Qt::LocalTime);
    // Fields from the top bit down: year minus 1980 (2001 gives 21), month, day, hour, minute, and
    // seconds halved. So 23 s is stored as 11.
    const qint32 packed = (21 << 25) | (5 << 21) | (17 << 16) | (13 << 11) | (45 << 5) | 11;
    EXPECT_EQ(tav::ToDosDateTime(t), packed);
    // Reading 11 back gives 22 s, one second before the original, because halving drops the odd
    // second.
    EXPECT_EQ(tav::FromDosDateTime(packed), t.addSecs(-1));
    // This is the last instant the fields can hold: year field 127 (1980 + 127) and seconds field
    // 29 (58 s). It round-trips exactly because its seconds are even.
    const QDateTime late(QDate(2107, 12, 31), QTime(23, 59, 58), Qt::LocalTime);
    EXPECT_EQ(tav::FromDosDateTime(tav::ToDosDateTime(late)), late);
    EXPECT_LT(tav::ToDosDateTime(late), 0); // the top bit is set from 2044 on
    // The 2001 value is positive and the 2107 value negative, so a plain signed comparison would
    // give the opposite answer to the one this expects.
    EXPECT_TRUE(tav::DosDateTimeBefore(packed, tav::ToDosDateTime(late)));
}

TEST(DosDateTime, ClampsDatesOutsideItsRangeAndRejectsDamagedValues)
{
    // Dates before 1980 are clamped to the first representable instant, 1980-01-01 00:00. Dates
    // after the range are clamped to the last one shown above.
    EXPECT_EQ(tav::FromDosDateTime(tav::ToDosDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime))),
              QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(tav::FromDosDateTime(tav::ToDosDateTime(QDateTime(QDate(2200, 1, 1), QTime(0, 0), Qt::LocalTime))),
              QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58), Qt::LocalTime));
    EXPECT_FALSE(tav::FromDosDateTime(0).isValid());                                    // month 0
    EXPECT_FALSE(tav::FromDosDateTime((21 << 25) | (2 << 21) | (30 << 16)).isValid()); // 30 February
    // Hour 25 fits in the five-bit hour field but is not a valid time, so the value is rejected.
    EXPECT_FALSE(tav::FromDosDateTime((21 << 25) | (1 << 21) | (1 << 16) | (25 << 11)).isValid());
}

TEST(FileListLine, ReadsNameDateAndSize)
{
    tav::FileListLine line;
    // The line format is name, tab, packed date as signed decimal, '=', size. The name may contain
    // backslashes.
    ASSERT_TRUE(tav::FileListLine::parse(QStringLiteral("123\\ano2001\\definitivo.irs\t-1569502168=1234"), &line));
    EXPECT_EQ(line.name, QStringLiteral("123\\ano2001\\definitivo.irs"));
    // A packed date with its top bit set reads back negative here, and the minus sign is part of
    // the accepted format.
    EXPECT_EQ(line.dosDateTime, -1569502168);
    EXPECT_EQ(line.size, 1234);
    // text() rebuilds exactly the line that was parsed.
    EXPECT_EQ(line.text(), QStringLiteral("123\\ano2001\\definitivo.irs\t-1569502168=1234"));
    EXPECT_FALSE(tav::FileListLine::parse(QStringLiteral("sem tabulador=12"), &line));
    // A date that is not a number makes the whole line invalid, even with a tab and a size
    // present.
    EXPECT_FALSE(tav::FileListLine::parse(QStringLiteral("a\tx=12"), &line));
}

// One stored archive name and the relative path a restore should produce for it. fullPath selects
// whether stored folders are kept or only the last component.
struct RelativeCase {
    const char *stored;
    bool fullPath;
    const char *relative; // empty: refused
};

class RestoreRelativePath : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(RestoreRelativePath, KeepsEveryNameUnderTheDestination)
{
    const RelativeCase &c = GetParam();
    EXPECT_EQ(tav::RestoreRelativePath(QString::fromLatin1(c.stored), c.fullPath), QString::fromLatin1(c.relative))
        << c.stored;
}

// Backslashes become slashes, and a drive letter or leading separator is dropped. Empty and "."
// components vanish. Any ".." kept in the result refuses the name, as does a name with no file
// part ("a\\", "", "c:"). With fullPath false only the last component counts, so leading ".."
// folders are harmless but a last component of ".." is refused. Dots inside a component ("a..b")
// are ordinary characters.
INSTANTIATE_TEST_SUITE_P(
    Names, RestoreRelativePath,
    ::testing::Values(RelativeCase{"123456789\\ano2001\\definitivo.irs", true, "123456789/ano2001/definitivo.irs"},
                      RelativeCase{"123456789\\ano2001\\definitivo.irs", false, "definitivo.irs"},
                      RelativeCase{"c:\\dados\\a.irs", true, "dados/a.irs"},
                      RelativeCase{"c:a.irs", true, "a.irs"},
                      RelativeCase{"\\dados\\a.irs", true, "dados/a.irs"},
                      RelativeCase{"a\\\\b\\.\\c.irs", true, "a/b/c.irs"},
                      RelativeCase{"..\\a.irs", true, ""}, RelativeCase{"a\\..\\b.irs", true, ""},
                      RelativeCase{"a/../../b.irs", true, ""}, RelativeCase{"a\\..", false, ""},
                      RelativeCase{"a\\", true, ""}, RelativeCase{"", true, ""}, RelativeCase{"c:", true, ""},
                      RelativeCase{"..\\..\\a.irs", false, "a.irs"}, RelativeCase{"a..b\\c..irs", true, "a..b/c..irs"}));

} // namespace
