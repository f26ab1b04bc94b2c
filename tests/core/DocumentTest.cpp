#include "store/DataModule.h"
#include "app/MessageService.h"
#include "store/TableDefs.h"
#include "document/SafeFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace tav;

namespace {

class DocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};
    DataModule data;

    void SetUp() override
    {
        data.openDatabases(dir.path());
        data.checkTables(false, true);
    }
    QString householdDir() const { return dir.path() + "/123456789/Ano2001/"; }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(DocumentTest, CreateHouseholdFileWritesTheCreationDate)
{
    data.createHouseholdFile("123456789");
    EXPECT_EQ(data.householdDir(), householdDir());
    EXPECT_EQ(readFile(householdDir() + "Definitivo.IRS"),
              "[Criacao]\r\nData=" + QDate::currentDate().toString("dd-MM-yyyy").toLatin1() + "\r\n");
}

TEST_F(DocumentTest, WorkingCopyTakesAllWritesUntilSaved)
{
    data.createHouseholdFile("123456789");
    const ConversionResult r = data.openDocument("Definitivo.IRS");
    EXPECT_TRUE(r.changed); // a new document runs every conversion stage
    EXPECT_TRUE(QFileInfo::exists(householdDir() + "trabalho.irs"));
    data.document().writeString("Agregado", "Nome_SujA", "Ana");
    ASSERT_TRUE(data.flushDocument());
    EXPECT_FALSE(readFile(householdDir() + "Definitivo.IRS").contains("Ana"));
    EXPECT_TRUE(readFile(householdDir() + "trabalho.irs").contains("Nome_SujA=Ana"));
    for (const char *t : {"Definitivo-MV.DAT", "Definitivo-RA.DAT", "Definitivo-AnxF.dat", "Definitivo-MV.BAK", "Definitivo-RA.BAK"})
        EXPECT_TRUE(QFileInfo::exists(householdDir() + t)) << t;
    data.closeDocument();
    data.deleteWorkingCopy();
    EXPECT_FALSE(QFileInfo::exists(householdDir() + "trabalho.irs"));
}

// The working copy and the maps' snapshots are scratch: an open syncs neither (a crash leaves the documents
// as they were, and the next open remakes both), while a save of the working copy reaches the disk before it
// replaces the document, and a save whose sync fails leaves the document as it was.
TEST_F(DocumentTest, OpeningSyncsNothingOfItsOwnAndASaveSyncsItsDocument)
{
    data.createHouseholdFile("123456789");
    writeFile(householdDir() + "Definitivo.IRS", "[Agregado]\r\nVersao=2001\r\nSubVersao=2\r\nNome_SujA=Ana\r\n");
    QStringList synced;
    SetSaveFaultHook([&synced](SaveStep step, const QString &target) {
        if (step == SaveStep::Sync)
            synced << QFileInfo(target).fileName();
        return 0;
    });
    struct HookOff {
        ~HookOff() { SetSaveFaultHook({}); }
    } hookOff;

    data.openDocument("Definitivo.IRS"); // the first open makes the tables, which are kept
    for (const QString &name : synced)
        EXPECT_FALSE(name.endsWith(".BAK") || name.endsWith(".IDK") || name == "trabalho.irs") << name.toStdString();
    data.closeDocument();
    synced.clear();
    data.openDocument("Definitivo.IRS");
    data.document().writeString("Agregado", "Nome_SujA", "Rui");
    ASSERT_TRUE(data.flushDocument());
    EXPECT_EQ(synced, QStringList());
    EXPECT_TRUE(readFile(householdDir() + "trabalho.irs").contains("Nome_SujA=Rui"));

    SetSaveFaultHook([](SaveStep step, const QString &) { return step == SaveStep::Sync ? EIO : 0; });
    EXPECT_FALSE(data.saveWorkingCopyAs("Definitivo.IRS"));
    EXPECT_TRUE(readFile(householdDir() + "Definitivo.IRS").contains("Nome_SujA=Ana"));
    SetSaveFaultHook([&synced](SaveStep step, const QString &target) {
        if (step == SaveStep::Sync)
            synced << QFileInfo(target).fileName();
        return 0;
    });
    ASSERT_TRUE(data.saveWorkingCopyAs("Definitivo.IRS"));
    EXPECT_EQ(synced, QStringList{"Definitivo.IRS"});
    EXPECT_TRUE(readFile(householdDir() + "Definitivo.IRS").contains("Nome_SujA=Rui"));
}

// Opening takes the maps' snapshot as they stand, over whatever an earlier run (or a crash) left as the
// snapshot, so that reverting goes back to the maps as they were opened.
TEST_F(DocumentTest, OpeningSnapshotsTheMapsOverAStaleSnapshot)
{
    data.createHouseholdFile("123456789");
    data.openDocument("Definitivo.IRS");
    data.capitalGainsMap()->insert({{"Sujeito", "A"}, {"Descricao", "kept"}});
    data.closeDocument();
    writeFile(householdDir() + "Definitivo-MV.BAK", "torn by a power cut");
    data.openDocument("Definitivo.IRS");
    Table *map = data.capitalGainsMap();
    ASSERT_TRUE(map && map->isOpen());
    map->insert({{"Sujeito", "A"}, {"Descricao", "discarded"}});
    ASSERT_TRUE(data.revertMaps());
    ASSERT_TRUE(map->isOpen());
    ASSERT_EQ(map->rowCount(), 1);
    EXPECT_EQ(map->rows().front().value("Descricao").toString(), "kept");
}

TEST_F(DocumentTest, SimulationUsesItsOwnFileAndTables)
{
    writeFile(householdDir() + "teste.smu", "[Agregado]\r\nVersao=2001\r\nSubVersao=2\r\nNome_SujA=Sim\r\n");
    data.setHouseholdDir(householdDir());
    EXPECT_FALSE(data.openDocument("Teste.SMU").changed);
    EXPECT_EQ(data.document().readString("Agregado", "Nome_SujA"), "Sim");
    for (const char *t : {"Teste-MV.DAT", "Teste-RA.DAT", "Teste-AnxF.dat"})
        EXPECT_TRUE(QFileInfo::exists(householdDir() + t)) << t;
}

TEST_F(DocumentTest, NamesResolveWithoutRegardToCase)
{
    writeFile(householdDir() + "DEFINITIVO.irs", "[Agregado]\r\nVersao=2001\r\nSubVersao=2\r\nNome_SujA=Caps\r\n");
    writeFile(householdDir() + "Trabalho.IRS", "[Agregado]\r\nNome_SujA=Stale\r\n"); // left by a crash
    data.setHouseholdDir(householdDir());
    data.openDocument("Definitivo.IRS");
    EXPECT_EQ(data.document().readString("Agregado", "Nome_SujA"), "Caps");
    EXPECT_FALSE(QFileInfo::exists(householdDir() + "Trabalho.IRS"));
    EXPECT_EQ(data.householdDirFor("123456789"), householdDir());
}

TEST_F(DocumentTest, MissingSourceIsCreatedAndTheDocumentStartsEmpty)
{
    data.setHouseholdDir(householdDir());
    QDir().mkpath(householdDir());
    data.openDocument("Nova.SMU");
    EXPECT_TRUE(readFile(householdDir() + "nova.smu").startsWith("[Criacao]\r\nData="));
    EXPECT_EQ(data.document().readString("Agregado", "Nome_SujA"), "");
}

TEST_F(DocumentTest, MapsRevertToTheirSnapshotAndSaveUnderANewName)
{
    data.createHouseholdFile("123456789");
    data.openDocument("Definitivo.IRS");
    Table *map = data.capitalGainsMap();
    ASSERT_TRUE(map && map->isOpen());
    map->insert({{"Sujeito", "A"}, {"Descricao", "kept"}});
    data.snapshotMaps();
    map->insert({{"Sujeito", "A"}, {"Descricao", "discarded"}});
    EXPECT_EQ(map->rowCount(), 2);
    data.revertMaps();
    ASSERT_TRUE(map->isOpen());
    EXPECT_EQ(map->rowCount(), 1);

    map->insert({{"Sujeito", "B"}, {"Descricao", "in the simulation"}});
    data.saveMapsAs("Sim1");
    EXPECT_TRUE(QFileInfo::exists(householdDir() + "Sim1-MV.DAT"));
    // The open maps are now the simulation's; the definitive maps went back to their snapshot.
    EXPECT_EQ(QFileInfo(data.capitalGainsMap()->filePath()).fileName(), "Sim1-MV.DAT");
    EXPECT_EQ(data.capitalGainsMap()->rowCount(), 2);
    Table definitive(householdDir(), TableDefs::CapitalGainsMap("Definitivo"));
    definitive.open();
    EXPECT_EQ(definitive.rowCount(), 1);
}

} // namespace
