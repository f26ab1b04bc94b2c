// The backup and restore commands through their windows, driven without blocking: the modal runner, the
// folder chooser and the mount table are replaced, message boxes are scripted.
#include "TestSupport.h"
#include "backup/BackupCommandForm.h"
#include "backup/BackupDialogs.h"
#include "backup/BackupFile.h"
#include "store/DataModule.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <random>

using namespace tav;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray noise(int size)
{
    std::mt19937 rng(42);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(rng() & 0xFF);
    return out;
}

QStringList storedNames(const QString &archive)
{
    TBackupFile backup;
    QStringList lines;
    backup.Information(archive, &lines);
    QStringList names;
    for (const QString &line : lines)
        names << line.section('\t', 0, 0);
    return names;
}

} // namespace

class BackupDialogsTest : public QObject {
    Q_OBJECT

private:
    test::TestWorkspace *dir = nullptr;
    DataModule *data = nullptr;
    TFMain *main = nullptr;
    ScriptedMessages messages;
    MessageService *previous = nullptr;
    int rebuilds = 0;
    QStringList runs;                       // object names of the windows run, in order
    std::function<void(QDialog &)> drive;   // what the "user" does in each window
    QStringList viewLines;
    QStringList viewRows;

    QString dataDir() const { return dir->path() + "/data/"; }
    QString media() const { return QFileInfo(dir->path()).canonicalFilePath() + "/media"; }

    // The default user: in the command form presses "Efectuar Cópia de Segurança", in the backup dialog
    // picks the media folder and starts, in the restore dialog restores, in the contents window reads.
    void defaultDrive(QDialog &d)
    {
        if (auto *form = qobject_cast<TFBackup *>(&d)) {
            form->backupButton()->click();
        } else if (auto *backup = qobject_cast<TBackupDialog *>(&d)) {
            backup->destinations()->folderButton()->click();
            backup->startButton()->click();
        } else if (auto *restore = qobject_cast<TRestoreDialog *>(&d)) {
            restore->restoreButton()->click();
        } else if (auto *view = qobject_cast<TVerBackup *>(&d)) {
            viewLines = view->infoLines();
            for (int i = 0; i < view->list()->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = view->list()->topLevelItem(i);
                viewRows << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
            }
        }
    }

private slots:
    void init()
    {
        dir = new test::TestWorkspace;
        messages.clear();
        previous = InstallMessageService(&messages);
        QDir().mkpath(media());
        QDir().mkpath(dir->path() + "/sys");

        data = new DataModule;
        data->openDatabases(dataDir());
        data->checkTables(false, false);
        data->households().insert({{"Num_Cont", "123456789"}, {"Nome", QString::fromUtf8("Ana Sá")}});
        data->households().insert({{"Num_Cont", "987654321"}, {"Nome", "Bruno Silva"}});
        writeFile(dataDir() + "123456789/Ano2001/Definitivo.IRS", "[Agregado]\r\nNome_SujA=Ana\r\n");
        writeFile(dataDir() + "123456789/Ano2001/Simul.SMU", "[Agregado]\r\nSimulacao=1\r\n");
        writeFile(dataDir() + "123456789/Impressao.IRS", "[Impressao]\r\n");
        writeFile(dataDir() + "987654321/Ano2001/Definitivo.IRS", "[Agregado]\r\nNome_SujA=Bruno\r\n");
        writeFile(dataDir() + "987654321/Ano2001/Definitivo_AnxF.DAT", noise(300'000));

        const QString sysRoot = dir->path() + "/sys";
        BackupHooks().probe = [sysRoot] {
            DestinationProbe probe;
            probe.mountInfoText = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
            probe.sysRoot = sysRoot;
            probe.space = [](const QString &) { return VolumeSpace{100'000'000'000, 50'000'000'000}; };
            probe.writable = [](const QString &) { return true; };
            return probe;
        };
        const QString folder = media();
        BackupHooks().chooseFolder = [folder](QWidget *, const QString &) { return folder; };
        runs.clear();
        viewLines.clear();
        viewRows.clear();
        drive = [this](QDialog &d) { defaultDrive(d); };
        BackupHooks().runModal = [this](QDialog &d) {
            runs << d.objectName();
            drive(d);
            return d.result();
        };
        rebuilds = 0;
        main = new TFMain;
        main->setDataModule(data);
        InstallBackupCommands(main, data, [this] { ++rebuilds; });
    }

    void cleanup()
    {
        delete main;
        delete data;
        ResetBackupHooks();
        InstallMessageService(previous);
        Settings::resetInstance();
        delete dir;
    }

    void commandsAreConnectedAndEnabledWithNoHouseholdOpen()
    {
        for (const char *caption : {"&Efectuar Seguranças", "&Repôr Seguranças"}) {
            QAction *a = main->action(QString::fromUtf8(caption));
            QVERIFY(a);
            QVERIFY(a->isEnabled());
        }
    }

    void backupOfOneHouseholdThenRestoreOverChangedFiles()
    {
        drive = [this](QDialog &d) {
            if (auto *form = qobject_cast<TFBackup *>(&d)) {
                QCOMPARE(form->windowTitle(), QString::fromUtf8("Cópias de Segurança"));
                QCOMPARE(form->grid()->rowCount(), 2);
                form->grid()->selectRow(0);
            }
            defaultDrive(d);
        };
        const QString folderBefore = QDir::currentPath();
        main->action(QString::fromUtf8("&Efectuar Seguranças"))->trigger();
        QCOMPARE(runs, QStringList({"TFBackup", "TBackupDialog"}));
        QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("Segurança efectuada com sucesso !")}));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Information);
        const QString archive = media() + "/COPSEG1.001";
        QVERIFY(QFileInfo::exists(archive));
        TBackupFile info;
        QCOMPARE(info.Information(archive), QString::fromUtf8("Segurança do Agregado 123456789 - Ana Sá"));
        // The print preferences lie outside Ano2001 and stay out.
        QCOMPARE(storedNames(archive), QStringList({"123456789\\Ano2001\\Definitivo.IRS", "123456789\\Ano2001\\Simul.SMU"}));
        QCOMPARE(Settings::instance().readUser("UltimaDriveBackup"), media());
        QCOMPARE(QDir::currentPath(), folderBefore); // the data directory was current only for the backup

        writeFile(dataDir() + "123456789/Ano2001/Definitivo.IRS", "changed");
        QFile::remove(dataDir() + "123456789/Ano2001/Simul.SMU");
        runs.clear();
        messages.clear();
        messages.answer(MessageButton::Ok);  // repor esta segurança
        messages.answer(MessageButton::Ok);  // sucesso
        messages.answer(MessageButton::Yes); // reconstruir
        drive = [this](QDialog &d) {
            auto *restore = qobject_cast<TRestoreDialog *>(&d);
            QVERIFY(restore);
            // The drive of the last backup is proposed.
            QCOMPARE(restore->origins()->current().path, media());
            defaultDrive(d);
        };
        main->action(QString::fromUtf8("&Repôr Seguranças"))->trigger();
        QCOMPARE(runs, QStringList({"TRestoreDialog"}));
        const QStringList texts = messages.texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].startsWith(QString::fromUtf8("Segurança do Agregado 123456789 - Ana Sá\n\nfeita em ")));
        QVERIFY(texts[0].contains(" contem 2 ficheiros com "));
        QCOMPARE(messages.shown()[0].buttons, MessageButton::Ok | MessageButton::Cancel);
        QCOMPARE(texts[1], QString::fromUtf8("Reposição efectuada com sucesso !"));
        QCOMPARE(texts[2], QString("\rReconstruir a Lista de Agregados ?"));
        QCOMPARE(rebuilds, 1);
        QCOMPARE(readAll(dataDir() + "123456789/Ano2001/Definitivo.IRS"), QByteArray("[Agregado]\r\nNome_SujA=Ana\r\n"));
        // A file restored where none was takes the stored name, in its own case.
        QCOMPARE(readAll(dataDir() + "123456789/Ano2001/Simul.SMU"), QByteArray("[Agregado]\r\nSimulacao=1\r\n"));
    }

    void globalBackupHidesTheHouseholdPanelAndTakesEveryHousehold()
    {
        drive = [this](QDialog &d) {
            if (auto *form = qobject_cast<TFBackup *>(&d)) {
                form->show();
                QVERIFY(form->householdPanel()->isVisible());
                form->globalCheck()->setChecked(true);
                QVERIFY(!form->householdPanel()->isVisible());
                QCOMPARE(form->title(), QString::fromUtf8("Segurança de Todos os Agregados"));
            }
            defaultDrive(d);
        };
        main->action(QString::fromUtf8("&Efectuar Seguranças"))->trigger();
        QCOMPARE(storedNames(media() + "/COPSEG1.001"),
                 QStringList({"123456789\\Ano2001\\Definitivo.IRS", "123456789\\Ano2001\\Simul.SMU",
                              "987654321\\Ano2001\\Definitivo.IRS", "987654321\\Ano2001\\Definitivo_AnxF.DAT"}));
    }

    void formProposesTheHouseholdLastOpened()
    {
        Settings::instance().writeMachine("LastAgreg", "987654321");
        TFBackup form(data);
        QCOMPARE(form.grid()->horizontalHeaderItem(0)->text(), QString::fromUtf8("Nº Contribuinte"));
        QCOMPARE(form.grid()->horizontalHeaderItem(1)->text(), QString("Nome"));
        QCOMPARE(form.title(), QString::fromUtf8("Segurança do Agregado 987654321 - Bruno Silva"));
        QCOMPARE(form.specifications(), HouseholdSpecifications("987654321"));
        form.closeButton()->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(runs.isEmpty());
    }

    void rebuildQuestionComesAfterEveryRestore_data()
    {
        QTest::addColumn<bool>("restores");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rebuildCalls");
        QTest::newRow("restored, yes") << true << int(MessageButton::Yes) << 1;
        QTest::newRow("restored, no") << true << int(MessageButton::No) << 0;
        QTest::newRow("closed, yes") << false << int(MessageButton::Yes) << 1;
        QTest::newRow("closed, no") << false << int(MessageButton::No) << 0;
    }
    void rebuildQuestionComesAfterEveryRestore()
    {
        QFETCH(bool, restores);
        QFETCH(int, answer);
        QFETCH(int, rebuildCalls);
        main->action(QString::fromUtf8("&Efectuar Seguranças"))->trigger();
        messages.clear();
        if (restores) {
            messages.answer(MessageButton::Ok);
            messages.answer(MessageButton::Ok);
        }
        messages.answer(MessageButton(answer));
        drive = [this, restores](QDialog &d) {
            auto *restore = qobject_cast<TRestoreDialog *>(&d);
            QVERIFY(restore);
            if (restores)
                defaultDrive(d);
            else
                restore->cancelButton()->click(); // nothing runs: the button closes the dialog
        };
        main->action(QString::fromUtf8("&Repôr Seguranças"))->trigger();
        QCOMPARE(messages.texts().last(), QString("\rReconstruir a Lista de Agregados ?"));
        QCOMPARE(messages.texts().size(), restores ? 3 : 1);
        QCOMPARE(rebuilds, rebuildCalls);
    }

    void cancelWhileTheBackupRuns_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("completed");
        QTest::newRow("abort") << int(MessageButton::Yes) << false;
        QTest::newRow("go on") << int(MessageButton::No) << true;
    }
    void cancelWhileTheBackupRuns()
    {
        QFETCH(int, answer);
        QFETCH(bool, completed);
        BackupRequest request;
        request.title = BackupNames::GlobalTitle();
        request.baseName = BackupNames::BaseName();
        request.specifications = HouseholdSpecifications("987654321");
        const QString previousFolder = QDir::currentPath();
        QDir::setCurrent(dataDir());
        TBackupDialog dialog(request);
        dialog.destinations()->addFolder(media());
        bool asked = false;
        connect(&dialog, &TBackupDialog::progressed, &dialog, [&](const QString &file, int percent) {
            if (asked || percent == 0 || percent == 100)
                return;
            asked = true;
            QCOMPARE(dialog.fileLabel()->text(), file);
            QCOMPARE(dialog.progressBar()->value(), percent);
            QVERIFY(!dialog.startButton()->isEnabled());
            messages.answer(MessageButton(answer));
            dialog.cancelButton()->click();
        });
        dialog.startButton()->click();
        QDir::setCurrent(previousFolder);
        QVERIFY(asked);
        QCOMPARE(messages.texts().first(), QString::fromUtf8("Abortar copia de Segurança ?"));
        QCOMPARE(dialog.result(), completed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(messages.texts().size(), completed ? 2 : 1); // the success message only when completed
        QCOMPARE(dialog.progressBar()->value(), 0);
        QCOMPARE(dialog.fileLabel()->text(), QString());
        QVERIFY(dialog.startButton()->isEnabled());
        QCOMPARE(Settings::instance().readUser("UltimaDriveBackup"), media());
        // An aborted archive has no end: a restore of it does not succeed.
        TBackupFile check;
        check.OnError = [](int, const QString &) {};
        QCOMPARE(check.Restore(media() + "/COPSEG1.001", dir->path() + "/check"), completed);
    }

    void cancelWhileTheRestoreRuns()
    {
        // Large enough that the restore writes part of it while it still reads the archive: the progress then
        // moves before the last files are read, however fast the writers keep up.
        writeFile(dataDir() + "123456789/Ano2001/Definitivo.IRS", noise(9'000'000));
        drive = [this](QDialog &d) {
            auto *form = qobject_cast<TFBackup *>(&d);
            if (form)
                form->globalCheck()->setChecked(true);
            defaultDrive(d);
        };
        main->action(QString::fromUtf8("&Efectuar Seguranças"))->trigger();
        messages.clear();
        TRestoreDialog dialog(BackupNames::BaseName(), dir->path() + "/restored", true);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Reposição  de Segurança"));
        QCOMPARE(dialog.origins()->current().path, media());
        bool asked = false;
        connect(&dialog, &TRestoreDialog::progressed, &dialog, [&](const QString &, int percent) {
            if (asked || percent == 0 || percent == 100)
                return;
            asked = true;
            messages.answer(MessageButton::Yes);
            dialog.cancelButton()->click();
        });
        messages.answer(MessageButton::Ok); // repor esta segurança
        dialog.restoreButton()->click();
        QVERIFY(asked);
        QCOMPARE(messages.texts().last(),
                 QString::fromUtf8("Abortar reposição de Segurança ?\n\nATENÇÃO! Uma reposição incomplecta pode destruir dados.!"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.restoreButton()->isEnabled());
        QVERIFY(!QFileInfo::exists(dir->path() + "/restored/987654321/Ano2001/Definitivo_AnxF.DAT"));
    }

    void viewShowsTheContentsOrNothing()
    {
        TRestoreDialog dialog(BackupNames::BaseName(), dataDir(), true);
        dialog.origins()->addFolder(media());
        dialog.viewButton()->click(); // no archive yet
        QVERIFY(runs.isEmpty());
        QVERIFY(messages.shown().empty());

        main->action(QString::fromUtf8("&Efectuar Seguranças"))->trigger();
        runs.clear();
        dialog.viewButton()->click();
        QCOMPARE(runs, QStringList({"TVerBackup"}));
        const QString archive = media() + "/COPSEG1.001";
        QCOMPARE(viewLines.size(), 3);
        QCOMPARE(viewLines[0], QString::fromUtf8("Segurança do Agregado 123456789 - Ana Sá"));
        QCOMPARE(viewLines[1], archive);
        QVERIFY(viewLines[2].startsWith("Feito em " + QFileInfo(archive).lastModified().toString("dd-MM-yyyy")));
        QVERIFY(viewLines[2].contains(" contem 2 ficheiros com "));
        const QFileInfo definitivo(dataDir() + "123456789/Ano2001/Definitivo.IRS");
        const QFileInfo simulation(dataDir() + "123456789/Ano2001/Simul.SMU");
        const QString day = definitivo.lastModified().toString("dd-MM-yyyy");
        QCOMPARE(viewRows, QStringList({"123456789\\Ano2001\\Definitivo.IRS|" + day + "|" + QString::number(definitivo.size()),
                                        "123456789\\Ano2001\\Simul.SMU|" + simulation.lastModified().toString("dd-MM-yyyy") + "|"
                                            + QString::number(simulation.size())}));
    }

    void contentsWindowColumns()
    {
        ArchiveSummary summary;
        summary.rows.push_back({"a\\b.irs", "01-02-2002", "10"});
        TVerBackup view(summary);
        QCOMPARE(view.windowTitle(), QString::fromUtf8("Ver conteúdo de segurança "));
        QTreeWidget *list = view.list();
        QCOMPARE(list->headerItem()->text(0), QString("Ficheiro"));
        QCOMPARE(list->headerItem()->text(1), QString("Data"));
        QCOMPARE(list->headerItem()->text(2), QString("Tamanho"));
        QCOMPARE(list->columnWidth(0), 350);
        QCOMPARE(list->columnWidth(1), 80);
        QCOMPARE(list->columnWidth(2), 70);
        QVERIFY((list->topLevelItem(0)->textAlignment(2) & Qt::AlignRight) != 0);
    }

    void backupDialogTexts()
    {
        BackupRequest request;
        TBackupDialog dialog(request);
        QCOMPARE(dialog.windowTitle(), QString("Copias de Segurança"));
        QCOMPARE(dialog.startButton()->text(), QString("&Iniciar"));
        QCOMPARE(dialog.startButton()->toolTip(), QString::fromUtf8("Iniciar copia de segurança"));
        QVERIFY(dialog.startButton()->isDefault());
        QCOMPARE(dialog.cancelButton()->toolTip(), QString::fromUtf8("Cancelar operação"));
        dialog.cancelButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(messages.shown().empty());
    }

    // With no destination used before, a backup goes to a removable medium when one is present, else to the
    // documents folder (made when missing), else home: never the root, even where the user may write there.
    void defaultDestinationIsNeverTheRoot_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("documentsPossible");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QString>("expected");   // relative to the test folder; "/" for the root
        QTest::newRow("nothing used before") << "" << true << false << "/home/Documentos";
        QTest::newRow("the root remembered") << "/" << true << false << "/home/Documentos";
        QTest::newRow("no documents folder possible") << "" << false << false << "/home";
        QTest::newRow("a removable medium") << "" << true << true << "/media";
        QTest::newRow("a folder used before") << "/media" << true << false << "/media";
    }
    void defaultDestinationIsNeverTheRoot()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, documentsPossible);
        QFETCH(bool, removable);
        QFETCH(QString, expected);
        const QString base = QFileInfo(dir->path()).canonicalFilePath();
        const QString home = base + "/home";
        QDir().mkpath(home);
        if (!documentsPossible)
            writeFile(home + "/Documentos", "a file where the folder would be");
        const QString documents = home + "/Documentos";
        BackupHooks().defaultFolder = [documents, home] { return DefaultBackupFolder(documents, home); };
        if (!remembered.isEmpty())
            Settings::instance().writeUser("UltimaDriveBackup", remembered == "/" ? remembered : base + remembered);
        QString mounts = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
        if (removable) {
            // A pen drive: its disk says it is removable.
            const QString sys = dir->path() + "/sys";
            writeFile(sys + "/devices/usb1/block/sdb/removable", "1\n");
            writeFile(sys + "/devices/usb1/block/sdb/sdb1/partition", "1\n");
            QDir().mkpath(sys + "/dev/block");
            QVERIFY(QFile::link("../../devices/usb1/block/sdb/sdb1", sys + "/dev/block/8:17"));
            mounts += "2 1 8:17 / " + media() + " rw - vfat /dev/sdb1 rw\n";
        }
        const QString sysRoot = dir->path() + "/sys";
        BackupHooks().probe = [sysRoot, mounts] {
            DestinationProbe probe;
            probe.mountInfoText = mounts;
            probe.sysRoot = sysRoot;
            probe.space = [](const QString &) { return VolumeSpace{100'000'000'000, 50'000'000'000}; };
            probe.writable = [](const QString &) { return true; }; // as for a privileged user
            return probe;
        };
        BackupRequest request;
        TBackupDialog dialog(request);
        QCOMPARE(dialog.destinations()->current().path, expected == "/" ? expected : base + expected);
        if (expected == "/home/Documentos")
            QVERIFY(QFileInfo(documents).isDir());
    }

    void missingDestinationLeavesTheDialogOpen()
    {
        BackupRequest request;
        request.baseName = BackupNames::BaseName();
        TBackupDialog dialog(request);
        QDir().mkpath(media() + "/gone");
        dialog.destinations()->addFolder(media() + "/gone");
        QDir(media() + "/gone").removeRecursively();
        dialog.startButton()->click();
        QCOMPARE(messages.texts(), QStringList({"Impossivel abrir destino !"}));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.startButton()->isEnabled());
    }
};

QTEST_MAIN(BackupDialogsTest)
#include "BackupDialogsTest.moc"
