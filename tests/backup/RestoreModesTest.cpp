// Which stored files a restore writes, by restore mode and by the state of the existing target.
#include "BackupTestSupport.h"

#include <QFileInfo>

using namespace backuptest;

namespace {

// State of dest/a.irs before the restore runs, relative to the date stored in the archive.
enum class Target { Absent, Older, SameDate, Newer };

struct ModeCase {
    tav::TRestoreMode mode;
    Target target;
    // Whether the archived contents should end up in dest/a.irs.
    bool restored;
};

// Lets gtest print a readable parameter in failure messages instead of a raw byte dump.
void PrintTo(const ModeCase &c, std::ostream *os) { *os << "mode " << int(c.mode) << " target " << int(c.target); }

class RestoreModes : public BackupTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RestoreModes, RestoreWritesTheFileOnlyWhenTheModeAllows)
{
    const ModeCase &c = GetParam();
    writeFile(QStringLiteral("a.irs"), QByteArray("do arquivo"));
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("a.irs")}, path(QStringLiteral("m.001"))));

    // The archived file carries DefaultDate as its date. The targets below are placed relative to
    // it.
    const QDateTime stored = DefaultDate();
    switch (c.target) {
    case Target::Absent:
        break;
    case Target::Older:
        // Two seconds older, not one, because the stored date has two-second resolution. One
        // second could compare as equal.
        writeFile(QStringLiteral("dest/a.irs"), QByteArray("existente"), stored.addSecs(-2));
        break;
    case Target::SameDate:
        writeFile(QStringLiteral("dest/a.irs"), QByteArray("existente"), stored);
        break;
    case Target::Newer:
        writeFile(QStringLiteral("dest/a.irs"), QByteArray("existente"), stored.addDays(1));
        break;
    }
    backup.RestoreMode = c.mode;
    EXPECT_TRUE(backup.Restore(path(QStringLiteral("m.001")), path(QStringLiteral("dest"))));
    EXPECT_TRUE(errors.empty());
    // If the file is not restored, an absent target stays absent (readFile gives empty bytes) and
    // an existing one keeps its old contents.
    const QByteArray expected = c.restored ? QByteArray("do arquivo")
                                : c.target == Target::Absent ? QByteArray()
                                                             : QByteArray("existente");
    EXPECT_EQ(readFile(QStringLiteral("dest/a.irs")), expected);
    // After a restore, FileCount counts only the files actually written, so a skipped file gives
    // 0.
    EXPECT_EQ(backup.FileCount(), c.restored ? 1 : 0);
}

// rmAll always writes. rmNoOverwrite writes only when no target exists. rmNewer writes when the
// target is absent or strictly older, so an equal date does not count. rmExisting writes only over
// an existing target, whatever its date. rmExistingNewer needs an existing target that is strictly
// older.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreModes,
    ::testing::Values(ModeCase{tav::rmAll, Target::Absent, true}, ModeCase{tav::rmAll, Target::Older, true},
                      ModeCase{tav::rmAll, Target::SameDate, true}, ModeCase{tav::rmAll, Target::Newer, true},
                      ModeCase{tav::rmNoOverwrite, Target::Absent, true},
                      ModeCase{tav::rmNoOverwrite, Target::Older, false},
                      ModeCase{tav::rmNoOverwrite, Target::Newer, false},
                      ModeCase{tav::rmNewer, Target::Absent, true}, ModeCase{tav::rmNewer, Target::Older, true},
                      ModeCase{tav::rmNewer, Target::SameDate, false}, ModeCase{tav::rmNewer, Target::Newer, false},
                      ModeCase{tav::rmExisting, Target::Absent, false},
                      ModeCase{tav::rmExisting, Target::Older, true},
                      ModeCase{tav::rmExisting, Target::Newer, true},
                      ModeCase{tav::rmExistingNewer, Target::Absent, false},
                      ModeCase{tav::rmExistingNewer, Target::Older, true},
                      ModeCase{tav::rmExistingNewer, Target::SameDate, false},
                      ModeCase{tav::rmExistingNewer, Target::Newer, false}));

TEST_F(BackupTest, ModesCompareDatesAfterTheYear2043)
{
    // From 2044 the packed date has its top bit set; it must still count as later than 2001.
    writeFile(QStringLiteral("a.irs"), QByteArray("futuro"), QDateTime(QDate(2050, 1, 1), QTime(10, 0), Qt::LocalTime));
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("a.irs")}, path(QStringLiteral("f.001"))));
    // Written without a date, the target gets the default date. rmNewer must still see the 2050
    // archive date, whose packed value is negative, as the later one.
    writeFile(QStringLiteral("dest/a.irs"), QByteArray("presente"));
    backup.RestoreMode = tav::rmNewer;
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("f.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(readFile(QStringLiteral("dest/a.irs")), QByteArray("futuro"));
}

} // namespace
