/*
 * Qt Test cases that drive the households list window of a fully started application and check its
 * buttons, dialogs, messages, files and settings. Each test gets a fresh TestSession from init(),
 * boots the program with start(), and cleanup() destroys the application before the session.
 * Dialogs never run modally: a runner installed on the list hands each one to a scripted handler,
 * and ScriptedMessages records every message and supplies the scripted answers. The same
 * executable also serves as a second process that holds a row lock, so tests can check how the
 * window reacts to a row used elsewhere.
 */
#include "AppStartup.h"
#include "DialogRunner.h"
#include "store/DataModule.h"
#include "store/FileLock.h"
#include "households/Households.h"
#include "HouseholdsListWindow.h"
#include "document/IniFile.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "households/HouseholdDialogs.h"
#include "households/HouseholdsModel.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include "TestSupport.h"

#include <QtTest>

#include <cstdio>

using namespace tav;
using tav::test::MakeNif;

namespace {


// The other copy of the program: this executable started with "--hold-row-lock <file>" takes the row lock
// and keeps it until its standard input closes or it is killed.
int HoldRowLock(const char *path)
{
    const QString file = QString::fromLocal8Bit(path);
    QDir().mkpath(QFileInfo(file).path());
    FileLock lock(file);
    // A non-blocking exclusive attempt. If another process holds the file, "busy" is printed and
    // the exit code is 1, so a caller can wait for the process to finish and read its answer.
    if (!lock.tryLock(FileLock::Mode::Exclusive)) {
        std::puts("busy");
        return 1;
    }
    // The parent test waits for this exact line before acting, and the flush makes sure it leaves
    // the pipe at once rather than sitting in the stdio buffer.
    std::puts("locked");
    std::fflush(stdout);
    // Blocks on the parent's write channel, which stays open for the life of the QProcess. The
    // lock is held until that channel closes or the process is killed, when the system releases
    // it.
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

// Counts page objects in a PDF by raw byte search; returns -1 if the file cannot be opened.
int PdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    // Requiring a newline, carriage return, space or slash right after "/Type /Page" keeps "/Type
    // /Pages" (the page tree node) out of the count, since there the next byte is 's'.
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ") + bytes.count("/Type /Page/"));
}

// Returns the PDF's text laid out as on the page, or an empty string when pdftotext is not on the
// PATH.
QString PdfText(const QString &file)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return QString();
    QProcess p;
    // The "-" output argument makes pdftotext write to standard output, which is read back below;
    // output is taken even if the 30 second wait expires.
    p.start(tool, {"-layout", file, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each private slot is one test. The helpers reach the running program only through startup, so
// they must be called after start().
class HouseholdsListTest : public QObject {
    Q_OBJECT

private:
    // Owns the temporary workspace and settings for one test; created in init() and destroyed in
    // cleanup().
    std::unique_ptr<test::TestSession> session;
    // Points into session, so it is only valid between init() and cleanup().
    test::TestWorkspace *dir = nullptr;
    // Shared with the session so that every message the program shows lands here and takes its
    // answers from here.
    ScriptedMessages messages;
    // Null until start() runs; reset first in cleanup() so the program closes while its workspace
    // still exists.
    std::unique_ptr<AppStartup> startup;

    QString dataDir() const { return dir->dataDir(); }
    // Relies on dataDir() ending in '/', which windowFrameAndPlacement checks; for a nif "X" the
    // result is dataDir() + "X/Ano2001/".
    QString householdDir(const QString &nif) const { return dataDir() + nif + "/Ano2001/"; }
    TFMain *mainWin() const { return startup->mainWindow(); }
    DataModule *data() const { return startup->dataModule(); }
    HouseholdsListWindow *list() const { return startup->householdsList(); }

    void writeMachine(const QString &name, const QString &value) { dir->writeMachine(name, value); }
    void start()
    {
        // Replacing a previous instance would destroy the earlier program first, so start() is
        // meant to be called once per test.
        startup = std::make_unique<AppStartup>();
        QVERIFY(startup->run(QSize(1024, 768)));
        QVERIFY(list());
        QVERIFY(list()->isVisible());
        // Drops whatever startup itself reported, so later checks see only messages caused by the
        // test.
        messages.clear();
    }
    // Households made through the core, then shown.
    void addHouseholds(const QList<QPair<QString, QString>> &households)
    {
        // Rows are created through the core, not the UI, and the list must be refreshed by hand to
        // show them. Any problem other than None fails the test.
        Households h(*data());
        for (const auto &p : households)
            QCOMPARE(h.create(p.first, p.second), HouseholdProblem::None);
        list()->refresh();
    }
    void writeDocument(const QString &path, const QString &nif, const QString &name)
    {
        // The household folder may not exist yet, so its path is created before the document is
        // written.
        QDir().mkpath(QFileInfo(path).path());
        IniFile doc;
        doc.setFileName(path);
        doc.writeString("Agregado", "NFC_A", nif);
        doc.writeString("Agregado", "Nome_SujA", name);
        // Writes only the two Agregado keys that the rebuild and the rename read back.
        QVERIFY(doc.flush(true));
    }
    QStringList listedNifs() const
    {
        QStringList out;
        for (const HouseholdRow &r : list()->model()->rows())
            out << r.nif;
        return out;
    }
    // Runs the given dialog handler for dialogs of type D; other dialogs fail the test.
    template <typename D>
    void onDialog(std::function<int(D &)> handler)
    {
        // Replaces any runner set before, so each call scripts only the dialogs that follow. A
        // dialog of another type is rejected with a warning instead of being handled.
        list()->setDialogRunner([handler](QDialog &d) {
            D *typed = qobject_cast<D *>(&d);
            if (!typed) {
                qWarning("unexpected dialog %s", qPrintable(d.windowTitle()));
                return int(QDialog::Rejected);
            }
            return handler(*typed);
        });
    }
    // Objects scheduled with deleteLater() are only destroyed when these events run. Without this,
    // a QPointer to the closed list would still be set.
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void init()
    {
        // A new session per test keeps the workspace, settings and recorded messages from one test
        // out of the next.
        session = std::make_unique<test::TestSession>(messages);
        dir = &session->workspace;
    }
    void cleanup()
    {
        // Order matters: the program is destroyed before the workspace it uses.
        startup.reset();
        session.reset();
    }

    void windowFrameAndPlacement()
    {
        start();
        QVERIFY(list()->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(list()->windowTitle(), QString("Lista de Agregados"));
        const QRect m = mainWin()->geometry();
        // The list is centred on the main window and then raised 20 pixels. For a centre of (512,
        // 384) and a 600x400 list the expected point is (212, 164).
        QCOMPARE(list()->pos(), m.center() - QPoint(list()->width() / 2, list()->height() / 2) - QPoint(0, 20));
        QCOMPARE(mainWin()->windowTitle(), QString::fromUtf8("Tavessa    <agregado não seleccionado>"));
        QVERIFY(mainWin()->action("&Abrir")->isEnabled());
        QVERIFY(!mainWin()->action("&Gravar")->isEnabled());
        // Starting the program makes the data directory the working directory; the appended slash
        // shows dataDir() ends in one.
        QCOMPARE(QDir::currentPath() + "/", dataDir());
        // Each button is found by its caption, mnemonic ampersand included, and must carry exactly
        // this tooltip; the empty hint means the search button has no tooltip.
        const struct {
            const char *caption, *hint;
        } buttons[] = {{"a&Ctivar", "Abrir Agregado Seleccionado (Alt+A)"}, {"&Editar", "Editar Agregado Seleccionado"},
                       {"&Novo", "Criar Novo Agregado (Alt+N)"},          {"Apagar", "Apagar Agregado Seleccionado"},
                       {"&Listar", "Listar Agregados"},                   {"&Reconstruir", "Reconstruir Lista de Agregados"},
                       {"&Directório", "Seleccionar o Directório Base com os ficheiros de dados"},
                       {"&Pesquisar", ""},                                {"&Sair", "Sair da Aplicação (Alt+F4)"}};
        for (const auto &b : buttons) {
            QPushButton *button = list()->button(QString::fromUtf8(b.caption));
            QVERIFY2(button, b.caption);
            QCOMPARE(button->toolTip(), QString::fromUtf8(b.hint));
        }
        QCOMPARE(list()->model()->headerData(0, Qt::Horizontal).toString(), QString(" N.F.C."));
        QCOMPARE(list()->model()->headerData(1, Qt::Horizontal).toString(), QString(" Nome Sujeito A"));
        QCOMPARE(list()->model()->headerData(2, Qt::Horizontal).toString(), QString(" Concluido"));
        // The label shows the path with native separators, so backslashes on Windows.
        QCOMPARE(list()->dataDirLabel()->text(), QDir::toNativeSeparators(dataDir()));
    }

    void emptyListShowsTheLabelThatImports()
    {
        start();
        QVERIFY(list()->isEmptyListShown());
        QVERIFY(!list()->grid()->isVisible());
        QVERIFY(list()->emptyListLabel()->isVisible());
        // With no rows, the buttons that act on a selected row are disabled but creating a new
        // household stays possible.
        for (const char *caption : {"Apagar", "a&Ctivar", "&Editar"})
            QVERIFY(!list()->button(QString::fromUtf8(caption))->isEnabled());
        QVERIFY(list()->button("&Novo")->isEnabled());
        QVERIFY(list()->emptyListLabel()->text().startsWith("Lista de Agregados Vazia.\nTerá"));

        QSignalSpy spy(list(), &HouseholdsListWindow::importRequested);
        // While the import action is disabled, clicking the label only reports an error and emits
        // no import request.
        QTest::mouseClick(list()->emptyListLabel(), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("\rNão foi encontrada a versão do ano anterior da aplicação.")}));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Error);
        QCOMPARE(spy.count(), 0);

        messages.clear();
        // Enabling this main window action is what lets the label open the import dialog.
        mainWin()->action("Do Quilmar")->setEnabled(true);
        {
            // With the import available the label opens its dialog.
            ScriptedDialogs dialogs;
            // The handler captures this local by reference, so the ScriptedDialogs object must not
            // outlive the block it shares with it.
            QString opened;
            dialogs.push([&opened](QDialog &dialog) {
                opened = QString::fromLatin1(dialog.metaObject()->className());
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(list()->emptyListLabel(), Qt::LeftButton);
            QCOMPARE(opened, QString("tav::PreviousImportDialog"));
            QVERIFY(dialogs.unexpected().isEmpty());
        }
        // The import signal fires once even though the dialog was rejected.
        QCOMPARE(spy.count(), 1);
        QVERIFY(messages.shown().empty());

        // The first row switches the window from the label to the grid and enables the row
        // buttons.
        addHouseholds({{MakeNif(12345670), "ANA"}});
        QVERIFY(!list()->isEmptyListShown());
        QVERIFY(list()->grid()->isVisible());
        for (const char *caption : {"Apagar", "a&Ctivar", "&Editar"})
            QVERIFY(list()->button(QString::fromUtf8(caption))->isEnabled());
    }

    void newHouseholdIsCreatedAndOpened()
    {
        start();
        const QString nif = MakeNif(22334455);
        // The name is typed in lower case so the check below shows it is stored upper-cased.
        onDialog<HouseholdDialog>([&](HouseholdDialog &d) {
            d.nifEdit()->setText(nif);
            d.nameEdit()->setFocus();
            QTest::keyClicks(d.nameEdit(), "ana maria");
            d.confirmButton()->click();
            return d.result();
        });
        // Guarded pointer, because opening the household deletes the list window.
        QPointer<HouseholdsListWindow> window(list());
        list()->button("&Novo")->click();
        QVERIFY2(messages.shown().empty(), qPrintable(messages.texts().join('|')));
        // Creating a household writes its first document into the year folder.
        QVERIFY(QFileInfo::exists(householdDir(nif) + "Definitivo.IRS"));
        Households h(*data());
        QVERIFY(h.find(nif));
        QCOMPARE(h.find(nif)->name, QString("ANA MARIA"));
        // Opened at once, as modified; the list is gone and the row is locked while the household is open.
        QVERIFY(mainWin()->householdOpen());
        QCOMPARE(mainWin()->documentLabel(), QString("Definitivo"));
        QVERIFY(mainWin()->modified());
        QVERIFY(data()->documentOpen());
        QVERIFY(h.lockedElsewhere(nif));
        // The opened household is stored as LastAgreg, which a later list window uses to pick its
        // selection.
        QCOMPARE(Settings::instance().readMachine("LastAgreg"), nif);
        flushDeletes();
        QVERIFY(window.isNull());
    }

    void newHouseholdRefusals_data()
    {
        QTest::addColumn<QString>("nif");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The three refusals checked: a nif one digit short, an empty name, and a nif already used
        // by the row added in the test.
        QTest::newRow("eight digits") << "12345678" << "NOME" << QString::fromUtf8("\rNº de Contribuinte Incompleto.\rVerifique o Nº de Contribuinte.");
        QTest::newRow("no name") << MakeNif(33445566) << "" << QString::fromUtf8("\rTem que preencher o Nome.");
        QTest::newRow("duplicate") << MakeNif(11223344) << "OUTRO" << QString::fromUtf8("\rJá existe um Agregado com o mesmo NFC.");
    }
    void newHouseholdRefusals()
    {
        QFETCH(QString, nif);
        QFETCH(QString, name);
        QFETCH(QString, message);
        start();
        // This row is what makes the "duplicate" case clash.
        addHouseholds({{MakeNif(11223344), "EXISTENTE"}});
        bool stayedOpen = false;
        onDialog<HouseholdDialog>([&](HouseholdDialog &d) {
            d.nifEdit()->setText(nif);
            d.nameEdit()->setText(name);
            d.confirmButton()->click();
            // A refused confirmation leaves the dialog running, so its result is still 0.
            stayedOpen = d.result() == 0;
            // QCOMPARE returns void on failure, which does not compile inside a handler that
            // returns int. Wrapping the checks in a void lambda keeps the macros usable here; a
            // failure ends only the lambda.
            [&] {
                QCOMPARE(messages.texts(), QStringList({message}));
                QCOMPARE(messages.shown()[0].kind, MessageKind::Warning);
            }();
            // Cancelling asks; No keeps the dialog, Yes closes it.
            messages.clear();
            messages.answer(MessageButton::No);
            d.cancelButton()->click();
            // Answering No to the cancel prompt keeps the dialog open.
            [&] { QCOMPARE(d.result(), 0); }();
            messages.answer(MessageButton::Yes);
            d.cancelButton()->click();
            return d.result();
        });
        list()->button("&Novo")->click();
        QVERIFY(stayedOpen);
        // The warning was cleared inside the handler, so exactly two identical prompts remain.
        QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("\rCancelar Criação de novo Agregado ?"), QString::fromUtf8("\rCancelar Criação de novo Agregado ?")}));
        // A refused creation adds no row and leaves the list in place with no household open.
        QCOMPARE(listedNifs(), QStringList({MakeNif(11223344)}));
        QVERIFY(!mainWin()->householdOpen());
        QVERIFY(list()->isVisible());
    }

    void nifFieldRefusesBlanksAndNameIsUpperCase()
    {
        start();
        Households h(*data());
        // Built and shown directly, without the list's runner, so the typing filters and the
        // leave-field check run on a live dialog.
        HouseholdDialog d(HouseholdDialog::Mode::Create, h, list());
        d.show();
        d.nifEdit()->setFocus();
        QTest::keyClicks(d.nifEdit(), "12 3/4");
        // Spaces and the slash are dropped and only the digits are kept.
        QCOMPARE(d.nifEdit()->text(), QString("1234"));
        QTest::keyClicks(d.nifEdit(), "567890123");
        // Nine more characters are typed onto "1234", but only five fit: the field stops at nine
        // digits.
        QCOMPARE(d.nifEdit()->text(), QString("123456789"));
        QTest::keyClicks(d.nameEdit(), "jose");
        // A non-ASCII letter is sent as raw key text to show the upper-casing covers accented
        // letters too.
        QTest::sendKeyEvent(QTest::Click, d.nameEdit(), Qt::Key_unknown, QString::fromUtf8("é"), Qt::NoModifier);
        QCOMPARE(d.nameEdit()->text(), QString::fromUtf8("JOSEÉ"));
        QCOMPARE(d.nameEdit()->maxLength(), 90);
        QCOMPARE(d.windowTitle(), QString("Criar Novo Agregado"));
        QCOMPARE(d.confirmButton()->text(), QString("Criar"));

        // Leaving the NIF field with a wrong check digit warns, and only warns.
        d.activateWindow();
        // Focus changes, and so the leave-field check, only happen once the dialog is the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.nifEdit()->setText("123456780");
        d.nifEdit()->setFocus();
        QVERIFY(messages.shown().empty());
        // The warning fires when focus leaves the field, not while typing.
        QTest::keyClick(d.nifEdit(), Qt::Key_Tab);
        QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("\rNº de Contribuinte possivelmente inválido.")}));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Warning);
        // The suspect digits are kept as typed, unlike the refusals that restore the field.
        QCOMPARE(d.nifEdit()->text(), QString("123456780"));
        QVERIFY(d.nameEdit()->hasFocus()); // Tab still moves on
        messages.clear();
        d.nifEdit()->setText("123456789");
        d.nifEdit()->setFocus();
        QTest::keyClick(d.nifEdit(), Qt::Key_Tab);
        QVERIFY(messages.shown().empty());

        // Rejecting asks to confirm the cancel, so the Yes answer is queued first.
        messages.answer(MessageButton::Yes);
        d.reject();
    }

    void openingAHouseholdWithoutDocumentsLeavesTheList()
    {
        start();
        const QString nif = MakeNif(44556677);
        addHouseholds({{nif, "SEM DOCUMENTOS"}});
        // The row and folder remain but the folder holds no document.
        QFile::remove(householdDir(nif) + "Definitivo.IRS");
        // Opening fails quietly: nothing is opened, the list stays, and the row lock is released
        // again.
        list()->activateSelected();
        QVERIFY(!mainWin()->householdOpen());
        QVERIFY(list() && list()->isVisible());
        QVERIFY(!Households(*data()).lockedElsewhere(nif));

        // A row whose folder is missing: the "não encontrado" error.
        QDir(dataDir() + nif).removeRecursively();
        list()->activateSelected();
        // Messages were not cleared after the first activation, so this single-element check also
        // proves that the first attempt showed nothing.
        QCOMPARE(messages.texts(),
                 QStringList({QString::fromUtf8("\rAgregado não encontrado. Deve reconstruir a lista de agregados, pressionando o botão Reconstruir.")}));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Error);
        QVERIFY(!Households(*data()).lockedElsewhere(nif));
    }

    void theSelectedHouseholdOpens_data()
    {
        // The same opening is tried by Enter, by double-click, by the button, and by calling the
        // slot the main menu uses.
        QTest::addColumn<QString>("way");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("a&Ctivar") << "button";
        QTest::newRow("main menu's &Abrir") << "slot";
    }
    void theSelectedHouseholdOpens()
    {
        QFETCH(QString, way);
        start();
        addHouseholds({{MakeNif(10000001), "PRIMEIRO"}, {MakeNif(10000002), "SEGUNDO"}});
        // A document of this layout: opening it changes nothing, so the household is not modified.
        IniFile doc(householdDir(MakeNif(10000002)) + "Definitivo.IRS");
        doc.writeInteger("Agregado", "Versao", 2001);
        doc.writeInteger("Agregado", "SubVersao", 2);
        QVERIFY(doc.flush());
        // Selects the second row, so the checks below prove the selection, not the first row, is
        // what opens.
        QVERIFY(list()->selectNif(MakeNif(10000002)));
        QTableView *grid = list()->grid();
        if (way == "enter") {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        } else if (way == "double-click") {
            // Row 1 is the second household in the default nif order.
            const QRect cell = grid->visualRect(list()->model()->index(1, HouseholdsModel::NameColumn));
            // A single click first, so the double-click lands on a row that is already selected.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (way == "button") {
            list()->button("a&Ctivar")->click();
        } else {
            list()->activateSelected();
        }
        QVERIFY(mainWin()->householdOpen());
        QCOMPARE(data()->householdDir(), householdDir(MakeNif(10000002)));
        QVERIFY(!mainWin()->modified());
        // Only the opened household's row is locked.
        QVERIFY(Households(*data()).lockedElsewhere(MakeNif(10000002)));
        QVERIFY(!Households(*data()).lockedElsewhere(MakeNif(10000001)));
    }

    void keysOfTheCaptions()
    {
        start();
        addHouseholds({{MakeNif(10000003), "TERCEIRO"}});
        list()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list()));
        QTest::keyClick(list()->grid(), Qt::Key_C, Qt::AltModifier); // "a&Ctivar"
        QTRY_VERIFY(mainWin()->householdOpen()); // a mnemonic clicks the button a moment later
    }

    void altF4LeavesTheProgram()
    {
        start();
        list()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list()));
        QTest::keyClick(list()->grid(), Qt::Key_F4, Qt::AltModifier);
        // Alt+F4 on the list hides the main window too, not just the list.
        QVERIFY(!mainWin()->isVisible());
    }

    void editRenamesTheHousehold()
    {
        start();
        const QString oldNif = MakeNif(55000000), newNif = MakeNif(56000000), other = MakeNif(57000000);
        addHouseholds({{oldNif, "ANTES"}, {other, "OUTRO"}});
        // A folder with no row, used as a rename target that must be refused.
        QDir().mkpath(dataDir() + MakeNif(58000000)); // a folder without a row
        QVERIFY(list()->selectNif(oldNif));

        // Onto an existing folder: refused, the NIF field gets the old NIF back, then cancelled.
        onDialog<HouseholdDialog>([&](HouseholdDialog &d) {
            [&] {
                QCOMPARE(d.windowTitle(), QString("Editar Agregado"));
                QCOMPARE(d.nifEdit()->text(), oldNif);
                QCOMPARE(d.nameEdit()->text(), QString("ANTES"));
                QCOMPARE(d.confirmButton()->text(), QString("Guardar"));
            }();
            // The rename onto the existing folder is refused and the field gets the old nif back,
            // as the check below shows.
            d.nifEdit()->setText(MakeNif(58000000));
            d.confirmButton()->click();
            [&] {
                QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("\rImpossível mudar o NFC. Já existe outra pasta com este nome.")}));
                QCOMPARE(d.nifEdit()->text(), oldNif);
            }();
            // A nif used by another row is refused with a different message from the folder clash.
            d.nifEdit()->setText(other);
            d.confirmButton()->click();
            [&] { QCOMPARE(messages.texts().last(), QString::fromUtf8("\rJá existe outro Agregado com este Nº Contribuinte.")); }();
            // Rejecting asks to confirm the cancel; Yes is queued so the dialog closes.
            messages.answer(MessageButton::Yes);
            d.reject();
            return d.result();
        });
        list()->button("&Editar")->click();
        QCOMPARE(messages.texts().last(), QString::fromUtf8("\rCancelar a Edição deste Agregado ?"));
        QVERIFY(QFileInfo(householdDir(oldNif)).isDir());
        // Nothing was moved into the clashing folder.
        QVERIFY(QDir(dataDir() + MakeNif(58000000)).isEmpty());

        // A good rename.
        messages.clear();
        onDialog<HouseholdDialog>([&](HouseholdDialog &d) {
            d.nifEdit()->setText(newNif);
            d.nameEdit()->setText("DEPOIS");
            d.confirmButton()->click();
            return d.result();
        });
        list()->button("&Editar")->click();
        QVERIFY2(messages.shown().empty(), qPrintable(messages.texts().join('|')));
        // A rename moves the whole household folder to the new nif.
        QVERIFY(!QFileInfo::exists(dataDir() + oldNif));
        QVERIFY(QFileInfo(householdDir(newNif) + "Definitivo.IRS").isFile());
        // The document inside is rewritten so its NFC_A key matches the new nif.
        QCOMPARE(IniFile(householdDir(newNif) + "Definitivo.IRS").readString("Agregado", "NFC_A"), newNif);
        // The selection follows the renamed row.
        QCOMPARE(list()->selectedNif(), newNif);
        QCOMPARE(list()->model()->rows()[list()->model()->rowOf(newNif)].name, QString("DEPOIS"));
        QVERIFY(!Households(*data()).lockedElsewhere(oldNif));
    }

    void deleteRemovesTheHousehold()
    {
        start();
        const QString nif = MakeNif(66000000), stays = MakeNif(67000000);
        addHouseholds({{nif, "APAGAR"}, {stays, "FICA"}});
        // A file that is not a household document, to show deletion removes only the documents.
        QFile other(householdDir(nif) + "outro.txt");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        // A second document with another extension, so deletion is shown to cover more than
        // Definitivo.IRS.
        QFile(householdDir(nif) + "Definitivo.IRS").copy(householdDir(nif) + "Teste.SMU");
        QVERIFY(list()->selectNif(nif));

        // "Cancelar" (the default) keeps everything.
        onDialog<DeleteHouseholdDialog>([&](DeleteHouseholdDialog &d) {
            [&] {
                QVERIFY(d.cancelButton()->isDefault());
                QCOMPARE(d.information(), QString::fromUtf8("Nº de Contribuinte do Sujeito Passivo A: ") + nif + "\n"
                                              + QString::fromUtf8("Nome do Sujeito Passivo A: APAGAR"));
            }();
            d.cancelButton()->click();
            return d.result();
        });
        list()->button("Apagar")->click();
        QCOMPARE(listedNifs(), QStringList({nif, stays}));

        onDialog<DeleteHouseholdDialog>([](DeleteHouseholdDialog &d) {
            d.confirmButton()->click();
            return d.result();
        });
        list()->button("Apagar")->click();
        // After the delete, a single information message and the row is gone from the list.
        QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("\rTodas as informações referentes a este agregado foram eliminadas.")}));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Information);
        QCOMPARE(listedNifs(), QStringList({stays}));
        QVERIFY(!QFileInfo::exists(householdDir(nif) + "Definitivo.IRS"));
        QVERIFY(!QFileInfo::exists(householdDir(nif) + "Teste.SMU"));
        // The folder and any other files in it are left in place.
        QVERIFY(QFileInfo::exists(householdDir(nif) + "outro.txt"));
        // The selection moves to the remaining row.
        QCOMPARE(list()->selectedNif(), stays);
    }

    void finishedMarkFromThePopUpMenu()
    {
        start();
        const QString nif = MakeNif(77000000);
        addHouseholds({{nif, "A MARCAR"}});
        // Marking needs the household's document to exist.
        writeDocument(householdDir(nif) + "Definitivo.IRS", nif, "A MARCAR");
        QVERIFY(list()->selectNif(nif));
        const QList<QAction *> actions = list()->finishedMenu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QString("Marcar como Concluido"));
        QCOMPARE(actions[1]->text(), QString("Desmarcar como Concluido"));

        actions[0]->trigger();
        QVERIFY(messages.shown().empty());
        // The mark is written to the household's Tavessa.LOG, under Estado/Concluido.
        QVERIFY(IniFile(householdDir(nif) + "Tavessa.LOG").readBool("Estado", "Concluido"));
        const QModelIndex cell = list()->model()->index(0, HouseholdsModel::FinishedColumn);
        // A finished row shows "Sim" in dark green bold.
        QCOMPARE(cell.data().toString(), QString("Sim"));
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
        QVERIFY(cell.data(Qt::FontRole).value<QFont>().bold());

        // The mark survives a rebuild of the list.
        messages.answer(MessageButton::Yes);
        list()->button("&Reconstruir")->click();
        QCOMPARE(messages.texts().last(), QString::fromUtf8("\rReconstrução concluída com sucesso.\r\rForam reconstruidos 1 Agregados."));
        // The rebuilt row reads its mark back from the log file.
        QCOMPARE(list()->model()->index(0, HouseholdsModel::FinishedColumn).data().toString(), QString("Sim"));

        // Selected again because the rebuild reloads the rows.
        list()->selectNif(nif);
        actions[1]->trigger();
        QCOMPARE(list()->model()->index(0, HouseholdsModel::FinishedColumn).data().toString(), QString::fromUtf8("Não"));
        QCOMPARE(list()->model()->index(0, HouseholdsModel::FinishedColumn).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // The default of true means a false result proves false was written, not that the key is
        // missing.
        QVERIFY(!IniFile(householdDir(nif) + "Tavessa.LOG").readBool("Estado", "Concluido", true));
    }

    void rebuildFromTheFolders()
    {
        start();
        const QString a = MakeNif(20000001), b = MakeNif(20000002), c = MakeNif(20000003);
        writeDocument(householdDir(a) + "Definitivo.IRS", a, "NOME DEFINITIVO");
        writeDocument(householdDir(a) + "Casa.SMU", a, "NOME SIMULACAO"); // first in alphabetical order
        // No year folder here, so the rebuild skips this household.
        writeDocument(dataDir() + b + "/Definitivo.IRS", b, "SEM ANO2001");
        // A lower-case year folder is still found, so c is listed.
        writeDocument(dataDir() + c + "/ano2001/Definitivo.IRS", c, "MINUSCULAS");

        // Answering No to the confirmation stops the rebuild with nothing listed.
        messages.answer(MessageButton::No);
        list()->rebuildList();
        QCOMPARE(messages.texts().last(), QString::fromUtf8("\rReconstrução cancelada pelo utilizador."));
        QVERIFY(list()->isEmptyListShown());

        messages.clear();
        messages.answer(MessageButton::Yes);
        list()->rebuildList();
        // On a confirmed rebuild the first message shown is a warning, before the success report.
        QCOMPARE(messages.shown()[0].kind, MessageKind::Warning);
        // Two households are rebuilt, a and c; b is not counted.
        QCOMPARE(messages.texts().last(), QString::fromUtf8("\rReconstrução concluída com sucesso.\r\rForam reconstruidos 2 Agregados."));
        QCOMPARE(listedNifs(), QStringList({a, c}));
        // With two documents in a's folder, the name comes from the first one alphabetically.
        QCOMPARE(list()->model()->rows()[0].name, QString("NOME SIMULACAO"));
        QVERIFY(!list()->isEmptyListShown());
    }

    void orderSearchAndSelectionAreKept()
    {
        start();
        addHouseholds({{MakeNif(30000003), "CARLOS"}, {MakeNif(30000001), "BEATRIZ"}, {MakeNif(30000002), "ANA"}});
        // Nif order is the default, and its column title is drawn pressed.
        QCOMPARE(list()->order(), HouseholdOrder::ByNif);
        QCOMPARE(list()->header()->pressedSection(), int(HouseholdsModel::NifColumn));

        // A click 10 pixels into the name title changes the order.
        QTest::mouseClick(list()->header()->viewport(), Qt::LeftButton, {},
                          QPoint(list()->header()->sectionViewportPosition(HouseholdsModel::NameColumn) + 10, 5));
        QCOMPARE(list()->order(), HouseholdOrder::ByName);
        QCOMPARE(list()->searchFieldName(), QString("Nome"));
        QCOMPARE(list()->header()->pressedSection(), int(HouseholdsModel::NameColumn));
        // The order is saved as LastIdx so a later window restores it.
        QCOMPARE(Settings::instance().readMachine("LastIdx"), QString("idxNome"));
        // The ordered column's title is drawn pressed in: darker than the others (away from the text).
        const QImage titles = list()->header()->grab().toImage();
        const auto shade = [&](int section) {
            // Sampled 6 pixels in from the right edge of each title, at half height, to stay clear
            // of the title text.
            const int x = list()->header()->sectionViewportPosition(section) + list()->header()->sectionSize(section) - 6;
            return qGray(titles.pixel(x, titles.height() / 2));
        };
        QVERIFY(shade(HouseholdsModel::NameColumn) < shade(HouseholdsModel::NifColumn));
        QVERIFY(shade(HouseholdsModel::NameColumn) < shade(HouseholdsModel::FinishedColumn));
        // By name: ANA, BEATRIZ, CARLOS.
        QCOMPARE(listedNifs(), QStringList({MakeNif(30000002), MakeNif(30000001), MakeNif(30000003)}));

        list()->searchField()->setFocus();
        // Typing searches the field the current order names; "ca" reaches CARLOS.
        QTest::keyClicks(list()->searchField(), "ca");
        QCOMPARE(list()->selectedNif(), MakeNif(30000003));
        QTest::keyClick(list()->searchField(), Qt::Key_Escape);
        // Escape hands focus back to the grid; the check allows for the window having lost
        // activation meanwhile.
        QVERIFY(list()->grid()->hasFocus() || !list()->isActiveWindow());

        // The finished order saves "porConcluido" and switches the search field to Num_Cont.
        list()->setOrder(HouseholdOrder::ByFinished);
        QCOMPARE(Settings::instance().readMachine("LastIdx"), QString("porConcluido"));
        QCOMPARE(list()->searchFieldName(), QString("Num_Cont"));
        QCOMPARE(list()->selectedNif(), MakeNif(30000003)); // the selection follows the row
        list()->searchField()->setText(QString());
        // This prefix is shared by all three nifs; the expected selection is 30000001.
        QTest::keyClicks(list()->searchField(), "300000");
        QCOMPARE(list()->selectedNif(), MakeNif(30000001));

        // Find a part of the name, again for the next one.
        onDialog<FindNameDialog>([](FindNameDialog &d) {
            [&] { QCOMPARE(d.windowTitle(), QString("Localizar parte do Nome")); }();
            d.textEdit()->setText("a");
            d.accept();
            return d.result();
        });
        list()->selectNif(MakeNif(30000001));
        list()->button("&Pesquisar")->click();
        QCOMPARE(list()->selectedNif(), MakeNif(30000002)); // "ANA", after "BEATRIZ"
        list()->button("&Pesquisar")->click();
        QCOMPARE(list()->selectedNif(), MakeNif(30000003)); // "CARLOS"

        // A new list window restores the order and selects the household last opened.
        writeMachine("LastIdx", "idxNome");
        writeMachine("LastAgreg", MakeNif(30000001));
        mainWin()->showHouseholdsList();
        // Hidden and shown again so the restoring done on showing runs with the new settings.
        list()->hide();
        list()->show();
        QCOMPARE(list()->order(), HouseholdOrder::ByName);
        QCOMPARE(list()->selectedNif(), MakeNif(30000001));
    }

    void aSecondCopyOfTheProgramHoldsTheRow()
    {
        start();
        const QString nif = MakeNif(88000000);
        addHouseholds({{nif, "EM USO"}});
        QVERIFY(list()->selectNif(nif));
        // The lock file for this row; the child process below takes the same file.
        const QString lockFile = RowLockPath(data()->dataDir(), nif);

        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {"--hold-row-lock", lockFile});
        QVERIFY(other.waitForStarted());
        // Waits up to 20 seconds for the child's first line, which tells whether it took the lock.
        QVERIFY(other.waitForReadyRead(20000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("locked"));

        list()->activateSelected();
        // While another process holds the row, opening it only informs and opens nothing.
        QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("\rEste Registo já está a ser utilizado. Aguarde ou seleccione outro.")}));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Information);
        QVERIFY(!mainWin()->householdOpen());
        QVERIFY(!data()->documentOpen());

        const QString inUse = QString::fromUtf8("\rEste Registo está a ser utilizado e não pode ser alterado.");
        messages.clear();
        // Marking is refused with the in-use message, and no log file is created.
        list()->markSelected(true);
        QCOMPARE(messages.texts(), QStringList({inUse}));
        QVERIFY(!QFileInfo::exists(householdDir(nif) + "Tavessa.LOG"));

        messages.clear();
        bool editShown = false;
        onDialog<HouseholdDialog>([&](HouseholdDialog &) {
            editShown = true;
            return int(QDialog::Rejected);
        });
        // Editing is refused before the dialog is ever shown.
        list()->editSelected();
        QVERIFY(!editShown);
        QCOMPARE(messages.texts(), QStringList({inUse}));

        messages.clear();
        onDialog<DeleteHouseholdDialog>([](DeleteHouseholdDialog &d) {
            d.confirmButton()->click();
            return d.result();
        });
        // Deleting is refused even with the dialog scripted to confirm, and the document and row
        // remain.
        list()->deleteSelected();
        QCOMPARE(messages.texts(), QStringList({inUse}));
        QVERIFY(QFileInfo::exists(householdDir(nif) + "Definitivo.IRS"));
        QCOMPARE(listedNifs(), QStringList({nif}));

        // The other copy dies without letting go: the row is free at once.
        other.kill();
        QVERIFY(other.waitForFinished(20000));
        messages.clear();
        list()->activateSelected();
        QVERIFY2(messages.shown().empty(), qPrintable(messages.texts().join('|')));
        QVERIFY(mainWin()->householdOpen());

        // And now this copy holds it: another process cannot take it.
        QProcess third;
        third.start(QCoreApplication::applicationFilePath(), {"--hold-row-lock", lockFile});
        // The third process cannot lock the row, prints "busy" and exits at once, so waiting for
        // it to finish is enough.
        QVERIFY(third.waitForFinished(20000));
        QCOMPARE(third.readAllStandardOutput().trimmed(), QByteArray("busy"));
    }

    void printingTheListToPdf()
    {
        start();
        Households h(*data());
        // Enough finished households for several pages, few enough unfinished ones for one.
        for (int i = 0; i < 150; ++i) {
            const QString nif = MakeNif(40000000 + i);
            // Inserted straight into the table, bypassing household folders, since printing only
            // reads the rows.
            data()->households().insert({{"Num_Cont", nif}, {"Nome", QString("PESSOA %1 %2").arg(i < 141 ? "CONCLUIDA" : "PENDENTE").arg(i)}, {"Concluido", i < 141}});
        }
        list()->refresh();
        int pdfCount = 0;
        // Each print asks the chooser for a file name, raising the counter: the first PDF is
        // lista1.pdf, the next lista2.pdf.
        list()->setPdfFileChooser([&] { return dir->path() + QString("/lista%1.pdf").arg(++pdfCount); });

        const struct {
            PrintChoice choice;
            bool onePage;
            const char *present, *absent;
        } cases[] = {{PrintChoice::All, false, "PENDENTE 149", nullptr},
                     {PrintChoice::FinishedOnly, false, "CONCLUIDA 140", "PENDENTE"},
                     {PrintChoice::UnfinishedOnly, true, "PENDENTE 141", "CONCLUIDA"}};
        int finishedPages = 0;
        for (const auto &c : cases) {
            onDialog<PrintListDialog>([&](PrintListDialog &d) {
                [&] { QCOMPARE(d.windowTitle(), QString::fromUtf8("Impressão da lista de agregados")); }();
                d.setChoice(c.choice);
                d.printButton()->click();
                return d.result();
            });
            list()->button("&Listar")->click();
            // The counter was raised by the chooser during the click, so this names the file just
            // written.
            const QString file = dir->path() + QString("/lista%1.pdf").arg(pdfCount);
            QVERIFY(QFileInfo::exists(file));
            if (c.onePage)
                QCOMPARE(PdfPages(file), 1);
            else
                QVERIFY(PdfPages(file) >= 2);
            if (c.choice == PrintChoice::FinishedOnly)
                finishedPages = PdfPages(file);
            // The texts are checked where the PDF text tool is installed.
            if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
                const QString text = PdfText(file);
                QVERIFY(text.contains("Lista de Agregados"));
                QVERIFY(text.contains(QString::fromUtf8("Concluído")));
                QVERIFY2(text.contains(c.present), c.present);
                if (c.absent)
                    QVERIFY2(!text.contains(c.absent), c.absent);
            }
        }
        QVERIFY(messages.shown().empty());

        // The preview shows the same pages in "Visualizar Impressão".
        int previewPages = -1;
        QString previewTitle;
        // One runner serves both dialogs: the print dialog clicks Preview, which runs the preview
        // dialog through the same runner and lands in the second branch.
        list()->setDialogRunner([&](QDialog &d) {
            if (auto *print = qobject_cast<PrintListDialog *>(&d)) {
                print->setChoice(PrintChoice::FinishedOnly);
                print->previewButton()->click();
                // Once the preview has run, the print dialog is rejected so nothing is printed to
                // a file.
                print->reject();
                return print->result();
            }
            previewTitle = d.windowTitle();
            if (auto *widget = d.findChild<QPrintPreviewWidget *>()) {
                // Lays out the pages before counting them.
                widget->updatePreview();
                previewPages = widget->pageCount();
            }
            return int(QDialog::Accepted);
        });
        list()->button("&Listar")->click();
        QCOMPARE(previewTitle, QString::fromUtf8("Visualizar Impressão"));
        QCOMPARE(previewPages, finishedPages);
        // Closing the preview with Accepted records Preview.Saved in the user settings.
        QCOMPARE(Settings::instance().readUser("Preview.Saved"), QString("1"));

        // Nothing to print.
        for (const HouseholdRow &r : h.rows(HouseholdOrder::ByNif))
            data()->households().update(r.rowId, {{"Concluido", true}});
        list()->refresh();
        onDialog<PrintListDialog>([](PrintListDialog &d) {
            d.setChoice(PrintChoice::UnfinishedOnly);
            d.printButton()->click();
            return d.result();
        });
        const int before = pdfCount;
        list()->button("&Listar")->click();
        QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("\rNão existem agregados para imprimir. Verifique a selecção.")}));
        // With nothing to print the file chooser is never called.
        QCOMPARE(pdfCount, before);
    }

    void changingTheDataDirectory()
    {
        start();
        addHouseholds({{MakeNif(99000000), "NO ANTIGO"}});
        const QString other = dir->path() + "/outro";
        QDir().mkpath(other);
        QString startedAt;
        // Returns the new folder and records the starting folder it was given.
        list()->setDirectoryChooser([&](const QString &start) {
            startedAt = start;
            return other;
        });

        messages.answer(MessageButton::No);
        list()->button(QString::fromUtf8("&Directório"))->click();
        // The chooser starts at the current data directory.
        QCOMPARE(startedAt, dataDir());
        // The confirmation names the chosen folder without a trailing slash; answering No keeps
        // the old directory.
        QCOMPARE(messages.texts(), QStringList({QString::fromUtf8("Confirma alteração do Directório Base para\n") + other + " ?"}));
        QCOMPARE(data()->dataDir(), dataDir());

        messages.clear();
        messages.answer(MessageButton::Yes);
        list()->button(QString::fromUtf8("&Directório"))->click();
        // After Yes the directory is stored with a trailing slash.
        QCOMPARE(data()->dataDir(), other + "/");
        QCOMPARE(Settings::instance().readMachine("BaseDir"), other + "/");
        // Switching creates the Comuns/RepFin.dat file in the new directory.
        QVERIFY(QFileInfo(other + "/Comuns/RepFin.dat").isFile());
        QCOMPARE(list()->dataDirLabel()->text(), other + "/");
        // The new directory has no rows, so the empty-list label is shown.
        QVERIFY(list()->isEmptyListShown());
    }

    void exitClosesTheMainWindow()
    {
        start();
        QVERIFY(mainWin()->isVisible());
        // The exit button closes the main window, not just the list.
        list()->button("&Sair")->click();
        QVERIFY(!mainWin()->isVisible());
    }
};

int main(int argc, char **argv)
{
    // Checked before QApplication is built, so the lock-holding child runs no GUI and no tests.
    if (argc >= 3 && QByteArray(argv[1]) == "--hold-row-lock")
        return HoldRowLock(argv[2]);
    QApplication app(argc, argv);
    HouseholdsListTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HouseholdsListTest.moc"
