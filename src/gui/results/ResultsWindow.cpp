/*
 * Builds the results screen and its print dialog, and sends reports to a preview, a printer or a
 * PDF file. ShowCalculationResults finds or creates one TCalculosForm as a direct child of the
 * main window, shows it, fills it from the engine's last run and then hands it to the replaceable
 * runner. Each fill() rebuilds every grid's items, shows only the tabs of present subjects,
 * colours the amount labels and refits the window. While fill() runs, filling_ makes reject, done
 * and close do nothing. All printing goes through the single ResultsPrintHooks object, so the
 * dialog, the preview, the printer check, the PDF choice and the painting can each be swapped.
 */
#include "ResultsWindow.h"

#include "store/DataModule.h"
#include "FileDialogs.h"
#include "document/IniFile.h"
#include "app/MessageService.h"
#include "PreviewPlacement.h"
#include "report/ReportRenderer.h"
#include "report/ResultsFigures.h"
#include "ScreenFit.h"
#include "calc/TaxEngine.h"
#include "document/DocumentNames.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tav {

namespace {

const QColor Navy(0, 0, 128);
// The header row's background, also used behind the amount labels when there is nothing to pay.
const QColor HeaderRowBack(87, 155, 196);
const QColor HeaderColumnBack(239, 211, 116);

// Gives a label its own text and background colours.
void Colour(QLabel *label, const QColor &text, const QColor &back)
{
    // A QLabel paints its Window background only when auto-fill is on; without it the background
    // colour would not show.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, back);
    label->setPalette(p);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Print dialog

TImpCalculosForm::TImpCalculosForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TImpCalculosForm"));
    setWindowTitle(QStringLiteral("Imprimir"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("  Tipo de impressão :")));
    chkResumidos_ = new QCheckBox(QStringLiteral("&Cálculos resumidos"));
    chkDetalhados_ = new QCheckBox(QStringLiteral("Cálculos detalhados"));
    chkEcra_ = new QCheckBox(QStringLiteral("Imprimir para &Ecrã"));
    chkResumidos_->setObjectName(QStringLiteral("chkResumidos"));
    chkDetalhados_->setObjectName(QStringLiteral("chkDetalhados"));
    chkEcra_->setObjectName(QStringLiteral("chkEcra"));
    // Only the two report kinds go in this loop; the screen box comes after a gap, because it
    // combines with either kind.
    for (QCheckBox *box : {chkResumidos_, chkDetalhados_})
        layout->addWidget(box);
    layout->addSpacing(8);
    layout->addWidget(chkEcra_);
    // Checking one kind unchecks the other; both may stay unchecked.
    connect(chkResumidos_, &QCheckBox::toggled, this, [this](bool on) {
        // The handlers cannot loop: checking Resumidos unchecks Detalhados, whose handler then
        // gets false and does nothing.
        if (on)
            chkDetalhados_->setChecked(false);
    });
    connect(chkDetalhados_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkResumidos_->setChecked(false);
    });
    auto *buttons = new QHBoxLayout;
    btnImprimir_ = new QPushButton(QStringLiteral("Imprimir"));
    btnCancelar_ = new QPushButton(QStringLiteral("Cancelar"));
    btnImprimir_->setObjectName(QStringLiteral("btnImprimir"));
    btnCancelar_->setObjectName(QStringLiteral("btnCancelar"));
    btnImprimir_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnImprimir_);
    buttons->addWidget(btnCancelar_);
    layout->addLayout(buttons);
    // Accepting makes runDialog return QDialog::Accepted, which is the only result printCommand
    // goes on with.
    connect(btnImprimir_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar_, &QPushButton::clicked, this, &QDialog::reject);
}

ResultsPrintHooks &ResultsPrinting()
{
    // A function-local static, built once on first call; every caller gets the same object, so
    // replacing a member changes all later printing.
    static ResultsPrintHooks hooks{
        [](TImpCalculosForm &dialog) { return dialog.exec(); },
        [](QPrintPreviewDialog &preview) { preview.exec(); },
        [] { return !QPrinterInfo::availablePrinters().isEmpty(); },
        [](QWidget *parent) { return ChoosePdfFile(parent, QStringLiteral("Sem impressora: guardar em PDF")); },
        [](QPrinter &printer, const report::Document &document) {
            // Lays the document out and paints it on the printer; the bool result is what
            // ShowOrPrintReport reports as a failure.
            return report::Paint(document, report::LayOut(document), printer);
        }};
    return hooks;
}

// ---------------------------------------------------------------------------------------------------------
// Results screen

TCalculosForm::TCalculosForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCalculosForm"));
    setWindowTitle(QStringLiteral("Cálculos"));
    auto *layout = new QVBoxLayout(this);

    QFont big = font();
    // The amount band is three points larger than the dialog font and bold.
    big.setPointSizeF(big.pointSizeF() + 3);
    big.setBold(true);
    auto *top = new QHBoxLayout;
    lblImposto_ = new QLabel(QStringLiteral("Imposto"));
    lblAPagar_ = new QLabel;
    lblEuros_ = new QLabel;
    lblEscudos_ = new QLabel;
    lblImposto_->setObjectName(QStringLiteral("lblImposto"));
    lblAPagar_->setObjectName(QStringLiteral("lblAPagar"));
    lblEuros_->setObjectName(QStringLiteral("lblEuros"));
    lblEscudos_->setObjectName(QStringLiteral("lblEscudos"));
    for (QLabel *l : {lblImposto_, lblAPagar_, lblEuros_, lblEscudos_}) {
        l->setFont(big);
        l->setContentsMargins(4, 2, 4, 2);
        top->addWidget(l);
    }
    for (QLabel *l : {lblEuros_, lblEscudos_}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(150);
        Colour(l, Navy, Qt::white);
    }
    // No spacing, so the coloured labels touch and read as one band.
    top->setSpacing(0);
    top->addStretch();
    lblTaxa_ = new QLabel;
    lblTaxa_->setObjectName(QStringLiteral("lblTaxa"));
    QFont bold = font();
    bold.setBold(true);
    lblTaxa_->setFont(bold);
    top->addWidget(lblTaxa_);
    layout->addLayout(top);

    auto *second = new QHBoxLayout;
    lblDomicilio_ = new QLabel;
    lblDomicilio_->setObjectName(QStringLiteral("lblDomicilio"));
    lblDomicilio_->setFont(bold);
    // Hidden until fill() finds a domicile of 1 or 2.
    lblDomicilio_->setVisible(false);
    lblSalvaguarda_ = new QLabel;
    lblSalvaguarda_->setObjectName(QStringLiteral("lblSalvaguarda"));
    second->addWidget(lblDomicilio_);
    second->addStretch();
    second->addWidget(lblSalvaguarda_);
    layout->addLayout(second);

    tabsMain_ = new QTabWidget;
    tabsMain_->setObjectName(QStringLiteral("tabsMain"));
    tabNormal_ = new QWidget;
    tabSalvaguarda_ = new QWidget;
    auto *normalLayout = new QVBoxLayout(tabNormal_);
    normalLayout->setContentsMargins(2, 2, 2, 2);
    tabsNormal_ = new QTabWidget;
    tabsNormal_->setObjectName(QStringLiteral("tabsNormal"));
    normalLayout->addWidget(tabsNormal_);
    gridTotal_ = makeGrid();
    gridTotal_->setObjectName(QStringLiteral("gridTotal"));
    tabsNormal_->addTab(gridTotal_, QStringLiteral("&Total"));
    for (int s = 0; s < SubjectCount; ++s) {
        gridSubject_[s] = makeGrid();
        gridSubject_[s]->setObjectName(QStringLiteral("grid") + SubjectLetter(s));
        // The same pointer as the grid; fill() looks its tab index up through it to hide or show
        // the tab.
        tabSubject_[s] = gridSubject_[s];
        tabsNormal_->addTab(gridSubject_[s], QStringLiteral("Sujeito &") + SubjectLetter(s));
    }
    auto *safeguardLayout = new QVBoxLayout(tabSalvaguarda_);
    // The safeguard grid is kept in no member and is never refilled, but findChildren in
    // fitToScreen still finds it, so its column widths count towards the window width.
    safeguardLayout->addWidget(makeGrid());
    tabsMain_->addTab(tabNormal_, QStringLiteral("&Normal"));
    tabsMain_->addTab(tabSalvaguarda_, QStringLiteral("Cláusula de &Salvaguarda"));
    // Index 1 is the safeguard tab, added second.
    tabsMain_->setTabVisible(1, false);
    layout->addWidget(tabsMain_, 1);

    auto *buttons = new QHBoxLayout;
    btnImprimir_ = new QPushButton(QStringLiteral("Imprimir"));
    btnTerminar_ = new QPushButton(QStringLiteral("Terminar"));
    btnImprimir_->setObjectName(QStringLiteral("btnImprimir"));
    btnTerminar_->setObjectName(QStringLiteral("btnTerminar"));
    buttons->addStretch();
    buttons->addWidget(btnImprimir_);
    buttons->addWidget(btnTerminar_);
    layout->addLayout(buttons);
    connect(btnImprimir_, &QPushButton::clicked, this, &TCalculosForm::printCommand);
    connect(btnTerminar_, &QPushButton::clicked, this, &QDialog::accept);
    // Sizes the window for the empty grids so it already fits before the first fill.
    fitToScreen();
}

void TCalculosForm::fitToScreen()
{
    // As wide as the grids' columns, but never beyond the screen. Large amounts make the columns wider than a
    // small screen: the grids then take a smaller font, down to a floor, so that every column to "Total" is
    // in sight without scrolling sideways; beyond the floor a grid scrolls.
    const QMargins m = layout()->contentsMargins();
    // The two tab frames and the grid's own frame around the columns.
    const int chrome = 2 * gridTotal_->frameWidth() + 24;
    // The width left for the grid columns once frames and layout margins are taken off the usable
    // width.
    const int room = AvailableClientSize(this).width() - chrome - m.left() - m.right();
    // Every grid in the dialog, hidden tabs and the safeguard grid included.
    const QList<QTableWidget *> grids = findChildren<QTableWidget *>();
    auto widest = [&grids] {
        int columns = 0;
        for (const QTableWidget *grid : grids) {
            int width = 0;
            for (int c = 0; c < ResultsGridColumns; ++c)
                width += grid->columnWidth(c);
            columns = std::max(columns, width);
        }
        return columns;
    };
    // Sets the size on the grid and again on each item, because fillGrid gave the value items
    // their own bold font, which would not follow the grid's; bold items stay bold. Columns are
    // then resized to the new text.
    auto setGridFont = [this, &grids](double points) {
        QFont plain = font();
        plain.setPointSizeF(points);
        QFont bold = plain;
        bold.setBold(true);
        for (QTableWidget *grid : grids) {
            grid->setFont(plain);
            for (int r = 0; r < ResultsGridRows; ++r)
                for (int c = 0; c < ResultsGridColumns; ++c)
                    if (QTableWidgetItem *item = grid->item(r, c))
                        item->setFont(item->font().bold() ? bold : plain);
            sizeColumns(grid);
        }
    };
    constexpr double SmallestPoints = 6.5;
    double points = font().pointSizeF();
    setGridFont(points); // the amounts of an earlier calculation may have needed a smaller one
    int columns = widest();
    // Shrinks in half-point steps while too wide. From a 9-point font the steps are 8.5, 8, 7.5, 7
    // and 6.5; at 6.5 the test 6.0 >= 6.5 fails and the loop stops, leaving the grid to scroll.
    while (columns > room && points - 0.5 >= SmallestPoints) {
        points -= 0.5;
        setGridFont(points);
        columns = widest();
    }
    // Only the total grid's rows are summed; every grid has ResultsGridRows rows of the same
    // default height.
    int rows = 0;
    for (int r = 0; r < ResultsGridRows; ++r)
        rows += gridTotal_->rowHeight(r);
    const int tabBars = tabsMain_->tabBar()->sizeHint().height() + tabsNormal_->tabBar()->sizeHint().height();
    // The height is the layout's hint with the tab widget's hint swapped for the real rows, tab
    // bars and frames. The width never goes below the layout's minimum.
    const QSize wanted(std::max(columns + chrome + m.left() + m.right(), layout()->minimumSize().width()),
                       layout()->sizeHint().height() - tabsMain_->sizeHint().height() + rows + tabBars + chrome);
    ResizeWithinScreen(this, wanted);
}

QTableWidget *TCalculosForm::makeGrid()
{
    // No header sections are shown: row 0 and column 0 act as headers through the colours fillGrid
    // gives them.
    auto *grid = new QTableWidget(ResultsGridRows, ResultsGridColumns);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    // Row height is fixed here from the font at creation; a smaller font set later by fitToScreen
    // leaves it unchanged.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    // An empty ResultsGrid, so every cell has an item from the start.
    fillGrid(grid, ResultsGrid());
    return grid;
}

void TCalculosForm::fillGrid(QTableWidget *grid, const ResultsGrid &values)
{
    // Bold is derived from the grid's current font, so a refill keeps any smaller size fitToScreen
    // chose.
    QFont bold = grid->font();
    bold.setBold(true);
    for (int r = 0; r < ResultsGridRows; ++r)
        for (int c = 0; c < ResultsGridColumns; ++c) {
            auto *item = new QTableWidgetItem(values.text(r, c));
            if (r == 0) {
                item->setForeground(Qt::white);
                item->setBackground(HeaderRowBack);
                item->setTextAlignment(Qt::AlignCenter);
            } else if (c == 0) {
                item->setForeground(Navy);
                item->setBackground(HeaderColumnBack);
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                item->setForeground(Navy);
                item->setBackground(Qt::white);
                item->setFont(bold);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (r == 0 && c == 0) { // the corner belongs to the header column
                item->setForeground(Navy);
                item->setBackground(HeaderColumnBack);
            }
            // The table takes ownership of the new item and drops the one that was there.
            grid->setItem(r, c, item);
        }
    sizeColumns(grid);
}

void TCalculosForm::sizeColumns(QTableWidget *grid)
{
    // Columns as narrow as their texts allow, so that the ten of them fit an 800x600 screen.
    grid->resizeColumnsToContents();
    // Each column gets its content width plus 4 pixels, but at least 13 digit widths for column 0
    // and 9 for the others. With a 7-pixel digit that is 91 and 63 pixels.
    const int digit = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < ResultsGridColumns; ++c)
        grid->setColumnWidth(c, std::max(grid->columnWidth(c) + 4, (c == 0 ? 13 : 9) * digit));
}

QTableWidget *TCalculosForm::grid(QChar which) const
{
    if (which == QLatin1Char('T'))
        return gridTotal_;
    // Turns a letter into a subject index: 'A' gives 0 and 'C' gives 2. Any other character than
    // 'T' falls outside 0..SubjectCount-1 and gives nullptr.
    const int s = which.unicode() - u'A';
    return s >= 0 && s < SubjectCount ? gridSubject_[s] : nullptr;
}

QStringList TCalculosForm::visibleGridTabs() const
{
    QStringList tabs;
    for (int i = 0; i < tabsNormal_->count(); ++i)
        if (tabsNormal_->isTabVisible(i))
            tabs << tabsNormal_->tabText(i);
    return tabs;
}

void TCalculosForm::fill(const ResultsReportInput &input)
{
    // An empty state, used when the input carries none, so the grids and labels still get filled.
    static const CalculationState noState;
    // Stays true for the whole fill, the warnings at the end included, so the screen cannot be
    // dismissed halfway.
    filling_ = true;
    // Kept so that printReport can build the reports from the same calculation later.
    input_ = input;
    const CalculationState &st = input.state ? *input.state : noState;
    // Subject A always counts as present; any other subject needs the callback to exist and to
    // answer true.
    auto present = [&](int s) { return s == SubjectA || (input.subjectPresent && input.subjectPresent(SubjectLetter(s))); };

    fillGrid(gridSubject_[SubjectA], SubjectGrid(st, SubjectA));
    lblTaxa_->setText(RateAppliedText(st));
    // Without a document the domicile is 0 and its label stays hidden.
    const int domicile = input.document ? input.document->readInteger(section::Household, QStringLiteral("DomFiscal")) : 0;
    lblDomicilio_->setText(DomicileText(domicile));
    lblDomicilio_->setVisible(domicile == 1 || domicile == 2);

    for (int s = SubjectB; s < SubjectCount; ++s) {
        const bool shown = present(s);
        tabsNormal_->setTabVisible(tabsNormal_->indexOf(tabSubject_[s]), shown);
        // A hidden subject's grid is not refilled and keeps its earlier contents.
        if (shown)
            fillGrid(gridSubject_[s], SubjectGrid(st, s));
    }
    tabsNormal_->setTabVisible(tabsNormal_->indexOf(tabSubject_[SubjectA]), true);
    fillGrid(gridTotal_, HouseholdGrid(st));

    const ResultAmount amount = FinalAmount(st);
    lblAPagar_->setText(amount.caption);
    lblEuros_->setText(amount.euroText);
    lblEscudos_->setText(amount.escudoText);
    for (QLabel *l : {lblImposto_, lblAPagar_}) {
        // Yellow on red when there is tax to pay; green on the header blue otherwise.
        if (amount.toPay)
            Colour(l, Qt::yellow, Qt::red);
        else
            Colour(l, QColor(0, 255, 0), HeaderRowBack);
    }

    // The safeguard line always reads "não aplicável" and its tab is always hidden here.
    lblSalvaguarda_->setText(QStringLiteral("Cláusula de Salvaguarda:") + QStringLiteral(" não  ") + QStringLiteral("aplicável"));
    tabsMain_->setTabVisible(tabsMain_->indexOf(tabSalvaguarda_), false);
    // Each fill starts again on the Normal tab and its Total grid.
    tabsMain_->setCurrentWidget(tabNormal_);
    tabsNormal_->setCurrentWidget(gridTotal_);

    // New amounts may need wider columns, so the fonts and the window size are worked out again.
    fitToScreen();

    for (const QString &warning : IsolatedActWarnings(st))
        Tell(warning, MessageKind::Warning);
    filling_ = false;
}

void TCalculosForm::reject()
{
    // Escape and other rejects are ignored while filling.
    if (!filling_)
        QDialog::reject();
}

void TCalculosForm::done(int result)
{
    if (!filling_)
        QDialog::done(result);
}

void TCalculosForm::closeEvent(QCloseEvent *event)
{
    // The window's close button is also refused while filling.
    if (filling_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TCalculosForm::printCommand()
{
    TImpCalculosForm dialog(this);
    // Cancelling the dialog prints nothing.
    if (ResultsPrinting().runDialog(dialog) != QDialog::Accepted)
        return;
    const bool toScreen = dialog.toScreen()->isChecked();
    // The two kinds exclude each other, so at most one report is made; with neither checked an
    // accepted dialog prints nothing.
    if (dialog.summary()->isChecked())
        printReport(ResultsLayout::Summary, toScreen);
    if (dialog.detailed()->isChecked())
        printReport(ResultsLayout::Detailed, toScreen);
}

void TCalculosForm::printReport(ResultsLayout layout, bool toScreen)
{
    // Built from the input stored by the last fill().
    const report::Document document = BuildResultsReport(input_, layout);
    ShowOrPrintReport(this, document, toScreen, QStringLiteral("Visualizar ") + document.name);
}

void ShowOrPrintReport(QWidget *parent, const report::Document &document, bool toScreen, const QString &previewCaption)
{
    ResultsPrintHooks &hooks = ResultsPrinting();
    if (toScreen) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(document.name);
        QPrintPreviewDialog preview(&printer, parent);
        // The preview's placement is restored before it runs and saved after it closes.
        RestorePreviewDialog(preview, previewCaption);
        // Laid out once. The paint handler reuses the pages each time the preview asks to repaint;
        // capturing them by reference holds because the preview runs to its end within this block.
        const report::Layout pages = report::LayOut(document);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter *p) { report::Paint(document, pages, *p); });
        hooks.runPreview(preview);
        SavePreviewDialog(preview);
        return;
    }
    // With no printer the report goes to a PDF file; an empty path means the user cancelled.
    if (!hooks.printersAvailable()) {
        const QString path = hooks.choosePdfFile(parent);
        if (path.isEmpty())
            return;
        QString error;
        if (!report::WritePdf(document, path, &error))
            Tell(QStringLiteral("\rNão foi possível escrever o ficheiro ") + path + QStringLiteral("\r\n") + error, MessageKind::Error);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(document.name);
    // A false result from the print hook is reported with the printer's name.
    if (!hooks.print(printer, document))
        Tell(QStringLiteral("\rNão foi possível imprimir em ") + printer.printerName() + QLatin1Char('.'), MessageKind::Error);
}

ResultsScreenRunner &CalculationResultsRunner()
{
    // By default the filled screen simply runs modally.
    static ResultsScreenRunner runner = [](TCalculosForm &form) { form.exec(); };
    return runner;
}

void ShowCalculationResults(QWidget *mainWindow, const TaxEngine &engine, DataModule &data, const QString &documentLabel)
{
    QString name = documentLabel;
    // Without a label the reports are titled with the base name of the document's file.
    if (name.isEmpty())
        name = DataModule::documentTableBase(data.documentFileName());
    // Only direct children are searched, so each main window reuses its own screen. That screen is
    // owned by the main window; without a main window the unique_ptr deletes the form when this
    // function returns.
    TCalculosForm *form = mainWindow ? mainWindow->findChild<TCalculosForm *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    std::unique_ptr<TCalculosForm> own;
    if (!form) {
        form = new TCalculosForm(mainWindow);
        if (!mainWindow)
            own.reset(form);
    }
    form->setWindowModality(Qt::ApplicationModal);
    // Shown before it is filled, so the screen is already up when fill() gives its warnings.
    form->show();
    form->fill(ResultsInputFrom(engine, name));
    CalculationResultsRunner()(*form);
    // The screen is hidden, not deleted, and stays a child of the main window for the next
    // calculation.
    form->hide();
}

} // namespace tav
