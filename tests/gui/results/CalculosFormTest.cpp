// The results screen "Cálculos" and its print dialog, filled from real engine runs.

#include "TestSupport.h"
#include "store/DataModule.h"
#include "document/IniFile.h"
#include "app/MessageService.h"
#include "text/Money.h"
#include "report/ResultsFigures.h"
#include "report/ResultsReport.h"
#include "app/Settings.h"
#include "results/ResultsWindow.h"
#include "calc/TaxEngine.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace tav;

namespace {

// Expected colours: dark blue for figures and header-column text, HeaderRowBack behind the header
// row and also behind the top labels when nothing is to pay, HeaderColumnBack behind the header
// column.
const QColor Navy(0, 0, 128);
const QColor HeaderRowBack(87, 155, 196);
const QColor HeaderColumnBack(239, 211, 116);

// Builds an IniFile from "Section/Key=Value" entries, splitting at the first slash and then at the
// first '=' after it. For example, "AA/201_A=25000" has slash 2 and equals 8, so it writes section
// "AA", key "201_A" (five characters from index 3), value "25000". Any later '=' stays in the
// value.
IniFile Document(const QStringList &entries)
{
    IniFile doc;
    for (const QString &e : entries) {
        const int slash = int(e.indexOf(QLatin1Char('/')));
        const int equals = int(e.indexOf(QLatin1Char('='), slash));
        doc.writeString(e.left(slash), e.mid(slash + 1, equals - slash - 1), e.mid(equals + 1));
    }
    return doc;
}

// Gives the two entries that make a subject present in the document: a name and an NFC_ number.
// Subject A's name key is "Nome_SujA", while the others use "Nome_" plus the letter. For 'C' this
// gives "Agregado/Nome_C=Sujeito C" and "Agregado/NFC_C=100000002", because the last digit is the
// letter's distance from 'A'.
QStringList Present(QChar letter)
{
    const QString name = letter == QLatin1Char('A') ? QStringLiteral("Nome_SujA") : QStringLiteral("Nome_") + letter;
    return {QStringLiteral("Agregado/") + name + QStringLiteral("=Sujeito ") + letter,
            QStringLiteral("Agregado/NFC_") + letter + QStringLiteral("=10000000") + QString::number(letter.unicode() - u'A')};
}

// A document and one engine run over it.
struct Run {
    // doc is built in the initialiser list and the engine is handed its address before the
    // calculation runs. Because doc is declared before engine, it is constructed first and
    // destroyed last, so the engine's pointer stays valid for the whole Run.
    explicit Run(const QStringList &entries) : doc(Document(entries))
    {
        engine.setDocument(&doc);
        engine.RunCalculation(false);
    }
    IniFile doc;
    TaxEngine engine;
};

// Three subjects: a married couple with employment income and a dependant, interest with tax withheld,
// a home in Madeira. The tax comes out to pay.
QStringList ThreeSubjects()
{
    // The two 201_ amounts, 25000 and 18000, are what the grids later show as 43.000 in "Cat. A".
    // Capitais 29 and 38 become the Cat. E gross of 700 and the 100 withheld.
    return Present('A') + Present('B') + Present('C') +
           QStringList{"Agregado/EstCivil=0", "Agregado/DomFiscal=2", "AA/201_A=25000", "AB/201_B=18000", "Capitais/29=700",
                       "Capitais/38=100"};
}

// Table cells are compared by the colour of their brushes, so a cell whose brush was never set
// reads as the brush's default colour.
QColor Foreground(const QTableWidgetItem *item) { return item->foreground().color(); }
QColor Background(const QTableWidgetItem *item) { return item->background().color(); }

// Labels are checked through the WindowText and Window palette roles, so these helpers see colours
// set on the palette.
QColor TextColour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }
QColor BackColour(const QLabel *label) { return label->palette().color(QPalette::Window); }

// Records every box and, while a box is up, tries to close the screen.
class ClosingMessages : public MessageService {
public:
    // Each box's text and kind are recorded first. Then, if a form is attached, the service tries
    // close, reject and done in turn and records whether the form is still visible. Returning Ok
    // lets the caller carry on as if the box had been confirmed.
    MessageButton show(const MessageRequest &request) override
    {
        texts << request.text;
        kinds << request.kind;
        if (form) {
            form->close();
            form->reject();
            form->done(QDialog::Accepted);
            stillShown << form->isVisible();
        }
        return MessageButton::Ok;
    }
    // Left null, the service only records and never tries to close anything.
    TCalculosForm *form = nullptr;
    QStringList texts;
    QList<MessageKind> kinds;
    QList<bool> stillShown;
};

} // namespace

class CalculosFormTest : public QObject {
    Q_OBJECT

private:
    // Created once for the whole run. The hook snapshots below let cleanup undo whatever a test
    // assigns to the global printing and runner hooks.
    std::unique_ptr<test::TestWorkspace> workspace;
    ScriptedMessages messages;
    MessageService *previous = nullptr;
    ResultsPrintHooks savedHooks;
    ResultsScreenRunner savedRunner;

private slots:
    // Runs once before any test, so the snapshots hold the hooks as they were before any test
    // changed them.
    void initTestCase()
    {
        workspace = std::make_unique<test::TestWorkspace>();
        savedHooks = ResultsPrinting();
        savedRunner = CalculationResultsRunner();
    }
    // Before each test, earlier boxes are forgotten and the scripted service is installed. The one
    // it replaces is kept so cleanup can put it back.
    void init()
    {
        messages.clear();
        previous = InstallMessageService(&messages);
    }
    // After each test, the message service and both global hooks are restored, so a stub assigned
    // by one test never reaches the next.
    void cleanup()
    {
        InstallMessageService(previous);
        ResultsPrinting() = savedHooks;
        CalculationResultsRunner() = savedRunner;
    }

    void gridsOfAHouseholdWithThreeSubjects()
    {
        Run run(ThreeSubjects());
        const CalculationState &st = run.engine.state();
        TCalculosForm form;
        form.fill(ResultsInputFrom(run.engine, QStringLiteral("Definitivo")));

        QCOMPARE(form.windowTitle(), QStringLiteral("Cálculos"));
        QCOMPARE(form.visibleGridTabs(), (QStringList{"&Total", "Sujeito &A", "Sujeito &B", "Sujeito &C"}));
        QCOMPARE(form.mainTabs()->tabText(form.mainTabs()->currentIndex()), QStringLiteral("&Normal"));
        // A second main tab exists with the safeguard title, but it stays hidden for this
        // household.
        QVERIFY(!form.mainTabs()->isTabVisible(1));
        QCOMPARE(form.mainTabs()->tabText(1), QStringLiteral("Cláusula de &Salvaguarda"));
        QCOMPARE(form.gridTabs()->currentWidget(), form.grid('T'));

        // Headers, then figures worked out by hand: category E gross 700 with 100 withheld; the couple's
        // employment income in "Cat. A" of the household and of each taxpayer.
        QTableWidget *total = form.grid('T');
        // One header row plus ten figure rows, and one header column plus nine figure columns.
        QCOMPARE(total->rowCount(), 11);
        QCOMPARE(total->columnCount(), 10);
        const QStringList columns = {"", "Cat. A", "Anx. B", "Anx. C", "Anx. D", "Cat. E", "Cat. F", "Cat. G", "Cat. H", "Total"};
        const QStringList rows = {"",        "Rend. Bruto",   "Prej. Anos Ant.", "Ded. Espec.", "Rend. Líq.",  "Abatimentos",
                                  "Rend. Colect.", "Colecta", "Ded. Colecta",    "Ret. Fonte",  "Pgtos. Conta"};
        for (int c = 0; c < 10; ++c)
            QCOMPARE(total->item(0, c)->text(), columns[c]);
        for (int r = 0; r < 11; ++r)
            QCOMPARE(total->item(r, 0)->text(), rows[r]);
        // 25000 + 18000 = 43000, shown with a dot between thousands, a comma before the cents and
        // the euro sign in front.
        QCOMPARE(total->item(RowGross, 1)->text(), QStringLiteral("€ 43.000,00"));
        QCOMPARE(total->item(RowGross, 5)->text(), QStringLiteral("€ 700,00"));
        // The Total column adds across: 43000 from Cat. A plus 700 from Cat. E gives 43.700,00.
        QCOMPARE(total->item(RowGross, 9)->text(), QStringLiteral("€ 43.700,00"));
        QCOMPARE(total->item(RowWithholdings, 5)->text(), QStringLiteral("€ 100,00"));
        // In the losses row, Cat. A is expected blank while Anx. B is expected to read zero, so
        // blank and zero are different outcomes per cell.
        QCOMPARE(total->item(RowLosses, 1)->text(), QString());
        QCOMPARE(total->item(RowLosses, 2)->text(), QStringLiteral("€ 0,00"));
        // Tax and taxable income are not worked out by hand; they are compared with the engine's
        // own state through the same EuroText formatting.
        QCOMPARE(total->item(RowTax, 9)->text(), EuroText(st.GrossTax));
        QCOMPARE(total->item(RowTaxableIncome, 9)->text(), EuroText(st.TaxableIncome));
        QCOMPARE(total->item(RowTaxDeductions, 5)->text(), QStringLiteral("€ 0,00"));
        QCOMPARE(form.grid('A')->item(RowGross, 1)->text(), QStringLiteral("€ 25.000,00"));
        QCOMPARE(form.grid('B')->item(RowGross, 1)->text(), QStringLiteral("€ 18.000,00"));
        QCOMPARE(form.grid('B')->item(RowGross, 9)->text(), QStringLiteral("€ 18.000,00"));
        // Subject grids leave Cat. G and the tax total blank.
        QCOMPARE(form.grid('A')->item(RowGross, 7)->text(), QString());
        QCOMPARE(form.grid('A')->item(RowTax, 9)->text(), QString());

        // Every cell as the figures give it, for the household and the present subjects.
        const std::pair<QChar, ResultsGrid> grids[] = {{QLatin1Char('T'), HouseholdGrid(st)},
                                                       {QLatin1Char('A'), SubjectGrid(st, SubjectA)},
                                                       {QLatin1Char('B'), SubjectGrid(st, SubjectB)},
                                                       {QLatin1Char('C'), SubjectGrid(st, SubjectC)}};
        // Every one of the 110 cells in each of the four grids must match the text that
        // HouseholdGrid and SubjectGrid give. This ties the screen to the same figures the report
        // uses.
        for (const auto &[which, expected] : grids)
            for (int r = 0; r < 11; ++r)
                for (int c = 0; c < 10; ++c)
                    QCOMPARE(form.grid(which)->item(r, c)->text(), expected.text(r, c));

        // Colours and alignment.
        struct CellLook {
            int row, column;
            QColor text, back;
            Qt::Alignment align;
            bool bold;
        } looks[] = {{0, 3, Qt::white, HeaderRowBack, Qt::AlignCenter, false},
                     {0, 0, Navy, HeaderColumnBack, Qt::AlignCenter, false},
                     {4, 0, Navy, HeaderColumnBack, Qt::AlignCenter, false},
                     {1, 1, Navy, Qt::white, Qt::AlignRight | Qt::AlignVCenter, true},
                     {5, 3, Navy, Qt::white, Qt::AlignRight | Qt::AlignVCenter, true}};
        for (const CellLook &l : looks) {
            const QTableWidgetItem *item = total->item(l.row, l.column);
            QCOMPARE(Foreground(item), l.text);
            QCOMPARE(Background(item), l.back);
            QCOMPARE(Qt::Alignment(item->textAlignment()), l.align);
            QCOMPARE(item->font().bold(), l.bold);
        }

        // Top labels: to pay, yellow on red; the rate; Madeira.
        QVERIFY(st.FinalResult > 0);
        // A positive FinalResult selects the "to pay" caption. The amount labels carry one
        // trailing space after the formatted value.
        QCOMPARE(form.captionLabel()->text(), QStringLiteral(" a pagar :"));
        QCOMPARE(form.euroLabel()->text(), EuroText(st.FinalResult) + QLatin1Char(' '));
        QCOMPARE(form.escudoLabel()->text(), EscudoText(st.FinalResult) + QLatin1Char(' '));
        // The tax label and the caption share the same yellow-on-red colouring.
        for (const QLabel *label : {form.taxLabel(), form.captionLabel()}) {
            QCOMPARE(TextColour(label), QColor(Qt::yellow));
            QCOMPARE(BackColour(label), QColor(Qt::red));
        }
        QCOMPARE(form.rateLabel()->text(), QStringLiteral("Taxa Aplicada: ") + PercentText(st.RateApplied));
        QVERIFY(!form.domicileLabel()->isHidden());
        QCOMPARE(form.domicileLabel()->text(), QStringLiteral("Domicílio Fiscal : Região Autónoma da Madeira"));
        // The expected text has two spaces before "aplicável" and must match exactly.
        QCOMPARE(form.safeguardLabel()->text(), QStringLiteral("Cláusula de Salvaguarda: não  aplicável"));
        // This household raises no message box while filling.
        QVERIFY(messages.shown().empty());

        // For looking at the screen: TAVESSA_SCREENSHOT_DIR names where the pictures go.
        const QString shots = qEnvironmentVariable("TAVESSA_SCREENSHOT_DIR");
        // Pictures are taken only when the variable is set; otherwise the form is never shown. The
        // short waits let the tab switch repaint before each grab.
        if (!shots.isEmpty()) {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.grab().save(shots + QStringLiteral("/calculos-total.png"));
            form.gridTabs()->setCurrentWidget(form.grid('B'));
            QTest::qWait(50);
            form.grab().save(shots + QStringLiteral("/calculos-b.png"));
            QTest::qWait(50);
            // Runs an external "import" program to capture the whole root window. Its return value
            // is not checked, so the test does not fail if the program is missing.
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shots + QStringLiteral("/screen.png")});
        }
    }

    // Amounts of eight and nine digits on a screen 800 pixels wide: every column up to "Cat. H" and "Total" is in
    // sight without scrolling sideways, and every amount shows whole.
    void largeAmountsFitASmallScreenWithoutScrolling()
    {
        // Eight- and nine-digit amounts in several columns, to push the column widths to their
        // limit.
        Run run(Present('A') + Present('B') +
                QStringList{"Agregado/EstCivil=0", "AA/201_A=99999999", "AB/201_B=88888888", "HA/211_A=77777777", "Capitais/29=9999999",
                            "Capitais/38=1000000"});
        TCalculosForm form;
        form.fill(ResultsInputFrom(run.engine, QString()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The whole frame, decorations included, must fit within the screen's available width.
        QVERIFY(form.frameGeometry().width() <= form.screen()->availableGeometry().width());
        for (QChar which : {QLatin1Char('T'), QLatin1Char('A')}) {
            QTableWidget *grid = form.grid(which);
            form.gridTabs()->setCurrentWidget(grid);
            QCoreApplication::processEvents();
            // A scroll bar maximum of 0 means there is nothing to scroll sideways.
            QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
            // Each cell's text, measured in that cell's own font, must fit within its column
            // width. On failure, the message names the text that did not fit.
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    QVERIFY2(grid->columnWidth(c) >= QFontMetrics(grid->item(r, c)->font()).horizontalAdvance(grid->item(r, c)->text()),
                             qPrintable(grid->item(r, c)->text()));
        }
        // Smaller amounts afterwards take the font they take on a screen filled with them alone.
        const double largeAmountsFont = form.grid('T')->font().pointSizeF();
        // The same form is refilled with small figures and compared with a fresh form filled with
        // the same figures. Equal point sizes show that fill does not keep the font shrunk for the
        // earlier, larger amounts.
        Run small(ThreeSubjects());
        form.fill(ResultsInputFrom(small.engine, QString()));
        TCalculosForm fresh;
        fresh.fill(ResultsInputFrom(small.engine, QString()));
        QCOMPARE(form.grid('T')->font().pointSizeF(), fresh.grid('T')->font().pointSizeF());
        QVERIFY(largeAmountsFont < fresh.grid('T')->font().pointSizeF());
    }

    void zeroResultAndRefillingHidesAbsentSubjects()
    {
        TCalculosForm form;
        Run three(ThreeSubjects());
        form.fill(ResultsInputFrom(three.engine, QString()));
        // Only A and C are present, with DomFiscal 1. The test expects the Azores label and a
        // FinalResult of exactly zero.
        Run alone(Present('A') + Present('C') + QStringList{"Agregado/DomFiscal=1"});
        QCOMPARE(alone.engine.state().FinalResult, 0.0);
        form.fill(ResultsInputFrom(alone.engine, QString()));
        // B's tab, shown after the first fill, must be hidden after the refill.
        QCOMPARE(form.visibleGridTabs(), (QStringList{"&Total", "Sujeito &A", "Sujeito &C"}));
        // Zero counts as "to receive": green text on the header-row blue, and "0$" for escudos.
        QCOMPARE(form.captionLabel()->text(), QStringLiteral(" a receber :"));
        QCOMPARE(form.euroLabel()->text(), QStringLiteral("€ 0,00 "));
        QCOMPARE(form.escudoLabel()->text(), QStringLiteral("0$ "));
        for (const QLabel *label : {form.taxLabel(), form.captionLabel()}) {
            QCOMPARE(TextColour(label), QColor(0, 255, 0));
            QCOMPARE(BackColour(label), HeaderRowBack);
        }
        QCOMPARE(form.domicileLabel()->text(), QStringLiteral("Domicílio Fiscal : Região Autónoma dos Açores"));
        QCOMPARE(form.grid('T')->item(RowGross, 9)->text(), QStringLiteral("€ 0,00"));

        // With no DomFiscal entry, the domicile label is hidden and only A's tab remains.
        Run mainland(Present('A'));
        form.fill(ResultsInputFrom(mainland.engine, QString()));
        QVERIFY(form.domicileLabel()->isHidden());
        QCOMPARE(form.visibleGridTabs(), (QStringList{"&Total", "Sujeito &A"}));
    }

    // The state is built by hand, with no engine run, so only the isolated-act flags are set.
    void isolatedActWarningsWhileTheScreenCannotClose()
    {
        ClosingMessages closing;
        MessageServiceGuard guard(&closing);
        IniFile doc = Document(Present('A') + Present('B') + Present('D'));
        CalculationState st;
        // Flags are set out of order, yet the boxes are expected in subject order and then by
        // index: B's index 0, B's index 1, then D's index 1. Subject D's box is titled "Dependente
        // 2".
        st.IsolatedActFlags[SubjectB][1] = true;
        st.IsolatedActFlags[SubjectB][0] = true;
        st.IsolatedActFlags[SubjectD][1] = true;
        ResultsReportInput input;
        input.state = &st;
        input.document = &doc;
        // The lambda holds doc by reference, so input is only usable while doc is alive.
        input.subjectPresent = [&](QChar letter) { return SubjectPresentInDocument(doc, letter); };

        TCalculosForm form;
        // Attached before fill, so every warning box tries to close the screen while filling is
        // under way.
        closing.form = &form;
        // The screen is shown first, so any close attempt that succeeded would make it invisible.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.fill(input);
        const QString tail = QStringLiteral(") excedem os limites legais.");
        QCOMPARE(closing.texts,
                 (QStringList{"Sujeito B\n\r\n\rO valor dos rendimentos do acto isolado da Cat. B (Agrícolas, Silvícolas e Pecuárias" + tail,
                              "Sujeito B\n\r\n\rO valor dos rendimentos do acto isolado da Cat. B (Profissionais, Comerciais e Industriais" + tail,
                              "Dependente 2\n\r\n\rO valor dos rendimentos do acto isolado da Cat. B (Profissionais, Comerciais e Industriais" +
                                  tail}));
        for (MessageKind kind : closing.kinds)
            QCOMPARE(kind, MessageKind::Warning);
        // All three attempts left the form visible.
        QCOMPARE(closing.stillShown, (QList<bool>{true, true, true}));
        // filling() is false once fill has returned.
        QVERIFY(!form.filling());
        QVERIFY(form.close()); // filled: "Terminar" and closing work again
        QVERIFY(!form.isVisible());
    }

    void mainWindowEntryRunsTheScreenModallyAndReusesIt()
    {
        QWidget mainWindow;
        DataModule data;
        Run run(ThreeSubjects());
        QList<TCalculosForm *> shown;
        // Replaces the modal run. Inside, the form must be visible and application-modal; clicking
        // "Terminar" must hide it so the call can return.
        CalculationResultsRunner() = [&](TCalculosForm &form) {
            shown << &form;
            QVERIFY(form.isVisible());
            QCOMPARE(form.windowModality(), Qt::ApplicationModal);
            QCOMPARE(form.captionLabel()->text(), QStringLiteral(" a pagar :"));
            QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnTerminar")), Qt::LeftButton);
            QVERIFY(!form.isVisible());
        };
        // Called twice: the same form instance must come back both times, parented to the main
        // window.
        ShowCalculationResults(&mainWindow, run.engine, data, QString());
        ShowCalculationResults(&mainWindow, run.engine, data, QString());
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0], shown[1]);
        QCOMPARE(shown[0]->parentWidget(), &mainWindow);
    }

    void printDialogChoices()
    {
        TImpCalculosForm dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Imprimir"));
        QVERIFY(dialog.findChild<QLabel *>() && dialog.findChild<QLabel *>()->text() == QStringLiteral("  Tipo de impressão :"));
        QCOMPARE(dialog.summary()->text(), QStringLiteral("&Cálculos resumidos"));
        QCOMPARE(dialog.detailed()->text(), QStringLiteral("Cálculos detalhados"));
        QCOMPARE(dialog.toScreen()->text(), QStringLiteral("Imprimir para &Ecrã"));
        // Neither layout nor screen output is chosen at first, and Print is the default button.
        QVERIFY(!dialog.summary()->isChecked() && !dialog.detailed()->isChecked() && !dialog.toScreen()->isChecked());
        QVERIFY(dialog.printButton()->isDefault());
        // The two layout boxes exclude each other but can both be off. Clicking summary turns it
        // on. Clicking detailed turns detailed on and summary off. Clicking summary reverses that.
        // Clicking summary again leaves both off.
        dialog.summary()->click();
        dialog.detailed()->click();
        QVERIFY(!dialog.summary()->isChecked() && dialog.detailed()->isChecked());
        dialog.summary()->click();
        QVERIFY(dialog.summary()->isChecked() && !dialog.detailed()->isChecked());
        dialog.summary()->click();
        QVERIFY(!dialog.summary()->isChecked() && !dialog.detailed()->isChecked());
        // open() shows the dialog without blocking, so the Cancel click can be made and leave the
        // result Rejected.
        dialog.open();
        dialog.cancelButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void printToTheScreenPreview()
    {
        Run run(ThreeSubjects());
        TCalculosForm form;
        form.fill(ResultsInputFrom(run.engine, QString()));
        // Replaces the dialog's run: it ticks detailed and screen output, then accepts.
        ResultsPrinting().runDialog = [](TImpCalculosForm &dialog) {
            dialog.detailed()->setChecked(true);
            dialog.toScreen()->setChecked(true);
            return int(QDialog::Accepted);
        };
        QStringList titles;
        int pages = 0;
        // Replaces the preview's run. It checks there is no minimise button and the zoom is 1.0,
        // then forces page generation so pageCount reflects the report.
        ResultsPrinting().runPreview = [&](QPrintPreviewDialog &preview) {
            titles << preview.windowTitle();
            QVERIFY(!(preview.windowFlags() & Qt::WindowMinimizeButtonHint));
            auto *widget = preview.findChild<QPrintPreviewWidget *>();
            QVERIFY(widget);
            QCOMPARE(widget->zoomFactor(), 1.0);
            widget->updatePreview();
            pages = widget->pageCount();
            const QString shots = qEnvironmentVariable("TAVESSA_SCREENSHOT_DIR");
            if (!shots.isEmpty()) {
                preview.setWindowState(Qt::WindowNoState);
                preview.setGeometry(0, 0, 1000, 740); // nothing maximises without a window manager
                preview.show();
                QVERIFY(QTest::qWaitForWindowExposed(&preview));
                QTest::qWait(200);
                preview.grab().save(shots + QStringLiteral("/preview.png"));
                preview.hide();
            }
        };
        // The Print button goes through the dialog hook and then the preview hook.
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnImprimir")), Qt::LeftButton);
        QCOMPARE(titles, QStringList{"Visualizar Impressão da Demonstração de Resultados"});
        QVERIFY(pages >= 1);
        // After the preview, its placement has been saved, marked by Preview.Saved = 1.
        QCOMPARE(Settings::instance().readUser(QStringLiteral("Preview.Saved")), QStringLiteral("1"));

        // Cancelled: nothing printed.
        titles.clear();
        // A rejected dialog shows no preview even with screen output ticked.
        ResultsPrinting().runDialog = [](TImpCalculosForm &dialog) {
            dialog.summary()->setChecked(true);
            dialog.toScreen()->setChecked(true);
            return int(QDialog::Rejected);
        };
        // printCommand takes the same path as the button.
        form.printCommand();
        QVERIFY(titles.isEmpty());
    }

    void previewPlacementIsRestoredAndSaved()
    {
        Settings &settings = Settings::instance();
        // The stored values ask for a normal window state, a 600 by 500 size and a zoom rate of
        // 150.
        const std::pair<const char *, const char *> stored[] = {{"Preview.Saved", "1"},   {"Preview.WndState", "0"},
                                                                {"Preview.Left", "10"},   {"Preview.Top", "20"},
                                                                {"Preview.Width", "600"}, {"Preview.Height", "500"},
                                                                {"Preview.Zoom", "0"},    {"Preview.ZoomRate", "150"}};
        for (const auto &[name, value] : stored)
            settings.writeUser(QString::fromLatin1(name), QString::fromLatin1(value));
        Run run(ThreeSubjects());
        TCalculosForm form;
        form.fill(ResultsInputFrom(run.engine, QString()));
        ResultsPrinting().runPreview = [&](QPrintPreviewDialog &preview) {
            QVERIFY(!preview.isMaximized());
            QCOMPARE(preview.geometry().size(), QSize(600, 500));
            auto *widget = preview.findChild<QPrintPreviewWidget *>();
            // The stored rate of 150 comes back as a zoom factor of 1.5.
            QCOMPARE(widget->zoomFactor(), 1.5);
            widget->setZoomFactor(0.75); // the user zooms out before closing
        };
        // Skips the dialog and goes straight to printing the summary layout; with true the preview
        // hook runs.
        form.printReport(ResultsLayout::Summary, true);
        // The factor of 0.75 is saved back as a rate of 75, that is factor × 100. The untouched
        // width and state stay as stored.
        QCOMPARE(settings.readUser(QStringLiteral("Preview.ZoomRate")), QStringLiteral("75"));
        QCOMPARE(settings.readUser(QStringLiteral("Preview.Width")), QStringLiteral("600"));
        QCOMPARE(settings.readUser(QStringLiteral("Preview.WndState")), QStringLiteral("0"));
    }

    void withoutAPrinterTheReportGoesToAPdfFile()
    {
        Run run(ThreeSubjects());
        TCalculosForm form;
        form.fill(ResultsInputFrom(run.engine, QString()));
        QTemporaryDir dir;
        QString chosen;
        // With no printer, the report goes to a PDF file named by choosePdfFile.
        ResultsPrinting().printersAvailable = [] { return false; };
        ResultsPrinting().choosePdfFile = [&](QWidget *) { return chosen; };
        bool printed = false;
        // Records whether the printer path was taken; the PDF branch must never reach it.
        ResultsPrinting().print = [&](QPrinter &, const report::Document &) { return printed = true; };
        ResultsPrinting().runDialog = [](TImpCalculosForm &dialog) {
            dialog.summary()->setChecked(true);
            return int(QDialog::Accepted);
        };

        // An empty file name counts as a cancelled choice: nothing is written to the directory.
        form.printCommand(); // the file choice cancelled
        QVERIFY(QDir(dir.path()).isEmpty());

        chosen = dir.filePath(QStringLiteral("resultados.pdf"));
        form.printCommand();
        QFile pdf(chosen);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The file must start with the PDF header bytes.
        QVERIFY(pdf.read(5).startsWith("%PDF"));
        QVERIFY(!printed);

        // A file in a directory that does not exist must raise exactly one error box naming the
        // path. The scripted service was cleared in init, so this is the only box counted.
        chosen = dir.filePath(QStringLiteral("no/such/dir/resultados.pdf"));
        form.printCommand();
        QCOMPARE(messages.shown().size(), size_t(1));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Error);
        QVERIFY(messages.shown()[0].text.contains(chosen));
    }
};

// Creates the application object and runs each private slot in order. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CalculosFormTest)
#include "CalculosFormTest.moc"
