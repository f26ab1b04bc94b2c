// Saving under failures: every writer of the program keeps the old file, leaves no temporary behind and
// reports the failure; leftovers of a killed save are recognised and removed; documents that are not regular
// files or too large are refused.

#include "store/DataModule.h"
#include "document/IniFile.h"
#include "app/MessageService.h"
#include "document/SafeFile.h"
#include "households/Simulations.h"
#include "store/TableDefs.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tav;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }

// Fails the given step of every save while it lives.
class InjectedFault {
public:
    InjectedFault(SaveStep step, int err)
    {
        SetSaveFaultHook([step, err](SaveStep s, const QString &) { return s == step ? err : 0; });
    }
    ~InjectedFault() { SetSaveFaultHook({}); }
};

struct FaultCase {
    const char *name;
    SaveStep step;
    int err;
};

const FaultCase Faults[] = {
    {"CreateDenied", SaveStep::Create, EACCES},
    {"DiskFullOnWrite", SaveStep::Write, ENOSPC},
    {"SyncFails", SaveStep::Sync, EIO},
    {"CloseFails", SaveStep::Close, EIO},
    {"RenameFails", SaveStep::Rename, EXDEV},
};

class SaveUnderFault : public ::testing::TestWithParam<FaultCase> {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
};

TEST_P(SaveUnderFault, DocumentFlushKeepsTheOldFileAndReportsTheFailure)
{
    const QString target = path("Definitivo.IRS");
    writeBytes(target, "[Agregado]\r\nNome_SujA=Ana\r\n");
    IniFile doc;
    ASSERT_TRUE(doc.open(target));
    doc.writeString("Agregado", "Nome_SujA", "Rui");
    {
        InjectedFault fault(GetParam().step, GetParam().err);
        EXPECT_FALSE(doc.flush());
    }
    EXPECT_FALSE(doc.errorText().isEmpty());
    EXPECT_EQ(bytesOf(target), "[Agregado]\r\nNome_SujA=Ana\r\n");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"Definitivo.IRS"});
    EXPECT_TRUE(doc.isModified()); // still to be saved
    EXPECT_TRUE(doc.flush());
    EXPECT_EQ(bytesOf(target), "[Agregado]\r\nNome_SujA=Rui\r\n");
}

TEST_P(SaveUnderFault, FileCopyKeepsTheOldTarget)
{
    writeBytes(path("Definitivo-MV.DAT"), QByteArray(100000, 'n'));
    writeBytes(path("Definitivo-MV.BAK"), "old snapshot");
    QString error;
    {
        InjectedFault fault(GetParam().step, GetParam().err);
        EXPECT_FALSE(CopyFileSafely(path("Definitivo-MV.DAT"), path("Definitivo-MV.BAK"), &error));
    }
    EXPECT_TRUE(error.contains("Definitivo-MV")) << error.toStdString();
    EXPECT_EQ(bytesOf(path("Definitivo-MV.BAK")), "old snapshot");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Definitivo-MV.BAK", "Definitivo-MV.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveUnderFault, ::testing::ValuesIn(Faults),
                         [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// Saves made while a batch is active wait for its commit: then every target is new; before it, or when the
// batch fails or is dropped, the targets still hold what they held, and no temporary is left.
class SaveBatchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    void SetUp() override
    {
        writeBytes(path("a/Definitivo.IRS"), "old a");
        writeBytes(path("b/Definitivo.IRS"), "old b");
        writeBytes(path("b/Definitivo-AnxF.dat"), "old table");
    }
    // Saves of every kind into the batch: two documents, one of them twice, and a table made beside its target.
    void saveAll()
    {
        ASSERT_TRUE(WriteFileSafely(path("a/Definitivo.IRS"), "first a"));
        ASSERT_TRUE(WriteFileSafely(path("b/Definitivo.IRS"), "new b"));
        ASSERT_TRUE(WriteFileSafely(path("a/Definitivo.IRS"), "new a"));
        const QString temp = NewSaveTempPath(path("b/Definitivo-AnxF.dat"));
        writeBytes(temp, "new table");
        ASSERT_TRUE(ReplaceWithSynced(temp, path("b/Definitivo-AnxF.dat")));
    }
    void expectOld()
    {
        EXPECT_EQ(bytesOf(path("a/Definitivo.IRS")), "old a");
        EXPECT_EQ(bytesOf(path("b/Definitivo.IRS")), "old b");
        EXPECT_EQ(bytesOf(path("b/Definitivo-AnxF.dat")), "old table");
    }
};

TEST_F(SaveBatchTest, TargetsChangeOnlyWhenTheBatchCommits)
{
    SaveBatch batch;
    saveAll();
    expectOld();
    ASSERT_NE(batch.pendingBytes(path("a/Definitivo.IRS")), nullptr);
    EXPECT_EQ(*batch.pendingBytes(path("a/Definitivo.IRS")), "new a"); // the later save of a target wins
    EXPECT_EQ(batch.pendingBytes(path("b/Definitivo-AnxF.dat")), nullptr); // written by another writer
    EXPECT_EQ(batch.pending(), 3);
    ASSERT_TRUE(batch.commit()) << batch.errorText().toStdString();
    EXPECT_EQ(bytesOf(path("a/Definitivo.IRS")), "new a");
    EXPECT_EQ(bytesOf(path("b/Definitivo.IRS")), "new b");
    EXPECT_EQ(bytesOf(path("b/Definitivo-AnxF.dat")), "new table");
    EXPECT_EQ(filesIn(path("a")), QStringList{"Definitivo.IRS"});
    EXPECT_EQ(filesIn(path("b")), (QStringList{"Definitivo-AnxF.dat", "Definitivo.IRS"}));
    EXPECT_EQ(batch.pending(), 0);
    ASSERT_TRUE(WriteFileSafely(path("a/Definitivo.IRS"), "later a")); // waits for the next commit
    EXPECT_EQ(bytesOf(path("a/Definitivo.IRS")), "new a");
}

// Beyond a few files the batch syncs the file system once instead of each file: the same result.
TEST_F(SaveBatchTest, ManySavesArePutInPlaceTogether)
{
    ASSERT_TRUE(QDir().mkpath(path("many")));
    SaveBatch batch;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(WriteFileSafely(path(QString("many/%1.IRS").arg(i)), QByteArray::number(i)));
    saveAll();
    expectOld();
    EXPECT_TRUE(filesIn(path("many")).filter(QRegularExpression("^\\d+\\.IRS$")).isEmpty());
    ASSERT_TRUE(batch.commit()) << batch.errorText().toStdString();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bytesOf(path(QString("many/%1.IRS").arg(i))), QByteArray::number(i));
    EXPECT_EQ(filesIn(path("many")).size(), 20); // and no temporary
    EXPECT_EQ(bytesOf(path("b/Definitivo-AnxF.dat")), "new table");
}

TEST_F(SaveBatchTest, ADroppedBatchLeavesEveryTargetAsItWas)
{
    {
        SaveBatch batch;
        saveAll();
    }
    expectOld();
    EXPECT_EQ(filesIn(path("a")), QStringList{"Definitivo.IRS"});
    EXPECT_EQ(filesIn(path("b")), (QStringList{"Definitivo-AnxF.dat", "Definitivo.IRS"}));
    ASSERT_TRUE(WriteFileSafely(path("a/Definitivo.IRS"), "direct"));
    EXPECT_EQ(bytesOf(path("a/Definitivo.IRS")), "direct"); // no batch active any more
}

TEST_F(SaveBatchTest, AFailedSyncChangesNothingAndAFailedRenameKeepsTheRestOld)
{
    {
        SaveBatch batch;
        saveAll();
        InjectedFault fault(SaveStep::Sync, EIO);
        EXPECT_FALSE(batch.commit());
        EXPECT_FALSE(batch.errorText().isEmpty());
    }
    expectOld();
    EXPECT_EQ(filesIn(path("a")), QStringList{"Definitivo.IRS"});
    {
        SaveBatch batch;
        saveAll(); // order put in place: b's document, a's document, b's table
        SetSaveFaultHook([](SaveStep s, const QString &target) {
            return s == SaveStep::Rename && target.contains("/a/") ? EXDEV : 0;
        });
        EXPECT_FALSE(batch.commit());
        SetSaveFaultHook({});
        EXPECT_TRUE(batch.errorText().contains("Definitivo.IRS")) << batch.errorText().toStdString();
    }
    EXPECT_EQ(bytesOf(path("b/Definitivo.IRS")), "new b"); // renamed before the failure, whole
    EXPECT_EQ(bytesOf(path("a/Definitivo.IRS")), "old a");
    EXPECT_EQ(bytesOf(path("b/Definitivo-AnxF.dat")), "old table");
    EXPECT_EQ(filesIn(path("a")), QStringList{"Definitivo.IRS"});
    EXPECT_EQ(filesIn(path("b")), (QStringList{"Definitivo-AnxF.dat", "Definitivo.IRS"}));
}

TEST(SafeFile, KeepsThePermissionsOfTheFileItReplaces)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Observa.IRS");
    writeBytes(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileSafely(target, "new"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(bytesOf(target), "new");
}

// A table rebuilt under a failing sync or rename stays as it was, with no temporary beside it.
// A save replaces the file a link names (the link stays), keeps the owner, and refuses what it must not
// replace, leaving it as it was.
TEST(SafeFile, WritesThroughALinkToItsTarget)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real/Definitivo.IRS");
    const QString link = dir.filePath("Definitivo.IRS");
    writeBytes(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(WriteFileSafely(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(real), "new");
    EXPECT_EQ(filesIn(dir.filePath("real")), QStringList{"Definitivo.IRS"});
}

TEST(SafeFile, RefusesWhatIsNotAWritableRegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.IRS");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString readOnly = dir.filePath("Fechado.IRS");
    writeBytes(readOnly, "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString dangling = dir.filePath("Perdido.IRS");
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere/x.IRS"), dangling));
    struct Case {
        QString path;
        const char *reason;
    } cases[] = {
        {fifo, "não é um ficheiro comum"},
        {dir.filePath("."), "não é um ficheiro comum"},
        {readOnly, "só de leitura"},
        {dangling, "não existe"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(WriteFileSafely(c.path, "new", &error)) << c.path.toStdString();
        EXPECT_TRUE(error.startsWith(c.path) && error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(bytesOf(readOnly), "kept");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Fechado.IRS", "Perdido.IRS", "pipe.IRS"}));
}

TEST(SafeFile, KeepsTheOwnerOfTheFileItReplaces)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QTemporaryDir dir;
    const QString target = dir.filePath("Definitivo.IRS");
    writeBytes(target, "old");
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 4321, 4322), 0);
    ASSERT_TRUE(WriteFileSafely(target, "new"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
}

TEST(SafeFile, TableReplacementKeepsTheOldTable)
{
    for (const SaveStep step : {SaveStep::Sync, SaveStep::Rename}) {
        QTemporaryDir dir;
        Table t(dir.path(), TableDefs::Representatives());
        t.createEmpty();
        t.open();
        t.insert({{"Num_Cont", "123456789"}, {"Nome", "Ana"}});
        t.close();
        const QByteArray before = bytesOf(t.filePath());
        {
            InjectedFault fault(step, EIO);
            EXPECT_THROW(t.createEmpty(), EngineError);
            EXPECT_THROW(t.restructure(), EngineError);
        }
        EXPECT_EQ(bytesOf(t.filePath()), before);
        for (const QString &name : filesIn(dir.path()))
            EXPECT_FALSE(name.contains("tavsave")) << name.toStdString();
        t.open();
        EXPECT_EQ(t.rowCount(), 1);
        t.close();
    }
}

// A data directory with one household and its document, scripted message boxes installed.
struct OneHousehold {
    ScriptedMessages messages;
    test::TestSession session{messages};
    DataModule data;
    OneHousehold()
    {
        data.openDatabases(session.workspace.dataDir());
        data.checkTables(false, true);
        data.createHouseholdFile("123456789");
    }
};

// The save of the program: a failing copy of the working copy or of a map fails the save, which the save
// dialogs report; the document on disk stays the one saved before.
TEST(SafeFile, DocumentSaverReportsAFailedCopy)
{
    OneHousehold household;
    DataModule &data = household.data;
    data.openDocument("Definitivo.IRS");
    const QString dir = data.householdDir();
    const QByteArray saved = bytesOf(dir + "Definitivo.IRS");
    data.document().writeString("Agregado", "Nome_SujA", "Rui");
    DocumentSaver saver(data, false);
    for (const FaultCase &f : Faults) {
        InjectedFault fault(f.step, f.err);
        EXPECT_FALSE(saver.saveAsDefinitive("2001", true)) << f.name;
        EXPECT_FALSE(saver.saveAsNewSimulation("Teste", false)) << f.name;
        EXPECT_EQ(bytesOf(dir + "Definitivo.IRS"), saved) << f.name;
        EXPECT_FALSE(QFileInfo::exists(dir + "Teste.SMU")) << f.name;
    }
    for (const QString &name : filesIn(dir))
        EXPECT_FALSE(name.contains("tavsave")) << name.toStdString();
    EXPECT_TRUE(saver.saveAsDefinitive("2001", true));
    EXPECT_TRUE(bytesOf(dir + "Definitivo.IRS").contains("Nome_SujA=Rui"));
}

TEST(SaveLeftovers, OnlyTheProgramsOwnTemporariesAreRecognised)
{
    struct Case {
        const char *name;
        bool ours;
    } cases[] = {
        {"Definitivo.IRS.tavsave-aB3xY9", true},
        {"Teste.SMU.tavsave-000000", true},
        {"Definitivo-MV.DAT.tavsave-Qw12Er-journal", true},
        {"Definitivo.IRS.tavsave-aB3xY", false},   // five letters
        {"Definitivo.IRS.tavsave-aB3xY9z", false}, // seven
        {"Definitivo.IRS.tavsave-aB3_Y9", false},
        {".tavsave-aB3xY9", false},                // no target name
        {"Definitivo.IRS.aB3xY9", false},          // another program's temporary
        {"Definitivo.IRS", false},
        {"notas.tavsave-aB3xY9.txt", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsSaveLeftoverName(c.name), c.ours) << c.name;
}

TEST(SaveLeftovers, OpeningADocumentRemovesThemAndNothingElse)
{
    OneHousehold household;
    DataModule &data = household.data;
    const QString dir = data.householdDir();
    const QString ours = dir + "Definitivo.IRS.tavsave-aB3xY9";
    const QString journal = dir + "Definitivo-MV.DAT.tavsave-Qw12Er-journal";
    const QString foreign = dir + "Definitivo.IRS.aB3xY9";
    const QString folder = dir + "Pasta.tavsave-aB3xY9";
    const QString link = dir + "Ligacao.IRS.tavsave-aB3xY9";
    const QString outside = household.session.workspace.path() + "/outside.txt";
    writeBytes(ours, "half a save");
    writeBytes(journal, "journal");
    writeBytes(foreign, "not ours");
    writeBytes(outside, "the link's target");
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(outside, link));

    data.openDocument("Definitivo.IRS");

    EXPECT_FALSE(QFileInfo::exists(ours));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(outside), "the link's target");
}

// A save removes what killed saves of the same file left, by the exact name, and nothing a running save holds.
TEST(SaveLeftovers, TheNextSaveOfAFileRemovesThoseOfItsKilledSaves)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Definitivo.IRS");
    const QStringList gone = {"Definitivo.IRS.tavsave-aB3xY9", "Definitivo.IRS.tavsave-000000-journal"};
    const QStringList kept = {"Definitivo.IRS.tavsave-aB3xY", "Outro.IRS.tavsave-aB3xY9", "Definitivo.IRS.tavsave-held00",
                              "X.Definitivo.IRS.tavsave-aB3xY9"};
    for (const QString &name : gone + kept)
        writeBytes(dir.filePath(name), "left over");
    QFile held(dir.filePath("Definitivo.IRS.tavsave-held00"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0); // a save running in another copy of the program
    ASSERT_TRUE(WriteFileSafely(target, "new"));
    for (const QString &name : gone)
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
}

// What a document may be: a regular file, within the size and entry limits.
class DocumentLimits : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(DocumentLimits, OnlyRegularFilesAreRead)
{
    const QString fifo = dir.filePath("pipe.IRS");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        DocumentRead expected;
    } cases[] = {
        {fifo, DocumentRead::NotRegular},
        {"/dev/zero", DocumentRead::NotRegular},
        {dir.path(), DocumentRead::NotRegular},
        {dir.filePath("missing.IRS"), DocumentRead::Missing},
    };
    for (const Case &c : cases) {
        QByteArray bytes;
        QString error;
        EXPECT_EQ(ReadDocumentFile(c.path, &bytes, &error), c.expected) << c.path.toStdString();
        EXPECT_TRUE(error.startsWith(c.path)) << error.toStdString();
        IniFile doc;
        EXPECT_EQ(doc.open(c.path), c.expected == DocumentRead::Missing) << c.path.toStdString();
        EXPECT_TRUE(doc.sectionNames().isEmpty());
    }
}

TEST_F(DocumentLimits, TooLargeOrTooManyEntriesIsRefusedWithAMessage)
{
    const QString big = dir.filePath("big.IRS");
    writeBytes(big, "[Agregado]\r\n" + QByteArray(IniFile::MaxDocumentBytes, ' '));
    QByteArray bytes;
    QString error;
    EXPECT_EQ(ReadDocumentFile(big, &bytes, &error), DocumentRead::TooLarge);
    EXPECT_TRUE(error.contains("demasiado grande")) << error.toStdString();
    EXPECT_TRUE(bytes.isEmpty());

    QByteArray many;
    for (qsizetype i = 0; i <= IniFile::MaxDocumentEntries; ++i)
        many += "[s]\n";
    IniFile doc;
    EXPECT_FALSE(doc.parse(many));
    EXPECT_TRUE(doc.errorText().contains("demasiadas")) << doc.errorText().toStdString();
    EXPECT_TRUE(doc.sectionNames().isEmpty());
    many.chop(4);
    EXPECT_TRUE(doc.parse(many));
    // Blank lines cost nothing per line: a file of them at the size limit is still a document.
    EXPECT_TRUE(doc.parse("[Agregado]\r\n" + QByteArray(IniFile::MaxDocumentBytes - 40, '\n') + "Nome_SujA=Ana\r\n"));
    EXPECT_EQ(doc.readString("Agregado", "Nome_SujA"), "Ana");
}

// What a save writes must open again: a document beyond the reading limits is refused before anything is
// written, and the file on disk stays as it was.
TEST_F(DocumentLimits, ASaveThatCouldNotBeOpenedAgainIsRefused)
{
    const QString target = dir.filePath("Definitivo.IRS");
    writeBytes(target, "[Agregado]\r\nNome_SujA=Ana\r\n");
    // Lines ending in LF alone grow by their CR when written: 5 MB of them would be written as 10 MB.
    const QByteArray lfLines = "[Agregado]\n" + QByteArray(IniFile::MaxDocumentBytes * 5 / 8, '\n') + "Nome_SujA=Rui\n";
    QByteArray entries;
    for (qsizetype i = 0; i < IniFile::MaxDocumentEntries; ++i)
        entries += "[s]\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {{"grows past the size", lfLines, "demasiado grande"}, {"one entry too many", entries, "demasiadas"}};
    for (const Case &c : cases) {
        IniFile doc;
        ASSERT_TRUE(doc.parse(c.bytes)) << c.name;
        doc.writeString("Agregado", "Calculado", "1"); // the engine's keys added to what was read
        doc.setFileName(target);
        EXPECT_FALSE(doc.flush()) << c.name;
        EXPECT_TRUE(doc.errorText().contains(c.reason) && doc.errorText().contains("Não foi gravado")) << doc.errorText().toStdString();
        EXPECT_EQ(bytesOf(target), "[Agregado]\r\nNome_SujA=Ana\r\n") << c.name;
        EXPECT_EQ(filesIn(dir.path()), QStringList{"Definitivo.IRS"}) << c.name;
    }
}

// Runs of lines that are not keys are held together, and still written back byte for byte; a key appended
// to such a section goes before its trailing blank lines.
TEST_F(DocumentLimits, StrayLinesRoundTripAndKeysGoBeforeTrailingBlanks)
{
    const QByteArray text = "; top\r\n[A]\r\nk=1\r\n; one\r\nstray\r\n\r\n  \r\n[B]\r\n\r\n";
    IniFile doc;
    ASSERT_TRUE(doc.parse(text));
    EXPECT_EQ(doc.serialize(), text);
    doc.writeString("A", "n", "2");
    doc.writeString("B", "m", "3");
    EXPECT_EQ(doc.serialize(), "; top\r\n[A]\r\nk=1\r\n; one\r\nstray\r\nn=2\r\n\r\n  \r\n[B]\r\nm=3\r\n\r\n");
}

} // namespace
