// The backup operation: choosing the files, volume limits, cancelling and write failures.
#include "BackupTestSupport.h"

#include "backup/ArchiveNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace backuptest;

namespace {

QStringList StoredNames(const QString &archive)
{
    QStringList out;
    for (const ParsedEntry &e : ParseArchive(archive).entries)
        out << QString::fromLatin1(e.name);
    return out;
}

TEST_F(BackupTest, SpecificationsChooseFilesInOrderSubfoldersFirst)
{
    writeFile(QStringLiteral("Dados/B.irs"), "b");
    writeFile(QStringLiteral("Dados/a.IRS"), "a");
    writeFile(QStringLiteral("Dados/.oculto.irs"), "h");
    writeFile(QStringLiteral("Dados/outro.smu"), "s");
    writeFile(QStringLiteral("Dados/Zeta/z.irs"), "z");
    writeFile(QStringLiteral("Dados/alfa/Fundo/f.irs"), "f");
    writeFile(QStringLiteral("Dados/alfa/x.irs"), "x");
    QDir().mkpath(path(QStringLiteral("Dados/pasta.irs"))); // a folder matching the mask is no file
    ASSERT_TRUE(component().Backup({QStringLiteral("DADOS/*.IRS /s"), QStringLiteral("dados\\a.irs"),
                                    QStringLiteral("dados/*.smu")},
                                   path(QStringLiteral("s.001"))));
    EXPECT_EQ(StoredNames(path(QStringLiteral("s.001"))),
              (QStringList{QStringLiteral("Dados\\alfa\\Fundo\\f.irs"), QStringLiteral("Dados\\alfa\\x.irs"),
                           QStringLiteral("Dados\\Zeta\\z.irs"), QStringLiteral("Dados\\.oculto.irs"),
                           QStringLiteral("Dados\\a.IRS"), QStringLiteral("Dados\\B.irs"),
                           QStringLiteral("Dados\\outro.smu")}));
    EXPECT_EQ(component().FileCount(), 7);
}

TEST_F(BackupTest, ASlashSInsideAPathIsNoSubfolderSwitch)
{
    writeFile(QStringLiteral("dados/saved/a.irs"), "a");
    writeFile(QStringLiteral("dados/saved/sub/b.irs"), "b");
    ASSERT_TRUE(component().Backup({QStringLiteral("dados/saved/*.irs")}, path(QStringLiteral("s.001"))));
    EXPECT_EQ(StoredNames(path(QStringLiteral("s.001"))), QStringList{QStringLiteral("dados\\saved\\a.irs")});
}

TEST_F(BackupTest, PipesAndOtherSpecialFilesAreNotStored)
{
    writeFile(QStringLiteral("d/a.irs"), "a");
    ASSERT_EQ(mkfifo(QFile::encodeName(path(QStringLiteral("d/fila.irs"))).constData(), 0600), 0);
    ASSERT_TRUE(component().Backup({QStringLiteral("d/*.irs")}, path(QStringLiteral("s.001")))); // would block on the pipe
    EXPECT_EQ(StoredNames(path(QStringLiteral("s.001"))), QStringList{QStringLiteral("d\\a.irs")});
}

TEST_F(BackupTest, TheArchiveItselfIsNeverStored)
{
    writeFile(QStringLiteral("a.irs"), "a");
    writeFile(QStringLiteral("COPSEG1.001"), "an older archive");
    ASSERT_TRUE(component().Backup({QStringLiteral("*.*")}, path(QStringLiteral("COPSEG1.001"))));
    EXPECT_EQ(StoredNames(path(QStringLiteral("COPSEG1.001"))), QStringList{QStringLiteral("a.irs")});
}

TEST_F(BackupTest, FullPathStoresAbsoluteNames)
{
    writeFile(QStringLiteral("Dados/a.irs"), "a");
    tav::TBackupFile &backup = component();
    backup.BackupFullPath = true;
    ASSERT_TRUE(backup.Backup({QStringLiteral("dados/*.irs")}, path(QStringLiteral("s.001"))));
    // The folder as it is spelled on disk, not as the file pattern wrote it.
    const QString expected = tav::StoredNameFromLocal(QDir(dir_.path()).absoluteFilePath(QStringLiteral("Dados/a.irs")));
    EXPECT_EQ(StoredNames(path(QStringLiteral("s.001"))), QStringList{expected});
    EXPECT_TRUE(expected.startsWith(QLatin1Char('\\')));
}

TEST_F(BackupTest, AVolumeSizeThatCannotTakeABlockIsRefusedBeforeAnythingIsWritten)
{
    writeFile(QStringLiteral("a.irs"), "a");
    tav::TBackupFile &backup = component();
    for (const qint64 size : {qint64(1), qint64(16484), qint64(16488)}) {
        errors.clear();
        backup.MaxSize = size;
        EXPECT_FALSE(backup.Backup({QStringLiteral("a.irs")}, path(QStringLiteral("small.001")))) << size;
        EXPECT_EQ(errors, std::vector<int>{tav::beVolumeTooSmall}) << size;
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("small.001"))));
        EXPECT_FALSE(backup.Busy());
    }
    EXPECT_EQ(tav::BackupErrorText(tav::beVolumeTooSmall), QStringLiteral("Tamanho máximo de volume demasiado pequeno"));
}

TEST_F(BackupTest, MoreThan999VolumesIsAnError)
{
    // At the smallest volume size every volume takes one block: 999 blocks need a thousandth volume.
    writeFile(QStringLiteral("zeros.dat"), QByteArray(16384 * 999, '\0'));
    tav::TBackupFile &backup = component();
    backup.MaxSize = 16489;
    int asked = 0;
    backup.OnNeedDisk = [&](quint16, bool &) { ++asked; };
    EXPECT_FALSE(backup.Backup({QStringLiteral("zeros.dat")}, path(QStringLiteral("many.001"))));
    EXPECT_EQ(errors, std::vector<int>{tav::beTooManyVolumes});
    EXPECT_EQ(asked, 998);
    // An incomplete set replaces nothing.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("many.001"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("many.999"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("many.1000"))));
}

TEST_F(BackupTest, CancelStopsABackupWithoutAnError)
{
    writeFile(QStringLiteral("a.irs"), TextBytes(100000));
    writeFile(QStringLiteral("b.irs"), TextBytes(100));
    tav::TBackupFile &backup = component();
    struct Way {
        const char *label;
        std::function<void(bool &)> cancel;
    };
    const std::vector<Way> ways{{"progress answer", [](bool &proceed) { proceed = false; }},
                                {"cancel call", [&backup](bool &) { backup.Cancel(); }}};
    for (const Way &way : ways) {
        int blocks = 0;
        backup.OnProgress = [&](const QString &name, int, bool &proceed) {
            if (!name.isEmpty() && ++blocks == 2)
                way.cancel(proceed);
        };
        EXPECT_FALSE(backup.Backup({QStringLiteral("*.irs")}, path(QStringLiteral("c.001")))) << way.label;
        EXPECT_TRUE(errors.empty()) << way.label;
        EXPECT_EQ(blocks, 2) << way.label; // no block after the cancel
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("c.001")))) << way.label; // no archive cut short
        EXPECT_TRUE(QDir(path(QString())).entryList({QStringLiteral("c.001*")}, QDir::Files).isEmpty()) << way.label;
        EXPECT_FALSE(backup.Busy());
    }
}

TEST_F(BackupTest, RefusingTheNextDiskCancelsTheBackup)
{
    writeFile(QStringLiteral("r.dat"), RandomBytes(60000, 8));
    tav::TBackupFile &backup = component();
    backup.MaxSize = 20000;
    backup.OnNeedDisk = [](quint16, bool &proceed) { proceed = false; };
    EXPECT_FALSE(backup.Backup({QStringLiteral("r.dat")}, path(QStringLiteral("d.001"))));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("d.002"))));
}

TEST_F(BackupTest, CancelStopsARestoreWithoutAnError)
{
    writeFile(QStringLiteral("a.irs"), TextBytes(100000));
    writeFile(QStringLiteral("b.irs"), TextBytes(100));
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("*.irs")}, path(QStringLiteral("c.001"))));
    backup.OnProgress = [&](const QString &name, int, bool &) {
        if (!name.isEmpty())
            backup.Cancel();
    };
    EXPECT_FALSE(backup.Restore(path(QStringLiteral("c.001")), path(QStringLiteral("dest"))));
    EXPECT_TRUE(errors.empty());
    // The restore stopped after one block: no part of a file is put in place.
    EXPECT_TRUE(QDir(path(QStringLiteral("dest"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackupTest, AnArchiveThatCannotBeCreatedIsError4)
{
    writeFile(QStringLiteral("a.irs"), "a");
    EXPECT_FALSE(component().Backup({QStringLiteral("a.irs")}, path(QStringLiteral("no/such/folder/x.001"))));
    EXPECT_EQ(errors, std::vector<int>{tav::beWriteArchive});
}

TEST_F(BackupTest, ATargetThatCannotBeWrittenIsError1)
{
    writeFile(QStringLiteral("a.irs"), "a");
    writeFile(QStringLiteral("b.irs"), "b");
    tav::TBackupFile &backup = component();
    ASSERT_TRUE(backup.Backup({QStringLiteral("*.irs")}, path(QStringLiteral("x.001"))));
    QDir().mkpath(path(QStringLiteral("dest/a.irs"))); // a folder where the file should go
    EXPECT_FALSE(backup.Restore(path(QStringLiteral("x.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(errors, std::vector<int>{tav::beReadFile});
    EXPECT_EQ(backup.ErrorDetail(), path(QStringLiteral("dest/a.irs")));
}

TEST_F(BackupTest, InformationOfAMissingArchiveIsEmptyAndSilent)
{
    QStringList lines{QStringLiteral("old")};
    EXPECT_EQ(component().Information(path(QStringLiteral("none.001")), &lines), QString());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(component().Restore(path(QStringLiteral("none.001")), path(QStringLiteral("dest"))));
    EXPECT_TRUE(errors.empty());
}

} // namespace
