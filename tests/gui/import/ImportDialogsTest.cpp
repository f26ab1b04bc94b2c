// The two import windows driven without blocking: the disks searched and the file dialog replaced by hooks,
// the household choice scripted, message boxes scripted.
#include "TestSupport.h"
#include "DialogRunner.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "document/IniFile.h"
#include "households/Households.h"
#include "import/ImportDialogs.h"
#include "store/DataModule.h"
#include "store/TableDefs.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tav;

namespace {

QByteArray record(const QString &nif, const QByteArray &name)
{
    QByteArray r(int(ExchangeRecordSize), ' ');
    r.replace(260, nif.size(), nif.toLatin1());
    r.replace(205, name.size(), name);
    r[51] = 2;
    return r;
}

} // namespace

class ImportDialogsTest : public QObject {
    Q_OBJECT

private:
    ScriptedMessages messages;
    std::unique_ptr<test::TestSession> session;
    std::unique_ptr<DataModule> data;
    const QString a = test::MakeNif(20000001);
    const QString b = test::MakeNif(20000002);

    QString path(const QString &relative) const { return session->workspace.path() + "/" + relative; }
    QString dataDir() const { return session->workspace.dataDir(); }

    // The previous edition's data under relative: its list with a and b, each with a definitive return.
    QString writePrevious(const QString &relative)
    {
        const QString dir = path(relative) + "/";
        QDir().mkpath(dir);
        TableDef def = TableDefs::Households();
        def.name = "IRSLista";
        Table list(dir, def);
        list.createEmpty();
        list.open();
        for (const QString &nif : {a, b}) {
            list.insert({{"Num_Cont", nif}, {"Nome", "Nome " + nif}, {"Concluido", false}});
            IniFile doc;
            doc.setFileName(dir + nif + "/Definitivo.IRS");
            QDir().mkpath(dir + nif);
            doc.writeString("Agregado", "Nome_SujA", "Nome " + nif);
            doc.writeString("Agregado", "Rua", "Rua " + nif);
            doc.flush(true);
        }
        list.close();
        return dir;
    }
    void writeFamily(const QString &name, const QString &value)
    {
        {
            QSettings ini(session->workspace.settingsDir() + "/machine.ini", QSettings::IniFormat);
            ini.setValue("Software/Norvelta/Quilmar/" + name, value);
        }
        Settings::resetInstance();
    }
    Households households() { return Households(*data); }

private slots:
    void init()
    {
        session = std::make_unique<test::TestSession>(messages);
        session->workspace.writeMachine("Pelinor", "1");
        data = std::make_unique<DataModule>();
        data->openDatabases(dataDir());
        QVERIFY(data->startupTableCheck());
        ImportHooks().searchRoots = [this] { return QStringList{path("discos")}; };
        ImportHooks().chooseExchangeFile = [](QWidget *, const QString &) { return QString(); };
    }
    void cleanup()
    {
        ResetImportHooks();
        data.reset();
        session.reset();
    }

    void familyKeyNamesTheOnlyDirectory()
    {
        const QString prev = writePrevious("quilmar");
        writeFamily("BaseDir", path("quilmar"));
        PreviousImportDialog dialog(*data, nullptr);
        dialog.prepare();
        QCOMPARE(dialog.directoryChoice()->count(), 1);
        QCOMPARE(dialog.directoryChoice()->currentText(), prev);
        QVERIFY(!dialog.directoryChoice()->isEnabled());
        QVERIFY(dialog.listExists());
        QVERIFY(dialog.importButton()->isEnabled());
        QVERIFY(messages.texts().isEmpty());

        // The data boxes decide "&Importar" on their own; "Confirmar cada Agregado" follows all-households.
        QVERIFY(!dialog.confirmEach()->isEnabled());
        dialog.allHouseholds()->setChecked(true);
        QVERIFY(dialog.confirmEach()->isEnabled());
        dialog.generalInfo()->setChecked(false);
        QVERIFY(!dialog.importButton()->isEnabled());
        dialog.properties()->setChecked(true);
        QVERIFY(dialog.importButton()->isEnabled());
    }

    void searchFindsListsOrSaysNone()
    {
        {
            PreviousImportDialog dialog(*data, nullptr);
            dialog.prepare();
            QCOMPARE(messages.texts(), QStringList({PreviousTexts::noListsFound()}));
            QVERIFY(!dialog.importButton()->isEnabled());
        }
        messages.clear();
        const QString first = writePrevious("discos/a/quilmar");
        const QString second = writePrevious("discos/b");
        PreviousImportDialog dialog(*data, nullptr);
        dialog.prepare();
        QCOMPARE(dialog.directoryChoice()->count(), 2);
        QCOMPARE(dialog.directoryChoice()->itemText(0), first);
        QCOMPARE(dialog.directoryChoice()->itemText(1), second);
        QVERIFY(dialog.directoryChoice()->isEnabled());
        QCOMPARE(dialog.directory(), first);
        QVERIFY(dialog.importButton()->isEnabled());
    }

    void singleHouseholdChosenInTheGrid()
    {
        writePrevious("quilmar");
        writeFamily("BaseDir", path("quilmar"));
        PreviousImportDialog dialog(*data, nullptr);
        dialog.prepare();
        ScriptedDialogs dialogs;
        dialogs.push([this](QDialog &d) {
            auto &choice = static_cast<HouseholdChoiceDialog &>(d);
            if (choice.windowTitle() != "Selecção de Agregado" || choice.grid()->rowCount() != 2)
                return int(QDialog::Rejected);
            choice.grid()->selectRow(1);
            return int(QDialog::Accepted);
        });
        dialog.importButton()->click();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(messages.texts(), QStringList({"\rImportação concluída."}));
        QVERIFY(!households().find(a));
        QVERIFY(households().find(b));
        QCOMPARE(IniFile(data->householdDirFor(b) + "Definitivo.IRS").readString("Agregado", "Rua"), "Rua " + b);

        messages.clear();
        dialogs.push([](QDialog &) { return int(QDialog::Rejected); });
        dialog.importButton()->click();
        QCOMPARE(messages.texts(), QStringList({"\rImportação cancelada."}));
        QVERIFY(!households().find(a));
    }

    void exchangeFileCheckedOnBrowse()
    {
        const QString bad = path("mau.2000");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(record(a, "A") + "x");
        f.close();
        ImportHooks().chooseExchangeFile = [bad](QWidget *, const QString &) { return bad; };
        ExchangeImportDialog dialog(*data, nullptr);
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        dialog.browseButton()->click();
        QCOMPARE(messages.texts(), QStringList({"Tipo/Estrutura de ficheiro inválido."}));
        QCOMPARE(messages.shown().front().buttons, int(MessageButton::Cancel));
        QVERIFY(dialog.fileEdit()->text().isEmpty());

        // A file that disappeared after browsing: its error, no closing information.
        messages.clear();
        dialog.fileEdit()->setText(path("nao-existe.2000"));
        dialog.importButton()->click();
        QCOMPARE(messages.texts(), QStringList({"Impossível abrir o ficheiro " + path("nao-existe.2000") + "."}));
    }

    void exchangeImportWithTheChosenDomicile()
    {
        const QString file = path("Agregado.2000");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(record(a, "Jos\xe9") + record(b, "Rita"));
        f.close();
        ImportHooks().chooseExchangeFile = [file](QWidget *, const QString &) { return file; };
        ExchangeImportDialog dialog(*data, nullptr);
        dialog.browseButton()->click();
        QVERIFY(messages.texts().isEmpty());
        dialog.domicile()->button(1)->setChecked(true); // "&Açores"
        messages.answer(MessageButton::Yes);
        messages.answer(MessageButton::YesToAll);
        dialog.importButton()->click();
        QCOMPARE(messages.texts().size(), 3);
        QCOMPARE(messages.shown()[0].buttons,
                 int(MessageButton::Yes) | int(MessageButton::No) | int(MessageButton::Cancel) | int(MessageButton::YesToAll));
        QCOMPARE(messages.texts().last(), QString("\rImportação concluída."));
        QVERIFY(dialog.isEnabled());
        const IniFile doc(data->householdDirFor(a) + ExchangeDocumentName());
        QCOMPARE(doc.readString("Agregado", "Nome_SujA"), QString("José"));
        QCOMPARE(doc.readInteger("Agregado", "DomFiscal"), 1);
        QVERIFY(households().find(b));
    }

    void menuEntriesFollowTheFirstStartMarker()
    {
        for (const char *marker : {"1", "0"}) {
            session->workspace.writeMachine("Pelinor", marker);
            TFMain main;
            main.setDataModule(data.get());
            InstallImportCommands(&main, data.get());
            QCOMPARE(main.action("Do Quilmar")->isEnabled(), QByteArray(marker) == "1");
            QVERIFY(main.action("De outro programa")->isEnabled());
        }
    }
};

QTEST_MAIN(ImportDialogsTest)
#include "ImportDialogsTest.moc"
