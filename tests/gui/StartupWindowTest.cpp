#include "AppStartup.h"
#include "DialogRunner.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "store/DataModule.h"
#include "GuiMessages.h"
#include "HouseholdsListWindow.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include "TestSupport.h"

#include <QtTest>

using namespace tav;

class StartupWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestSession> session;
    test::TestWorkspace *dir = nullptr;
    ScriptedMessages messages;

    QString dataDir() const { return dir->dataDir(); }
    void writeMachine(const QString &name, const QString &value) { dir->writeMachine(name, value); }

private slots:
    void init()
    {
        session = std::make_unique<test::TestSession>(messages);
        dir = &session->workspace;
    }
    void cleanup()
    {
        session.reset();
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

    // The list is the window with the keyboard whenever it is shown: at start-up, even when the main window
    // takes the activation after it, and after a household is closed.
    void theHouseholdsListHasTheKeyboardWheneverItIsShown()
    {
        AppStartup startup;
        QVERIFY(startup.run());
        TFMain *main = startup.mainWindow();
        DataModule *data = startup.dataModule();
        for (int i = 1; i <= 2; ++i) {
            const QString nif = test::MakeNif(12345670 + i);
            data->households().insert({{"Num_Cont", nif}, {"Nome", QString("AGREGADO %1").arg(i)}, {"Concluido", false}});
            data->createHouseholdFile(nif);
            IniFile doc(data->householdDirFor(nif) + "Definitivo.IRS");
            ConvertDocument(doc);
            doc.flush();
        }
        HouseholdsListWindow *list = startup.householdsList();
        list->refresh();
        list->selectRow(0);
        // A window manager activates the main window once it is mapped.
        main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(list));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->grid()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(list->grid()->currentIndex().row(), 1);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // opens the second household
        QVERIFY2(main->householdOpen(), qPrintable(messages.texts().join('\n')));
        QVERIFY(!main->householdsList());
        QVERIFY(main->closeHousehold());
        list = main->householdsList();
        QVERIFY(list && list->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(list));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->grid()));

        // Alt+N is the list's "&Novo" at once.
        ScriptedDialogs dialogs;
        QString title;
        dialogs.push([&title](QDialog &d) {
            title = d.windowTitle();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(dialogs.pending(), 0); // a mnemonic clicks its button a moment later
        QVERIFY(!title.isEmpty());
        main->close();
    }

    void theMainWindowIsMaximisedOnTheAvailableArea()
    {
        AppStartup startup;
        QVERIFY(startup.run());
        QVERIFY(startup.mainWindow()->isMaximized());
        QTRY_COMPARE(startup.mainWindow()->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
    }

    void qtsOwnDialogsSpeakPortuguese()
    {
        AppStartup startup;
        QVERIFY(startup.run());
        QFileDialog dialog(nullptr, "Guardar", dir->path(), "PDF (*.pdf)");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList buttons;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            buttons << b->text();
        QVERIFY2(buttons.contains("&Gravar"), qPrintable(buttons.join('|')));
        QVERIFY2(buttons.contains("Cancelar"), qPrintable(buttons.join('|')));
        startup.mainWindow()->close();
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
