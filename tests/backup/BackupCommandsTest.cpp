// The drive checks of the backup and restore commands and their runs, on folders standing for the media.
#include "backup/BackupCommands.h"
#include "BackupTestSupport.h"
#include "backup/ArchiveNames.h"
#include "app/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Folders of a temporary directory mounted, as the mount table says, as each kind of medium.
class Media : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = QFileInfo(dir.path()).canonicalFilePath();
        for (const char *m : {"fd", "pen", "disk", "net", "cd", "ram", "ro", "locked"})
            QDir().mkpath(base + "/" + m);
        QDir().mkpath(base + "/sys/devices/usb/block/sdb/sdb1");
        QDir().mkpath(base + "/sys/devices/floppy/block/fd0");
        QDir().mkpath(base + "/sys/dev/block");
        writeFile(base + "/sys/devices/usb/block/sdb/removable", "1\n");
        writeFile(base + "/sys/devices/usb/block/sdb/sdb1/partition", "1\n");
        writeFile(base + "/sys/devices/floppy/block/fd0/removable", "1\n");
        QFile::link("../../devices/usb/block/sdb/sdb1", base + "/sys/dev/block/8:17");
        QFile::link("../../devices/floppy/block/fd0", base + "/sys/dev/block/2:0");

        probe.sysRoot = base + "/sys";
        probe.mountInfoText = QString("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                      "2 1 2:0 / %1/fd rw - vfat /dev/fd0 rw\n"
                                      "3 1 8:17 / %1/pen rw - vfat /dev/sdb1 rw\n"
                                      "4 1 8:2 / %1/disk rw - ext4 /dev/sda2 rw\n"
                                      "5 1 0:40 / %1/net rw - cifs //srv/x rw\n"
                                      "6 1 11:0 / %1/cd ro - iso9660 /dev/sr0 ro\n"
                                      "7 1 0:41 / %1/ram rw - tmpfs tmpfs rw\n"
                                      "8 1 8:3 / %1/ro ro - ext4 /dev/sda3 ro\n"
                                      "9 1 8:4 / %1/locked rw - ext4 /dev/sda4 rw\n")
                                  .arg(base);
        probe.space = [this](const QString &path) {
            VolumeSpace s;
            s.capacity = path.endsWith("/fd") ? 1'457'664 : 10'000'000'000;
            s.available = available;
            return s;
        };
        probe.writable = [this](const QString &path) { return !path.endsWith("/locked"); };
    }

    Destination find(const char *name) const
    {
        for (const Destination &d : probe.list())
            if (d.path == base + "/" + name)
                return d;
        Destination missing;
        missing.path = base + "/" + name;
        missing.kind = DriveKind::Removable;
        return missing;
    }

    QTemporaryDir dir;
    QString base;
    DestinationProbe probe;
    qint64 available = 700'000;
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};
};

TEST_F(Media, BackupDriveCheckByKind)
{
    struct Case {
        const char *medium;
        MessageButton answer;
        bool passes;
        const char *message;       // "" when none
        MessageKind kind;
        MessageButtons buttons;
        qint64 maxSize;            // the component's volume size afterwards (it starts at 123)
        bool filesDeleted;
    };
    const MessageButtons okCancel = MessageButton::Ok | MessageButton::Cancel;
    const MessageButtons cancel = int(MessageButton::Cancel);
    const QString fd = "  Insira o disco 1 na drive %1/fd e prima OK\n\nTodos os ficheiros em %1/fd/ serão apagados";
    const Case cases[] = {
        {"fd", MessageButton::Ok, true, "fd", MessageKind::Confirmation, okCancel, 700'000, true},
        {"fd", MessageButton::Cancel, false, "fd", MessageKind::Confirmation, okCancel, 123, false},
        {"pen", MessageButton::Ok, true, "", MessageKind::Error, 0, 123, false},
        {"disk", MessageButton::Ok, true, "", MessageKind::Error, 0, 700'000, false},
        {"net", MessageButton::Ok, true, "", MessageKind::Error, 0, 700'000, false},
        {"cd", MessageButton::Ok, false, "Impossivel efectuar seguranças para CD-ROM !", MessageKind::Error, cancel, 123, false},
        {"ram", MessageButton::Ok, false, "Impossivel efectuar seguranças para RAM-DISK !", MessageKind::Error, cancel, 123, false},
        {"gone", MessageButton::Ok, false, "Impossivel abrir destino !", MessageKind::Error, cancel, 123, false},
        {"ro", MessageButton::Ok, false, "\rO destino %1/ro só permite leitura !\n\nEscolha outro destino.", MessageKind::Error, cancel, 123, false},
        {"locked", MessageButton::Ok, false, "\rSem permissão para escrever em %1/locked !\n\nEscolha outro destino ou uma pasta onde possa escrever.", MessageKind::Error, cancel, 123, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.medium);
        messages.clear();
        messages.answer(c.answer);
        const QString folder = base + "/" + c.medium;
        if (QFileInfo(folder).isDir()) {
            writeFile(folder + "/old.txt", "old");
            QDir().mkpath(folder + "/keep");
        }
        BackupOperation op(probe);
        op.component().MaxSize = 123;
        EXPECT_EQ(op.driveCheck(find(c.medium), 1), c.passes);
        EXPECT_EQ(op.component().MaxSize, c.maxSize);
        const QString expected = QString::fromUtf8(c.message) == "fd" ? fd.arg(base) : QString::fromUtf8(c.message).arg(base);
        if (expected.isEmpty()) {
            EXPECT_TRUE(messages.shown().empty());
        } else {
            ASSERT_EQ(messages.shown().size(), size_t(1));
            EXPECT_EQ(messages.shown()[0].text, expected);
            EXPECT_EQ(messages.shown()[0].kind, c.kind);
            EXPECT_EQ(messages.shown()[0].buttons, c.buttons);
        }
        if (QFileInfo(folder).isDir()) {
            EXPECT_EQ(QFileInfo::exists(folder + "/old.txt"), !c.filesDeleted);
            EXPECT_TRUE(QFileInfo(folder + "/keep").isDir()); // folders stay
        }
    }
}

// The archive a backup replaces stays until the new one is complete, so its space is not free for the new one;
// volumes on diskettes, whose earlier disks are gone by the end, replace their files one by one.
TEST_F(Media, FixedDriveVolumeLeavesTheSpaceOfTheArchiveItReplaces)
{
    writeFile(base + "/disk/COPSEG1.001", QByteArray(50'000, 'x'));
    BackupOperation op(probe);
    EXPECT_TRUE(op.driveCheck(find("disk"), 1));
    EXPECT_EQ(op.component().MaxSize, 700'000);
    EXPECT_FALSE(op.component().CommitEachVolume);
}

TEST_F(Media, NoRoomForOneBlockRefusesInsteadOfOpeningEmptyVolumes)
{
    available = archive::VolumeReserve;
    BackupOperation op(probe);
    EXPECT_FALSE(op.driveCheck(find("disk"), 2));
    EXPECT_EQ(messages.texts(), QStringList({QString::fromUtf8("\rEspaço livre insuficiente em %1/disk !").arg(base)}));
}

TEST_F(Media, RestoreDriveCheckByKind)
{
    struct Case {
        const char *medium;
        MessageButton answer;
        bool passes;
        const char *message;
    };
    const Case cases[] = {
        {"gone", MessageButton::Ok, false, "Impossivel abrir origem !"},
        {"pen", MessageButton::Ok, true, "  Insira o disco 1 na drive %1/pen e prima OK "},
        {"pen", MessageButton::Cancel, false, "  Insira o disco 1 na drive %1/pen e prima OK "},
        {"fd", MessageButton::Ok, true, "  Insira o disco 1 na drive %1/fd e prima OK "},
        {"disk", MessageButton::Ok, true, ""},
        {"net", MessageButton::Ok, true, ""},
        {"cd", MessageButton::Ok, true, ""},
        {"ram", MessageButton::Ok, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.medium);
        messages.clear();
        messages.answer(c.answer);
        RestoreOperation op(probe);
        EXPECT_EQ(op.driveCheck(find(c.medium), 1), c.passes);
        const QString expected = QString::fromUtf8(c.message).arg(base);
        EXPECT_EQ(messages.texts(), expected.isEmpty() ? QStringList() : QStringList({expected}));
    }
}

// A data folder with two households; files that must not go into the backup beside them.
class DataFolder : public Media {
protected:
    void SetUp() override
    {
        Media::SetUp();
        data = base + "/data/";
        writeFile(data + "123456789/Ano2001/Definitivo.IRS", backuptest::TextBytes(30'000));
        writeFile(data + "123456789/Ano2001/Sim1.SMU", "[Agregado]\r\n");
        writeFile(data + "123456789/Ano2001/Definitivo_AnxF.DAT", backuptest::RandomBytes(60'000, 7));
        writeFile(data + "123456789/Impressao.IRS", "print");
        writeFile(data + "123456789/Ano2001/notes.txt", "not a return");
        writeFile(data + "987654321/Ano2001/Definitivo.IRS", "[Agregado]\r\nNome=B\r\n");
    }
    BackupRequest request(const QStringList &nifs) const
    {
        BackupRequest r;
        r.title = BackupNames::GlobalTitle();
        r.baseName = BackupNames::BaseName();
        for (const QString &nif : nifs)
            r.specifications << HouseholdSpecifications(nif);
        return r;
    }
    QString data;
};

TEST_F(DataFolder, BackupOverSeveralVolumesOfAFixedDriveAndRestoreIntoAnotherFolder)
{
    available = 40'000; // less than the archive: volume 2 goes beside volume 1 without a question
    const QString previous = QDir::currentPath();
    QDir::setCurrent(data);
    BackupOperation backup(probe);
    const bool stored = backup.run(request({"123456789", "987654321"}), find("disk"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(stored);
    EXPECT_EQ(messages.texts(), QStringList({QString::fromUtf8("Segurança efectuada com sucesso !")}));
    EXPECT_TRUE(QFileInfo::exists(base + "/disk/COPSEG1.001"));
    EXPECT_TRUE(QFileInfo::exists(base + "/disk/COPSEG1.002"));
    EXPECT_LE(QFileInfo(base + "/disk/COPSEG1.001").size(), 40'000);

    ArchiveSummary summary;
    RestoreOperation restore(probe);
    ASSERT_TRUE(restore.contents(find("disk"), &summary));
    EXPECT_EQ(summary.title, QString::fromUtf8("Segurança de Todos os Agregados"));
    EXPECT_EQ(summary.fileCount, 4);
    QStringList names;
    for (const auto &row : summary.rows)
        names << row.name;
    // The names as they are on disk.
    EXPECT_EQ(names, QStringList({"123456789\\Ano2001\\Definitivo.IRS", "123456789\\Ano2001\\Sim1.SMU",
                                  "123456789\\Ano2001\\Definitivo_AnxF.DAT", "987654321\\Ano2001\\Definitivo.IRS"}));
    EXPECT_EQ(summary.rows[2].size, QString("60000"));
    EXPECT_EQ(summary.madeText(), QString("Feito em %1 contem 4 ficheiros com %2 bytes")
                                      .arg(BackupDateTimeText(QFileInfo(base + "/disk/COPSEG1.001").lastModified()))
                                      .arg(summary.totalBytes));

    messages.clear();
    messages.answer(MessageButton::Ok); // the confirmation; the component asks for volume 2 itself
    restore.destinationFolder = base + "/restored";
    ASSERT_TRUE(restore.run(find("disk")));
    QStringList texts = messages.texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith(QString::fromUtf8("Segurança de Todos os Agregados\n\nfeita em ")));
    EXPECT_TRUE(texts[0].endsWith(QString::fromUtf8(" contem 4 ficheiros com %1 bytes\n\n                    Deseja repor esta segurança ?")
                                      .arg(summary.totalBytes)));
    EXPECT_EQ(texts.takeLast(), QString::fromUtf8("Reposição efectuada com sucesso !"));
    // The component asks for every further volume with its own question.
    int volumes = 1;
    while (QFileInfo::exists(base + QString("/disk/COPSEG1.%1").arg(volumes + 1, 3, 10, QChar('0'))))
        ++volumes;
    ASSERT_EQ(texts.size(), volumes);
    for (int v = 2; v <= volumes; ++v)
        EXPECT_EQ(texts[v - 1], QString("Insira o disco %1 e prima OK para continuar.").arg(v));
    for (const char *f : {"123456789/Ano2001/Definitivo.IRS", "123456789/Ano2001/Definitivo_AnxF.DAT", "987654321/Ano2001/Definitivo.IRS"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(readAll(base + "/restored/" + f), readAll(data + f));
    }
    EXPECT_FALSE(QFileInfo::exists(base + "/restored/123456789/Impressao.IRS"));
    EXPECT_FALSE(QFileInfo::exists(base + "/restored/123456789/Ano2001/notes.txt"));
}

TEST_F(DataFolder, TheMapsOfEveryReturnGoWithTheHouseholdButNotTheirSnapshots)
{
    const QString dir = data + "123456789/Ano2001/";
    writeFile(dir + "Definitivo-RA.DAT", backuptest::RandomBytes(5'000, 3));
    writeFile(dir + "Definitivo-MV.DAT", backuptest::RandomBytes(4'000, 4));
    writeFile(dir + "sim1-ra.dat", backuptest::RandomBytes(3'000, 5));
    writeFile(dir + "Definitivo-RA.BAK", "the snapshot of an open household");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(data);
    BackupOperation backup(probe);
    const bool stored = backup.run(request({"123456789"}), find("disk"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(stored);
    messages.clear();
    messages.answer(MessageButton::Ok);
    RestoreOperation restore(probe);
    restore.destinationFolder = base + "/restored";
    ASSERT_TRUE(restore.run(find("disk")));
    for (const char *f : {"Definitivo-RA.DAT", "Definitivo-MV.DAT", "sim1-ra.dat"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(readAll(base + "/restored/123456789/Ano2001/" + f), readAll(dir + f));
    }
    EXPECT_FALSE(QFileInfo::exists(base + "/restored/123456789/Ano2001/Definitivo-RA.BAK"));
}

TEST_F(DataFolder, DisketteLeftInTheDriveKeepsTheVolumesAlreadyWritten)
{
    available = 40'000;
    for (int i = 0; i < 3; ++i)
        messages.answer(MessageButton::Ok);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(data);
    BackupOperation backup(probe);
    const bool stored = backup.run(request({"123456789"}), find("fd"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(messages.texts()[1].startsWith("  Insira o disco 2 na drive "));
    EXPECT_TRUE(QFileInfo::exists(base + "/fd/COPSEG1.001"));
    EXPECT_TRUE(QFileInfo::exists(base + "/fd/COPSEG1.002"));
}

TEST_F(DataFolder, RestoreFromAnOriginWithoutArchiveSaysSoAndViewShowsNothing)
{
    RestoreOperation restore(probe);
    restore.destinationFolder = base + "/restored";
    EXPECT_FALSE(restore.run(find("disk")));
    EXPECT_EQ(messages.texts(), QStringList({QString::fromUtf8("Origem não contem ficheiros de Seguranças")}));
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Error);
    messages.clear();
    ArchiveSummary summary;
    EXPECT_FALSE(restore.contents(find("disk"), &summary));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(DataFolder, RestoreCancelledAtTheQuestionWritesNothing)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(data);
    BackupOperation backup(probe);
    ASSERT_TRUE(backup.run(request({"987654321"}), find("disk")));
    QDir::setCurrent(previous);
    messages.clear();
    messages.answer(MessageButton::Cancel);
    RestoreOperation restore(probe);
    restore.destinationFolder = base + "/restored";
    EXPECT_FALSE(restore.run(find("disk")));
    EXPECT_EQ(messages.shown().size(), size_t(1));
    EXPECT_FALSE(QFileInfo::exists(base + "/restored"));
}

// Where a backup goes when nothing was used before: never the root or a system folder.
TEST(DefaultBackupFolderTest, DocumentsThenHomeNeverASystemFolder)
{
    QTemporaryDir dir;
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    QDir().mkpath(base + "/casa");
    QFile blocker(base + "/ficheiro");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        QString documents, home, expected;
    } cases[] = {
        {base + "/casa/Documentos", base + "/casa", base + "/casa/Documentos"}, // made when missing
        {base + "/ficheiro/Documentos", base + "/casa", base + "/casa"},        // cannot be made
        {"", base + "/casa", base + "/casa"},
        {"/", "/", ""},
        {"/etc/Documentos", "/var/lib/servico", ""},
        {"", "/root/../", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.documents.toStdString() + " | " + c.home.toStdString());
        EXPECT_EQ(DefaultBackupFolder(c.documents, c.home), c.expected);
    }
    EXPECT_TRUE(QFileInfo(base + "/casa/Documentos").isDir());
    for (const char *system : {"/", "/usr", "/usr/local/share", "/etc", "/var/lib", "/boot", "/proc/1"})
        EXPECT_TRUE(IsSystemFolder(system)) << system;
    for (const char *user : {"/home/ana", "/root", "/media/ana/PEN", "/tmp/copia", "/variante"})
        EXPECT_FALSE(IsSystemFolder(user)) << user;
}

TEST(BackupNamesTest, TitlesAndSpecifications)
{
    EXPECT_EQ(BackupNames::HouseholdTitle("123456789", QString::fromUtf8("Ana Sá")),
              QString::fromUtf8("Segurança do Agregado 123456789 - Ana Sá"));
    EXPECT_EQ(HouseholdSpecifications("123456789"),
              QStringList({"123456789\\Ano2001\\*.IRS", "123456789\\Ano2001\\*.SMU", "123456789\\Ano2001\\*.DAT",
                           "123456789\\Ano2001\\*.IDX"}));
}

} // namespace
