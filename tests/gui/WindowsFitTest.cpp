// Every window of the program on the smallest screen it accepts, 800x600: each window lies wholly on the
// screen's available area, frame included, and its buttons outside scrolling areas are wholly in sight.

#include "AppStartup.h"
#include "CoverPageWidget.h"
#include "store/DataModule.h"
#include "DialogRunner.h"
#include "document/DocumentConversion.h"
#include "FileDialogs.h"
#include "GuiMessages.h"
#include "HelpWindow.h"
#include "HouseholdsListWindow.h"
#include "document/IniFile.h"
#include "document/MemTable.h"
#include "MainDialogs.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "PreviewPlacement.h"
#include "SaveDialogs.h"
#include "calc/TaxEngine.h"
#include "annex/AnnexCountsDialog.h"
#include "annex/CountryPicker.h"
#include "backup/BackupCommandForm.h"
#include "backup/BackupDialogs.h"
#include "import/ImportDialogs.h"
#include "forms/AbatementsForm.h"
#include "forms/AnnexEForm.h"
#include "forms/AnnexFForm.h"
#include "forms/AnnexGForm.h"
#include "forms/AnnexHForm.h"
#include "forms/AnnexJForm.h"
#include "forms/BusinessAnnexForm.h"
#include "forms/CategoryAHForm.h"
#include "forms/GeneralInfoForm.h"
#include "forms/PreviousYearsDialog.h"
#include "households/HouseholdDialogs.h"
#include "maintenance/DataDeletionDialog.h"
#include "maintenance/NotesEditor.h"
#include "results/ComparisonWindow.h"
#include "results/ResultsWindow.h"
#include "print/FormPrinting.h"
#include "print/PrintDialogs.h"
#include "print/MarginsDialog.h"
#include "TestSupport.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QWindow>
#include "maps/MapForms.h"
#include "store/TableListModel.h"

#include <QtTest>

using namespace tav;

namespace {

const QString Nif = QStringLiteral("123456789");

bool InsideScrollArea(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// Under a window manager: an entry form stands where it placed itself, shown. Other windows are placed by the
// window manager alone: they are judged once shown and framed.
bool Placed(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    if (!window.isVisible() || !handle || !handle->isExposed())
        return false;
    if (const auto *form = qobject_cast<const AnnexForm *>(&window))
        return form->placementSettled();
    return window.frameGeometry() != window.geometry() || window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool UnderWindowManager() { return !qEnvironmentVariableIsEmpty("TAVESSA_SCREENSHOT_DIR"); }

// Under a real display (TAVESSA_SCREENSHOT_DIR set, the test run on Xvfb with a window manager) waits until the
// window is placed and saves a picture of the screen, to look at. False when an entry form never was.
bool Snap(const QWidget &window)
{
    if (!UnderWindowManager())
        return true;
    // A loaded machine may take long to carry out the window manager's placement and the form's answer to it;
    // the limits only keep a window that is never placed from holding up the run (Qt does not always learn the
    // frame of a dialog that is shown only briefly).
    const bool entryForm = qobject_cast<const AnnexForm *>(&window);
    const bool placed = QTest::qWaitFor([&window] { return Placed(window); }, entryForm ? 30000 : 5000);
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("TAVESSA_SCREENSHOT_DIR");
    static int count = 0;
    QString name = window.windowTitle().isEmpty() ? window.objectName() : window.windowTitle();
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    const QSize size = window.screen()->size();
    window.screen()->grabWindow(0).save(QStringLiteral("%1/%2x%3_%4_%5.png").arg(dir).arg(size.width()).arg(size.height())
                                            .arg(++count, 2, 10, QLatin1Char('0')).arg(name));
    return placed || !entryForm;
}

// What does not fit: the window's frame beyond the available area, or a button cut or off the screen.
QStringList Problems(const QWidget &window)
{
    const bool placed = Snap(window);
    QStringList problems;
    const QString title = window.windowTitle().isEmpty() ? window.objectName() : window.windowTitle();
    if (!window.isVisible())
        return {title + ": not shown"};
    // An entry form that never stood where it placed itself cannot be judged: it may still move beyond the screen.
    if (!placed)
        problems << title + ": never placed";
    const QRect screen = window.screen()->availableGeometry();
    if (!screen.contains(window.frameGeometry()))
        problems << QStringLiteral("%1: frame %2,%3 %4x%5 beyond the screen %6x%7")
                        .arg(title)
                        .arg(window.frameGeometry().x())
                        .arg(window.frameGeometry().y())
                        .arg(window.frameGeometry().width())
                        .arg(window.frameGeometry().height())
                        .arg(screen.width())
                        .arg(screen.height());
    for (const QPushButton *b : window.findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(&window) || InsideScrollArea(b) || b->window() != &window)
            continue;
        const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
        const QRect shown = b->visibleRegion().boundingRect();
        if (shown != b->rect() || !screen.contains(global))
            problems << QStringLiteral("%1: button \"%2\" not wholly in sight").arg(title, b->text());
    }
    return problems;
}

// Closes an entry form and lets it be deleted, as the main window does.
void CloseForm(QWidget &form)
{
    form.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Presses a menu form's button and returns the page it shows (none when no page came up).
QWidget *OpenMenuPage(TFMain &main, QWidget &menu, const char *button)
{
    menu.findChild<QPushButton *>(button)->click();
    QCoreApplication::processEvents();
    QWidget *page = nullptr;
    for (AnnexForm *form : main.findChildren<AnnexForm *>())
        if (form != &menu && form->isVisible())
            page = form;
    return page;
}

// Shows a window that the test creates itself and records what does not fit.
void Check(QWidget &window, QStringList &problems)
{
    window.show();
    QCoreApplication::processEvents();
    problems << Problems(window);
    window.hide();
}

// A dialog script that records what does not fit and closes the dialog.
DialogScript Checked(QStringList &problems, QStringList &seen)
{
    return [&problems, &seen](QDialog &dialog) {
        QCoreApplication::processEvents();
        seen << dialog.windowTitle();
        problems << Problems(dialog);
        return int(QDialog::Rejected);
    };
}

// Whether a control is a field the user types or chooses in (the editors inside a spin box or a drop-down list
// are their field's).
bool IsField(const QWidget *w)
{
    if (qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) || qobject_cast<const QCheckBox *>(w)
        || qobject_cast<const QRadioButton *>(w))
        return true;
    const QWidget *parent = w->parentWidget();
    return qobject_cast<const QLineEdit *>(w) && !qobject_cast<const QAbstractSpinBox *>(parent) && !qobject_cast<const QComboBox *>(parent);
}

// Scrolls the area so that the whole field is in its viewport, as far as the area can scroll.
void ScrollToWhole(QScrollArea &area, QWidget &field)
{
    const QRect r(field.mapTo(area.widget(), QPoint(0, 0)), field.size());
    const QSize viewport = area.viewport()->size();
    QScrollBar *h = area.horizontalScrollBar();
    QScrollBar *v = area.verticalScrollBar();
    if (r.right() >= h->value() + viewport.width())
        h->setValue(r.right() + 1 - viewport.width());
    if (r.left() < h->value())
        h->setValue(r.left());
    if (r.bottom() >= v->value() + viewport.height())
        v->setValue(r.bottom() + 1 - viewport.height());
    if (r.top() < v->value())
        v->setValue(r.top());
}

// The fields of a window that cannot be seen when they have the focus: given the focus, and scrolled to by every
// scrolling area around them, each must lie wholly in sight on the screen.
QStringList HiddenFields(QWidget &window)
{
    QStringList problems;
    const QString title = window.windowTitle().isEmpty() ? window.objectName() : window.windowTitle();
    // Under a window manager a form still being placed may be resized yet: it is judged where it settles.
    if (UnderWindowManager())
        QTest::qWaitFor([&window] { return Placed(window); }, 30000);
    const QRect screen = window.screen()->availableGeometry();
    // A page scrolls up and down; only the subjects' columns of a form scroll sideways.
    if (auto *page = window.findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        page && page->horizontalScrollBar()->maximum() > 0)
        problems << QStringLiteral("%1: the page scrolls sideways by %2 pixels").arg(title).arg(page->horizontalScrollBar()->maximum());
    for (QWidget *field : window.findChildren<QWidget *>()) {
        if (!IsField(field) || field->window() != &window || !field->isVisibleTo(&window) || !field->isEnabled()
            || field->focusPolicy() == Qt::NoFocus)
            continue;
        field->setFocus(Qt::TabFocusReason);
        for (QWidget *p = field->parentWidget(); p && p != &window; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p))
                ScrollToWhole(*area, *field);
        QCoreApplication::processEvents();
        // A form may send the focus on at once (G quadro 8 skips the rows after an empty one): the field it went
        // to is the one judged, in its own turn.
        if (QWidget *now = window.focusWidget(); now && now != field)
            continue;
        const QRect global(field->mapToGlobal(QPoint(0, 0)), field->size());
        if (field->visibleRegion().boundingRect() != field->rect() || !screen.contains(global))
            problems << QStringLiteral("%1: field %2 cannot be seen (%3 of %4x%5 in sight)")
                            .arg(title, field->objectName(), QString::number(field->visibleRegion().boundingRect().width()))
                            .arg(field->width())
                            .arg(field->height());
    }
    return problems;
}

} // namespace

class WindowsFitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestSession> session;
    test::TestWorkspace *dir = nullptr;
    ScriptedMessages messages;

    // Opens a household of a married couple with three dependants, so that every column of the forms is in use.
    bool openHousehold(AppStartup &startup)
    {
        TFMain *main = startup.mainWindow();
        DataModule *data = startup.dataModule();
        data->households().insert({{"Num_Cont", Nif}, {"Nome", QString(60, QLatin1Char('A'))}, {"Concluido", false}});
        data->createHouseholdFile(Nif);
        {
            IniFile doc(data->householdDirFor(Nif) + "Definitivo.IRS");
            ConvertDocument(doc);
            doc.writeString("Agregado", "NFC_B", "234567899");
            doc.writeString("Agregado", "Nome_B", "RUI SILVA");
            for (const char *x : {"C", "D", "E"}) {
                doc.writeString("Agregado", QStringLiteral("NFC_") + x, "500000000");
                doc.writeString("Agregado", QStringLiteral("Nome_") + x, QStringLiteral("FILHO ") + x);
            }
            doc.flush();
        }
        data->setHouseholdDir(data->householdDirFor(Nif));
        if (!main->openHousehold(Nif, false, nullptr))
            return false;
        main->setModified(false);
        QCoreApplication::processEvents();
        return true;
    }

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

    void theScreenIs800x600()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 600));
    }

    void everyWindowFitsTheSmallestScreen()
    {
        AppStartup startup;
        QVERIFY(startup.run());
        TFMain *main = startup.mainWindow();
        DataModule *data = startup.dataModule();
        QStringList problems;
        QStringList seen;
        QCoreApplication::processEvents();

        problems << Problems(*main);
        HouseholdsListWindow *list = startup.householdsList();
        QVERIFY(list);
        problems << Problems(*list);

        // The households list's dialogs.
        {
            Households households(*data);
            HouseholdDialog create(HouseholdDialog::Mode::Create, households, list);
            Check(create, problems);
            DeleteHouseholdDialog remove(Nif, QString(90, QLatin1Char('N')), list);
            Check(remove, problems);
            FindNameDialog find(list);
            Check(find, problems);
            PrintListDialog print([](PrintChoice, bool) {}, list);
            Check(print, problems);
        }

        QVERIFY(openHousehold(startup));
        problems << Problems(*main);

        // The lists of Annex F and G1 full of rows of the widest texts.
        for (int i = 0; i < 20; ++i)
            data->memAnxF().appendRow({"9999", QString(25, QLatin1Char('M')), "999999", "999999", i % 2 ? "S" : "R", 100, 123456789.12, "A"});
        {
            MemTable shares = MakeMemG1();
            for (int i = 0; i < 40; ++i)
                shares.appendRow({QString(40, QLatin1Char('M')), 36950.0, 123456789.12, 36000.0, 123456789.12});
            test::StoreShareSales(data->document(), shares);
        }

        // The entry forms, opened from the cover page.
        const struct {
            const char *button;
            const char *form;
        } forms[] = {{"btnInfoAgreg", "tav::TFAgregInfoGeral"}, {"sbtnDed", "tav::TFAbatDed"}, {"sbtnA", "tav::TFCatAH"},
                     {"sbtnE", "tav::TFAnexoE"}, {"sbtnF", "tav::TFAnexoF"}, {"btnCatJA", "tav::TFAnxJ"}};
        for (const auto &f : forms) {
            main->coverPage()->findChild<QPushButton *>(f.button)->click();
            QCoreApplication::processEvents();
            QWidget *form = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits(f.form))
                    form = w;
            QVERIFY2(form, f.form);
            problems << Problems(*form);
            if (auto *ah = qobject_cast<TFCatAH *>(form)) {
                ScriptedDialogs dialogs;
                dialogs.push(Checked(problems, seen));
                ah->openPreviousYears();
                QCOMPARE(dialogs.pending(), 0);
            }
            if (auto *info = qobject_cast<TFAgregInfoGeral *>(form)) {
                TaxOfficeList offices(&data->taxOffices(), QString(), info);
                Check(offices, problems);
            }
            CloseForm(*form);
        }
        // Annex G: its menu, every page it opens and the G1 list.
        {
            main->coverPage()->findChild<QPushButton *>("sbtnG")->click();
            QCoreApplication::processEvents();
            auto *menu = main->findChild<TFAnexoG *>();
            QVERIFY(menu);
            problems << Problems(*menu);
            for (const char *button : {"btnMenu4e5", "btnMenu6e7", "btnMenu8", "btnMenu9", "btnMenu10e11"}) {
                QWidget *page = OpenMenuPage(*main, *menu, button);
                QVERIFY2(page, button);
                problems << Problems(*page);
                CloseForm(*page);
            }
            {
                ScriptedDialogs dialogs;
                dialogs.push(Checked(problems, seen));
                menu->openG1();
            }
            CloseForm(*menu);
        }
        // Annex H: its menu, every page it opens and the benefit code list.
        {
            main->coverPage()->findChild<QPushButton *>("sbtnH")->click();
            QCoreApplication::processEvents();
            auto *menu = main->findChild<TFAnexoH *>();
            QVERIFY(menu);
            problems << Problems(*menu);
            for (const char *button : {"btnMenu4", "btnMenu5", "btnMenu6", "btnMenu7", "btnMenu8", "btnMenu9", "btnMenu7A"}) {
                QWidget *page = OpenMenuPage(*main, *menu, button);
                QVERIFY2(page, button);
                problems << Problems(*page);
                if (auto *q7 = qobject_cast<TFAnxH7 *>(page)) {
                    ScriptedDialogs dialogs;
                    dialogs.push(Checked(problems, seen));
                    q7->pickCode(0);
                }
                CloseForm(*page);
            }
            CloseForm(*menu);
        }
        {
            ScriptedDialogs dialogs;
            dialogs.push(Checked(problems, seen));
            main->coverPage()->findChild<QPushButton *>("btnIdadeA")->click();
            QCOMPARE(dialogs.pending(), 0);
        }

        // The category B annexes of a subject, each with every quadro page.
        for (const char *button : {"btnCatBA", "btnOrgBA", "btnCatDA"}) {
            main->coverPage()->findChild<QPushButton *>(button)->click();
            QCoreApplication::processEvents();
            auto *annex = main->findChild<BusinessAnnexForm *>();
            QVERIFY2(annex, button);
            annex->activityButton(2)->click();
            QCoreApplication::processEvents();
            problems << Problems(*annex);
            for (int n = 1; QPushButton *pageButton = annex->pageButton(n); ++n) {
                pageButton->click();
                QCoreApplication::processEvents();
                for (BusinessQuadroPage *page : main->findChildren<BusinessQuadroPage *>()) {
                    problems << Problems(*page);
                    page->close();
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
            }
            CloseForm(*annex);
        }

        // The results screen, its print dialog and its preview.
        {
            ResultsScreenRunner previousRunner = CalculationResultsRunner();
            ResultsPrintHooks previousHooks = ResultsPrinting();
            CalculationResultsRunner() = [&](TCalculosForm &form) {
                QCoreApplication::processEvents();
                problems << Problems(form);
                ResultsPrinting().runDialog = [&](TImpCalculosForm &print) {
                    print.show();
                    QCoreApplication::processEvents();
                    problems << Problems(print);
                    return int(QDialog::Rejected);
                };
                form.printCommand();
                ResultsPrinting().runPreview = [&](QPrintPreviewDialog &preview) {
                    preview.show();
                    QCoreApplication::processEvents();
                    problems << Problems(preview);
                    preview.hide();
                };
                form.printReport(ResultsLayout::Summary, true);
            };
            main->calculate();
            CalculationResultsRunner() = previousRunner;
            ResultsPrinting() = previousHooks;
        }

        // The main window's dialogs.
        {
            TSaveDialog save(*data, "Definitivo", "2001", true, main);
            Check(save, problems);
            TSaveSimulationDialog simulation(*data, "Definitivo", false, main);
            Check(simulation, problems);
            TSimulationNameDialog name(TSimulationNameDialog::Mode::Save, *data, false, main);
            Check(name, problems);
            TOpenHouseholdDialog open(*data, main);
            Check(open, problems);
            TComparacaoForm comparison(data->householdDir(), {}, &data->document(), main);
            Check(comparison, problems);
            TYearDialog year(2001, main);
            Check(year, problems);
            TProgramOptionsDialog options(main);
            Check(options, problems);
            TFAnexos counts(*main, main);
            Check(counts, problems);
            TFListaPaises countries(QCoreApplication::applicationDirPath() + "/../../src/gui/IRS.LST", main);
            Check(countries, problems);
        }

        // The print dialog, its per-subject dialog, the margins dialog and its help.
        {
            FormPrintHooks previousHooks = FormPrinting();
            FormPrinting().systemPrinters = [] { return QStringList{"Impressora laser do escritório on servidor"}; };
            FormPrinting().defaultPrinter = [] { return QStringLiteral("Impressora laser do escritório on servidor"); };
            ScriptedDialogs dialogs;
            dialogs.push([&](QDialog &d) {
                QCoreApplication::processEvents();
                seen << d.windowTitle();
                problems << Problems(d);
                auto &print = static_cast<TFImprimir &>(d);
                ScriptedDialogs inner;
                inner.push(Checked(problems, seen));
                print.subjectButton('B')->click();
                inner.push(Checked(problems, seen));
                print.findChild<QPushButton *>("btnMargens")->click();
                return int(QDialog::Rejected);
            });
            main->action(QString::fromUtf8("&Imprimir Declaração e Anexos"))->trigger();
            QCOMPARE(dialogs.pending(), 0);
            TFMargens margins(data->printerMargins(), QString(), main);
            Check(margins, problems);
            dialogs.push(Checked(problems, seen));
            margins.showHelp();
            FormPrinting() = previousHooks;
        }

        // The backup windows.
        {
            TFBackup backup(data, main);
            Check(backup, problems);
            BackupRequest request;
            request.title = "Agregado " + Nif;
            request.baseName = "COPSEG";
            TBackupDialog destination(request, main);
            Check(destination, problems);
            TRestoreDialog restore("COPSEG", dir->path(), false, main);
            Check(restore, problems);
            ArchiveSummary summary;
            summary.title = "Agregado " + Nif;
            summary.path = dir->path();
            for (int i = 0; i < 40; ++i)
                summary.rows.push_back({QStringLiteral("%1/Ano2001/Simulação número %2.SMU").arg(Nif).arg(i), "13-12-2026", "1.024"});
            TVerBackup contents(summary, main);
            Check(contents, problems);
        }

        // The maintenance windows: data deletion and the notes editor.
        {
            TFEliminarDados deletion(*main, data, main);
            Check(deletion, problems);
            TFEditor notes(dir->path() + "/Observa.IRS", main);
            Check(notes, problems);
        }
        // The maps: both lists full of rows (used assets among them), both entry forms and the print options.
        {
            MapContext maps;
            maps.rates = &data->depreciationRates();
            maps.data = data;
            maps.document = &data->document();
            for (int i = 0; i < 30; ++i) {
                const QVariantMap row{{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "C"}, {"Usado", i % 7 == 3}, {"Codigo", "2005"},
                                      {"Descricao", QString(30, QLatin1Char('M'))}, {"AnoAq", 1999}, {"AnoUt", 1999}, {"MesUt", 12},
                                      {"ValAq", 123456789.12}, {"ValorRe", 123456789.12}, {"ValoresEx", 12345678.9}, {"TxRAEx", 12.5},
                                      {"ValorMVCnt", -123456789.12}, {"ValorMVFisc", 123456789.12}, {"CoefDesv", 1.05}};
                for (Table *map : {data->depreciationMap(), data->capitalGainsMap()}) {
                    QVariantMap own; // the fields this map has
                    for (auto it = row.cbegin(); it != row.cend(); ++it)
                        if (map->def().field(it.key()))
                            own.insert(it.key(), it.value());
                    map->insert(own);
                }
            }
            maps.map = data->depreciationMap();
            TListaRAForm depreciation(maps, 'A', false, main);
            Check(depreciation, problems);
            TMapaRAForm depreciationRow(maps, depreciation.model()->rowValues(0), false, main);
            Check(depreciationRow, problems);
            maps.map = data->capitalGainsMap();
            TListaMVForm gains(maps, 'A', false, main);
            Check(gains, problems);
            TMapaMVForm gainsRow(maps, gains.model()->rowValues(0), true, main);
            Check(gainsRow, problems);
            MapPrintDialog options(DepreciationMapDef(), main);
            Check(options, problems);
        }
        // The import windows, the household choice with a long list.
        {
            ImportHooks().searchRoots = [] { return QStringList(); }; // the disks are not searched here
            PreviousImportDialog previous(*data, main);
            Check(previous, problems);
            QVector<PreviousListRow> rows;
            for (int i = 0; i < 200; ++i)
                rows.push_back({QString::number(100000000 + i), QString(55, QLatin1Char('M'))});
            HouseholdChoiceDialog choice(rows, main);
            Check(choice, problems);
            ImportSearchWindow search(main);
            Check(search, problems);
            ExchangeImportDialog exchange(*data, main);
            Check(exchange, problems);
            ResetImportHooks();
        }

        // The message boxes (about, help, a long text of several lines) and the file dialogs, as a user sees them.
        {
            GuiMessages boxes;
            MessageServiceGuard guard(&boxes);
            ScriptedDialogs dialogs;
            for (int i = 0; i < 4; ++i)
                dialogs.push(Checked(problems, seen));
            main->action("A&cerca do Tavessa")->trigger();
            main->coverPage()->findChild<QPushButton *>("sbtnRegSimp")->click();
            ChoosePdfFile(main, "Sem impressora: guardar em PDF");
            ChooseFolder(main, "Escolha a pasta", dir->path());
            QCOMPARE(dialogs.pending(), 0);
            QVERIFY(dialogs.unexpected().isEmpty());
        }

        // The manual's window.
        main->activateWindow();
        main->action(QString::fromUtf8("&Índice"))->trigger();
        QVERIFY(HelpWindow::instance());
        QVERIFY(QTest::qWaitForWindowExposed(HelpWindow::instance()));
        problems << Problems(*HelpWindow::instance());
        HelpWindow::instance()->close();

        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QVERIFY(seen.size() >= 6);
        main->setSaveDialog([] { return true; });
        main->close();
    }

    // Every field of every entry form and quadro page can be brought into sight: none lies beyond its page or
    // the screen where no scrolling reaches it.
    void everyFieldCanBeSeenWhenItHasTheFocus()
    {
        AppStartup startup;
        QVERIFY(startup.run());
        TFMain *main = startup.mainWindow();
        QVERIFY(openHousehold(startup));
        QStringList problems;
        auto form = [main](const char *className) -> QWidget * {
            for (AnnexForm *f : main->findChildren<AnnexForm *>())
                if (f->isVisible() && f->inherits(className))
                    return f;
            return nullptr;
        };
        for (const char *button : {"btnInfoAgreg", "sbtnDed", "sbtnA", "sbtnE", "sbtnF", "btnCatJA"}) {
            main->coverPage()->findChild<QPushButton *>(button)->click();
            QCoreApplication::processEvents();
            QWidget *opened = form("tav::AnnexForm");
            QVERIFY2(opened, button);
            problems << HiddenFields(*opened);
            CloseForm(*opened);
        }
        const struct {
            const char *button;
            const char *menu;
            std::vector<const char *> pages;
        } menus[] = {{"sbtnG", "tav::TFAnexoG", {"btnMenu4e5", "btnMenu6e7", "btnMenu8", "btnMenu9", "btnMenu10e11"}},
                     {"sbtnH", "tav::TFAnexoH", {"btnMenu4", "btnMenu5", "btnMenu6", "btnMenu7", "btnMenu8", "btnMenu9", "btnMenu7A"}}};
        for (const auto &m : menus) {
            main->coverPage()->findChild<QPushButton *>(m.button)->click();
            QCoreApplication::processEvents();
            QWidget *menu = form(m.menu);
            QVERIFY2(menu, m.menu);
            problems << HiddenFields(*menu);
            for (const char *button : m.pages) {
                QWidget *page = OpenMenuPage(*main, *menu, button);
                QVERIFY2(page, button);
                problems << HiddenFields(*page);
                CloseForm(*page);
            }
            CloseForm(*menu);
        }
        for (const char *button : {"btnCatBA", "btnOrgBA", "btnCatDA"}) {
            main->coverPage()->findChild<QPushButton *>(button)->click();
            QCoreApplication::processEvents();
            auto *annex = main->findChild<BusinessAnnexForm *>();
            QVERIFY2(annex, button);
            annex->activityButton(2)->click();
            QCoreApplication::processEvents();
            problems << HiddenFields(*annex);
            for (int n = 1; QPushButton *pageButton = annex->pageButton(n); ++n) {
                pageButton->click();
                QCoreApplication::processEvents();
                for (BusinessQuadroPage *page : main->findChildren<BusinessQuadroPage *>()) {
                    problems << HiddenFields(*page);
                    CloseForm(*page);
                }
            }
            CloseForm(*annex);
        }
        for (const QString &p : problems)
            qWarning("%s", qPrintable(p));
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(problems.size())));
        main->setSaveDialog([] { return true; });
        main->close();
    }

    // On a small screen the category A and H form scrolls the subjects' columns sideways: the row captions
    // stay in sight beside them. The form sits under the main menu, the same after the previous-years dialog.
    void theCategoryAHCaptionsStayWhileTheColumnsScroll()
    {
        AppStartup startup;
        QVERIFY(startup.run());
        TFMain *main = startup.mainWindow();
        QVERIFY(openHousehold(startup));
        main->coverPage()->findChild<QPushButton *>("sbtnA")->click();
        QCoreApplication::processEvents();
        auto *form = main->findChild<TFCatAH *>();
        QVERIFY(form && form->isVisible());
        Snap(*form);
        const QRect menu(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
        QVERIFY2(form->frameGeometry().top() > menu.bottom(),
                 qPrintable(QString("frame top %1, menu bottom %2").arg(form->frameGeometry().top()).arg(menu.bottom())));
        const QPoint placed = form->frameGeometry().topLeft();

        auto *columns = form->findChild<QScrollArea *>("colunas");
        QVERIFY(columns);
        QVERIFY(columns->horizontalScrollBar()->maximum() > 0); // 800 pixels are too few for five columns
        columns->horizontalScrollBar()->setValue(columns->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QWidget *captions = form->findChild<QWidget *>("legendas");
        QVERIFY(captions);
        QCOMPARE(captions->visibleRegion().boundingRect(), captions->rect());
        QWidget *lastColumn = form->findChild<QWidget *>("C201_E");
        QCOMPARE(lastColumn->visibleRegion().boundingRect(), lastColumn->rect());
        // Each caption stays level with its boxes.
        for (const char *box : {"C201_E", "C215_E", "Soma_E"}) {
            QWidget *edit = form->findChild<QWidget *>(box);
            QVERIFY(edit);
            QLabel *caption = nullptr;
            for (QLabel *l : captions->findChildren<QLabel *>())
                if (l->text() == (QString(box).startsWith("Soma") ? "216" : QString(box).mid(1, 3)))
                    caption = l;
            QVERIFY(caption);
            QVERIFY(qAbs(caption->mapToGlobal(caption->rect().center()).y() - edit->mapToGlobal(edit->rect().center()).y()) <= 2);
        }

        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &) { return int(QDialog::Rejected); });
        form->openPreviousYears();
        QCoreApplication::processEvents();
        Snap(*form);
        QCOMPARE(form->frameGeometry().topLeft(), placed);
        form->close();
        main->setSaveDialog([] { return true; });
        main->close();
    }

    // The tax office list: readable headings and columns that fit without a horizontal scroll bar.
    void theTaxOfficeListShowsWholeColumns()
    {
        AppStartup startup;
        QVERIFY(startup.run());
        DataModule *data = startup.dataModule();
        QVERIFY(data->taxOffices().rowCount() > 100);
        TaxOfficeList list(&data->taxOffices(), QString());
        list.show();
        QCoreApplication::processEvents();
        auto *grid = list.findChild<QTableWidget *>("tblRepFin");
        QVERIFY(grid);
        QStringList headings;
        for (int c = 0; c < grid->columnCount(); ++c)
            headings << grid->horizontalHeaderItem(c)->text();
        QCOMPARE(headings, QStringList({QString::fromUtf8("Código"), "Concelho", "Bairro"}));
        QVERIFY(grid->horizontalScrollBar()->maximum() == 0);
        for (int c = 0; c < grid->columnCount(); ++c) {
            QVERIFY(grid->columnWidth(c) >= grid->horizontalHeader()->fontMetrics().horizontalAdvance(headings[c]));
            for (int r = 0; r < grid->rowCount(); ++r)
                QVERIFY2(grid->columnWidth(c) >= grid->fontMetrics().horizontalAdvance(grid->item(r, c)->text()),
                         qPrintable(grid->item(r, c)->text()));
        }
        QVERIFY(list.width() >= 350);
        QVERIFY(list.frameGeometry().width() <= list.screen()->availableGeometry().width());
        startup.mainWindow()->close();
    }
};

int main(int argc, char **argv)
{
    // The offscreen platform with one screen of 800x600 pixels.
    QTemporaryDir config;
    const QString file = config.path() + "/screen.json";
    QFile json(file);
    if (!json.open(QIODevice::WriteOnly)
        || json.write(R"({"screens":[{"name":"small","x":0,"y":0,"width":800,"height":600,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})") < 0)
        return 1;
    json.close();
    // TAVESSA_SCREENSHOT_DIR runs the test on the display it is given instead (Xvfb of 800x600 with openbox).
    if (qEnvironmentVariableIsEmpty("TAVESSA_SCREENSHOT_DIR"))
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toUtf8());
    QApplication app(argc, argv);
    WindowsFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowsFitTest.moc"
