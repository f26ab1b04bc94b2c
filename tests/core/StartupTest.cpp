#include "app/MessageService.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/Version.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

class StartupTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};
    std::unique_ptr<Settings> settings = std::make_unique<Settings>(dir.path());

    void setFamily(const QString &name, const QString &value)
    {
        QSettings ini(dir.path() + "/machine.ini", QSettings::IniFormat);
        ini.setValue("Software/Norvelta/Quilmar/" + name, value);
        ini.sync();
        settings = std::make_unique<Settings>(dir.path()); // re-read
    }
};

TEST_F(StartupTest, FirstRunWithoutFamilyKeyThenFamilyAppears)
{
    EXPECT_EQ(MigrateFromFamily(*settings), MigrationOutcome::FamilyMissing);
    EXPECT_EQ(settings->readMachine("Pelinor"), "0");
    EXPECT_FALSE(FamilyImportEnabled(*settings));

    setFamily("BaseDir", "/data/old");
    EXPECT_EQ(MigrateFromFamily(*settings), MigrationOutcome::FamilyFound);
    EXPECT_EQ(settings->readMachine("Pelinor"), "1");
    EXPECT_EQ(settings->readMachine("BaseDir"), ""); // a "0" marker copies nothing
    EXPECT_TRUE(FamilyImportEnabled(*settings));
}

TEST_F(StartupTest, FirstRunWithFamilyKeyCopiesFourValuesOnce)
{
    setFamily("BaseDir", "/data/old");
    setFamily("DomFiscal", "2");
    setFamily("NifTOC", "123456789");
    EXPECT_EQ(MigrateFromFamily(*settings), MigrationOutcome::FamilyFoundAndCopied);
    EXPECT_EQ(settings->readMachine("BaseDir"), "/data/old");
    EXPECT_EQ(settings->readMachineInteger("DomFiscal"), 2);
    EXPECT_EQ(settings->readMachine("NifTOC"), "123456789");
    EXPECT_EQ(settings->readMachine("ImportPath"), "");

    settings->writeMachine("BaseDir", "/data/new");
    EXPECT_EQ(MigrateFromFamily(*settings), MigrationOutcome::Skipped);
    EXPECT_EQ(settings->readMachine("BaseDir"), "/data/new");
}

TEST_F(StartupTest, SettingsReadRules)
{
    EXPECT_EQ(settings->readMachine("Missing"), "");
    EXPECT_EQ(settings->readMachineInteger("Missing"), 0);
    settings->writeMachine("DomFiscal", "x");
    EXPECT_EQ(settings->readMachineInteger("DomFiscal"), 0);
    settings->writeUser("Preview.Zoom", "3");
    EXPECT_EQ(settings->readUser("Preview.Zoom"), "3");
    EXPECT_EQ(settings->readMachine("Preview.Zoom"), ""); // the scopes are apart
    // The key path of the registry is kept in the files.
    QSettings ini(dir.path() + "/user.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.value("Software/Norvelta/Tavessa/Preview.Zoom").toString(), "3");
}

TEST(Version, NumbersAndShownText)
{
    EXPECT_EQ(VersionNumber("3.8.2001.68"), 38200168);
    EXPECT_EQ(VersionNumber("3.8.2001.7a"), 0);
    EXPECT_EQ(VersionNumber(""), 0);
    EXPECT_EQ(VersionShown("3.8.2001.68"), "3.8.2001");
    EXPECT_EQ(VersionShown("03.08.2001.1"), "3.8.2001");
    EXPECT_FALSE(FileVersion().isEmpty());
    EXPECT_GT(VersionNumber(FileVersion()), 0);
}

TEST_F(StartupTest, OlderProgramAsksAndKeepsTheStoredVersion)
{
    settings->writeMachine("Versao", "3.8.2001.70");
    messages.answer(MessageButton::Yes);
    EXPECT_TRUE(CheckVersion(*settings, "3.8.2001.68"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages.shown()[0].text,
              QString::fromUtf8("ATENÇÃO !\nEsta versão (3.8.2001.68) do Tavessa é anterior à versão 3.8.2001.70\nque já esteve instalada neste "
                                "computador.\nPodem ocorrer erros pois os ficheiros estão numa versão mais recente !\n\n"
                                "                 Deseja continuar (por sua conta e risco) ?"));
    EXPECT_EQ(settings->readMachine("Versao"), "3.8.2001.70");
    messages.answer(MessageButton::No);
    EXPECT_FALSE(CheckVersion(*settings, "3.8.2001.68"));
}

TEST_F(StartupTest, NewerOrFirstProgramStoresItsVersion)
{
    EXPECT_TRUE(CheckVersion(*settings, "3.8.2001.68"));
    EXPECT_EQ(settings->readMachine("Versao"), "3.8.2001.68");
    settings->writeMachine("Versao", "3.8.2001.7x"); // letters compare as 0
    EXPECT_TRUE(CheckVersion(*settings, "3.8.2001.68"));
    EXPECT_EQ(settings->readMachine("Versao"), "3.8.2001.68");
    EXPECT_TRUE(messages.shown().empty());
}

TEST(ScreenCheck, RefusesBelow800x600)
{
    EXPECT_EQ(ScreenTooSmallMessage(800, 599),
              QString::fromUtf8("Esta aplicação necessita de uma resolução mínima de 800x600.\r\nA resolução actual é de 800x599. A aplicação será terminada."));
    EXPECT_TRUE(ScreenTooSmallMessage(799, 600).contains("799x600. "));
    EXPECT_TRUE(ScreenTooSmallMessage(800, 600).isEmpty());
}

TEST_F(StartupTest, DataDirectoryRules)
{
    const QString program = dir.path() + "/prog";
    const QString user = dir.path() + "/user";
    QDir().mkpath(program);
    // Empty: the program directory, stored.
    EXPECT_EQ(ChooseDataDirectory(*settings, program, user), program + "/");
    EXPECT_EQ(settings->readMachine("BaseDir"), program + "/");
    // Missing: one error box naming it, then the program directory.
    settings->writeMachine("BaseDir", dir.path() + "/gone");
    EXPECT_EQ(ChooseDataDirectory(*settings, program, user), program + "/");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8("\rImpossível aceder a ") + dir.path() + "/gone\r\nVerifique o caminho para os dados.");
    // Existing: kept as it is.
    settings->writeMachine("BaseDir", user);
    QDir().mkpath(user);
    EXPECT_EQ(ChooseDataDirectory(*settings, program, user), user + "/");
}

TEST_F(StartupTest, UnwritableProgramDirectoryFallsBackToTheUsersFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    const QString program = dir.path() + "/prog";
    QDir().mkpath(program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    const QString user = dir.path() + "/user";
    EXPECT_EQ(ChooseDataDirectory(*settings, program, user), user + "/");
    EXPECT_EQ(settings->readMachine("BaseDir"), user + "/");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
