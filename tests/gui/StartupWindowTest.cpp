#include "AppStartup.h"
#include "store/DataModule.h"
#include "GuiMessages.h"
#include "HouseholdsListWindow.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include "TestSupport.h"

#include <QtTest>

using namespace tav;

class StartupWindowTest : public QObject {
    Q_OBJECT

private:
    test::TestWorkspace *dir = nullptr;
    ScriptedMessages messages;
    MessageService *previous = nullptr;

    QString dataDir() const { return dir->dataDir(); }
    void writeMachine(const QString &name, const QString &value) { dir->writeMachine(name, value); }

private slots:
    void init()
    {
        dir = new test::TestWorkspace;
        messages.clear();
        previous = InstallMessageService(&messages);
    }
    void cleanup()
    {
        InstallMessageService(previous);
        delete dir;
    }

    void refusesAScreenBelow800x600()
    {
        AppStartup startup;
        QVERIFY(!startup.run(QSize(800, 599)));
        QCOMPARE(messages.texts(),
                 QStringList({QString::fromUtf8("Esta aplicação necessita de uma resolução mínima de 800x600.\r\nA resolução actual é de 800x599. A aplicação será terminada.")}));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Error);
        QVERIFY(!startup.mainWindow());
        QVERIFY(!QFileInfo::exists(dataDir() + "/tavessa.dat"));
    }

    void startsInAnEmptyDataDirectory()
    {
        AppStartup startup;
        QVERIFY(startup.run(QSize(1024, 768)));
        QVERIFY(startup.tablesReady());
        QVERIFY(messages.shown().empty());
        QCOMPARE(startup.mainWindow()->panel("Versao")->text(), QString("Tavessa v3.8.2001"));
        QCOMPARE(startup.mainWindow()->panel("Estado")->text(), QString());
        QCOMPARE(startup.mainWindow()->windowTitle(), QString::fromUtf8("Tavessa    <agregado não seleccionado>"));
        QCOMPARE(startup.dataModule()->coefficients().rowCount(), 302);
        QVERIFY(QFileInfo::exists(dataDir() + "/Comuns/CCAE.dat"));
        QVERIFY(startup.householdsList() && startup.householdsList()->isVisible());
        QVERIFY(!startup.mainWindow()->action("Do Quilmar")->isEnabled()); // no family key here
        QCOMPARE(Settings::instance().readMachine("Versao"), QString("3.8.2001.68"));
        QCOMPARE(Settings::instance().readMachine("Pelinor"), QString("0"));
    }

    void olderProgramEndsWhenTheUserSaysNo()
    {
        writeMachine("Versao", "3.8.2001.70");
        messages.answer(MessageButton::No);
        AppStartup startup;
        QVERIFY(!startup.run(QSize(1024, 768)));
        QCOMPARE(messages.shown().size(), size_t(1));
        QVERIFY(messages.shown()[0].text.startsWith(QString::fromUtf8("ATENÇÃO !")));
        QVERIFY(!startup.mainWindow());
        QCOMPARE(Settings::instance().readMachine("Versao"), QString("3.8.2001.70"));
    }

    void missingDataDirectoryFallsBackToTheProgramDirectory()
    {
        writeMachine("BaseDir", dir->path() + "/removed");
        AppStartup startup;
        QVERIFY(startup.run(QSize(1024, 768)));
        QCOMPARE(messages.shown().size(), size_t(1));
        QVERIFY(messages.shown()[0].text.startsWith(QString::fromUtf8("\rImpossível aceder a ")));
        const QString programDir = QCoreApplication::applicationDirPath() + "/";
        QCOMPARE(Settings::instance().readMachine("BaseDir"), programDir);
        startup.mainWindow()->close();
        // Leave the program directory as it was.
        for (const char *f : {"tavessa.dat", "irscontr.dat", "irscoef3.dat", "defprn.dat"})
            QFile::remove(programDir + f);
        QDir(programDir + "Comuns").removeRecursively();
    }

    void rebuildFilesFromTheMenuShowsTheRebuildWindow()
    {
        AppStartup startup;
        QVERIFY(startup.run(QSize(1024, 768)));
        startup.dataModule()->households().insert({{"Num_Cont", "123456789"}, {"Nome", "Ana"}});
        messages.answer(MessageButton::Yes);
        QAction *rebuild = startup.mainWindow()->action("Reconstruir &Ficheiros");
        QVERIFY(rebuild && rebuild->isEnabled());
        rebuild->trigger();
        QCOMPARE(messages.texts().first(), QString::fromUtf8("\rConfirma reconstrução de ficheiros ?"));
        QCOMPARE(messages.shown().size(), size_t(1));
        auto *window = startup.mainWindow()->findChild<RebuildWindow *>();
        QVERIFY(window);
        QVERIFY(window->fileLabelText().startsWith("Ficheiro:"));
        QCOMPARE(window->value(), 100);
        QVERIFY(!window->isVisible());
        QCOMPARE(startup.dataModule()->households().rowCount(), 1);
    }

    void closingDeletesTheWorkingCopy()
    {
        AppStartup startup;
        QVERIFY(startup.run(QSize(1024, 768)));
        DataModule *data = startup.dataModule();
        data->createHouseholdFile("123456789");
        data->openDocument("Definitivo.IRS");
        QVERIFY(QFileInfo::exists(data->workingCopyPath()));
        const QString working = data->workingCopyPath();
        QVERIFY(startup.mainWindow()->close());
        QVERIFY(!QFileInfo::exists(working));
        QVERIFY(QFileInfo::exists(data->householdDir() + "Definitivo.IRS"));
    }

    void hintsShowTheTextAfterTheBar()
    {
        AppStartup startup;
        QVERIFY(startup.run(QSize(1024, 768)));
        QStatusTipEvent tip("Gravar|Gravar os dados do agregado");
        QApplication::sendEvent(startup.mainWindow(), &tip);
        QCOMPARE(startup.mainWindow()->panel("Hint")->text(), QString("Gravar os dados do agregado"));
    }
};

QTEST_MAIN(StartupWindowTest)
#include "StartupWindowTest.moc"
