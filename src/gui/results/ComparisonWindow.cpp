/*
 * Builds the "Comparar Simulações" dialog, which has two tabs. The first tab shows the saved
 * returns of a household side by side, one column per return. The second shows the option
 * combinations of the open return with their figures. The constructor calculates each saved file
 * through CompareHousehold, fills both tables and wires the buttons. updateButtons decides when
 * "Gravar como Simulação" may be used. Saving hands the chosen combination to the installed saver,
 * then recalculates the saved returns and rebuilds the options table. Preview and print send
 * whichever tab is showing as a report, headed by the names given to setHousehold.
 */
#include "ComparisonWindow.h"

#include "ResultsWindow.h"
#include "document/IniFile.h"
#include "report/ComparisonReport.h"
#include "text/Money.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace tav {

namespace {

// Makes a read-only table cell: vertical centring is always added to the given alignment, and bold
// marks the best return or the first combination row.
QTableWidgetItem *Cell(const QString &text, Qt::Alignment alignment, bool bold)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

// The figures of a combination after its choices, with the difference to the open return's own choices.
const QStringList OptionFigureCaptions{QStringLiteral("Rendimento Colectável"), QStringLiteral("Colecta total"),
                                       QStringLiteral("Imposto a pagar / (a receber)"), QStringLiteral("Em escudos"),
                                       QStringLiteral("Diferença à declaração aberta"), QStringLiteral("Gravar como")};

} // namespace

TComparacaoForm::TComparacaoForm(const QString &householdDir, const CalculationEnvironment &environment, const IniFile *openReturn,
                                 QWidget *parent)
    : QDialog(parent), householdDir_(householdDir), environment_(environment), openReturn_(openReturn), household_(householdDir), tabs_(new QTabWidget(this)),
      table_(new QTableWidget(this)), optionsTable_(new QTableWidget(this)), optionsMessage_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Comparar Simulações"));
    setObjectName(QStringLiteral("TComparacaoForm"));
    // Each saved file is calculated as it stands: whether a subject takes part is read from that file, not
    // from the cover page of the open return.
    fromFiles_.coefficientLookup = environment.coefficientLookup;
    fromFiles_.today = environment.today;
    // returns_ must be filled before fill() and before the double-click handlers, which index it
    // by column.
    returns_ = CompareHousehold(householdDir, fromFiles_);

    auto *layout = new QVBoxLayout(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setToolTip(QStringLiteral("Duplo clique abre a declaração"));
    tabs_->addTab(table_, QStringLiteral("&Simulações"));

    auto *optionsPage = new QWidget(this);
    auto *optionsLayout = new QVBoxLayout(optionsPage);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsMessage_->setWordWrap(true);
    optionsMessage_->hide();
    optionsLayout->addWidget(optionsMessage_);
    optionsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    optionsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    optionsTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    optionsLayout->addWidget(optionsTable_);
    tabs_->addTab(optionsPage, QStringLiteral("&Opções mais favoráveis"));
    layout->addWidget(tabs_);

    auto *preview = new QPushButton(QStringLiteral("&Visualizar"), this);
    auto *print = new QPushButton(QStringLiteral("&Imprimir"), this);
    saveOption_ = new QPushButton(QStringLiteral("&Gravar como Simulação"), this);
    saveOption_->setStatusTip(QStringLiteral("Gravar as opções seleccionadas como nova Simulação"));
    saveOption_->setToolTip(saveOption_->statusTip());
    auto *close = new QPushButton(QStringLiteral("&Fechar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addWidget(saveOption_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(preview, &QPushButton::clicked, this, [this] { printShown(true); });
    connect(print, &QPushButton::clicked, this, [this] { printShown(false); });
    connect(saveOption_, &QPushButton::clicked, this, &TComparacaoForm::saveSelectedOption);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(tabs_, &QTabWidget::currentChanged, this, &TComparacaoForm::updateButtons);
    connect(optionsTable_, &QTableWidget::itemSelectionChanged, this, &TComparacaoForm::updateButtons);
    // Columns map one to one onto returns_ in order, because fill() makes one column per return;
    // any index outside that range is ignored.
    auto open = [this](int column) {
        if (column >= 0 && column < int(returns_.size()))
            emit openRequested(returns_[size_t(column)].name, returns_[size_t(column)].path);
    };
    connect(table_, &QTableWidget::cellDoubleClicked, this, [open](int, int column) { open(column); });
    connect(table_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, open);

    // Without an open return the options tab stays empty, since fillOptions needs the return's own
    // choices.
    fill();
    if (openReturn)
        fillOptions(*openReturn, environment);
    // Also covers the case with no open return, where no selection change ever calls
    // updateButtons.
    updateButtons();
    resize(700, 420);
}

void TComparacaoForm::setHousehold(const QString &household, const QString &openReturnName)
{
    household_ = household;
    openReturnName_ = openReturnName;
}

void TComparacaoForm::setOptionSaver(OptionSaver saver)
{
    saver_ = std::move(saver);
    updateButtons();
}

void TComparacaoForm::refreshReturns()
{
    returns_ = CompareHousehold(householdDir_, fromFiles_);
    // clear() drops the items and header items but keeps the counts; fill() sets rows and columns
    // again.
    table_->clear();
    fill();
}

void TComparacaoForm::fill()
{
    const std::vector<ComparisonFigure> &rows = ComparisonFigures();
    // The difference row follows the figure rows: with five figures, rows 0 to 4 hold figures and
    // row 5 holds the difference.
    const int differenceRow = int(rows.size());
    table_->setRowCount(differenceRow + 1);
    table_->setColumnCount(int(returns_.size()));
    QStringList rowCaptions;
    for (const ComparisonFigure &r : rows)
        rowCaptions << r.caption;
    rowCaptions << QStringLiteral("Diferença ao Definitivo");
    table_->setVerticalHeaderLabels(rowCaptions);

    const ComparedReturn *definitive = nullptr;
    // The last return named "Definitivo" that calculated becomes the reference; if there is none,
    // the difference row stays blank in every column.
    for (const ComparedReturn &r : returns_)
        if (r.name == QLatin1String("Definitivo") && r.calculation.ok)
            definitive = &r;
    // best_ is a column index; that column gets " (melhor)" in its header and bold cells.
    best_ = BestReturn(returns_);
    for (int c = 0; c < int(returns_.size()); ++c) {
        const ComparedReturn &r = returns_[size_t(c)];
        table_->setHorizontalHeaderItem(c, new QTableWidgetItem(c == best_ ? r.name + QStringLiteral(" (melhor)") : r.name));
        for (int row = 0; row <= differenceRow; ++row) {
            QString text;
            // A failed return shows "Erro" only in its first row, while every one of its cells
            // carries the error as a tooltip.
            if (!r.calculation.ok)
                text = row == 0 ? QStringLiteral("Erro") : QString();
            else if (row < differenceRow)
                text = rows[size_t(row)].text(r.calculation.state);
            else if (definitive)
                text = GroupedNumber(r.calculation.state.FinalResult - definitive->calculation.state.FinalResult, 2);
            QTableWidgetItem *item = Cell(text, Qt::AlignRight, c == best_);
            if (!r.calculation.ok)
                item->setToolTip(r.calculation.error);
            table_->setItem(row, c, item);
        }
    }
    table_->resizeColumnsToContents();
}

void TComparacaoForm::fillOptions(const IniFile &openReturn, const CalculationEnvironment &environment)
{
    optionsMessage_->hide();
    optionsTable_->show();
    options_ = OptionCombinations(openReturn, environment);
    // A single outcome that failed means the combinations could not be listed at all.
    if (options_.size() == 1 && !options_.front().calculation.ok) {
        // The list cannot be made at all: say why instead of an empty table.
        optionsMessage_->setText(options_.front().calculation.error);
        optionsMessage_->show();
        optionsTable_->hide();
        return;
    }
    const OptionSettings &settings = options_.front().settings;
    // The message is shown alongside the table, which then holds a single row with only the figure
    // columns.
    if (settings.empty()) {
        optionsMessage_->setText(QStringLiteral("A declaração não tem dados para nenhuma das opções (englobamento dos "
                                                "Anexos E e G, categoria A no Anexo B): só há uma forma de a calcular."));
        optionsMessage_->show();
    }
    // Each option gets its own column, followed by the six figure captions; the last of these
    // holds the simulation name.
    QStringList headers;
    for (const auto &s : settings)
        headers << OptionCaption(s.first);
    headers << OptionFigureCaptions;
    optionsTable_->setColumnCount(int(headers.size()));
    optionsTable_->setHorizontalHeaderLabels(headers);
    optionsTable_->setRowCount(int(options_.size()));

    // The combination the open return holds now: the reference of the differences.
    openRow_ = -1;
    // Takes the first row whose every setting equals the value stored in the open return. A row
    // without settings matches trivially.
    for (int row = 0; row < int(options_.size()) && openRow_ < 0; ++row) {
        bool same = true;
        for (const auto &[option, set] : options_[size_t(row)].settings)
            same = same && openReturn.readBool(option.section, option.key) == set;
        if (same)
            openRow_ = row;
    }
    // If no row matches or the matching row failed, the difference column is left blank.
    const OptionOutcome *reference = openRow_ >= 0 && options_[size_t(openRow_)].calculation.ok ? &options_[size_t(openRow_)] : nullptr;
    for (int row = 0; row < int(options_.size()); ++row) {
        const OptionOutcome &o = options_[size_t(row)];
        // Only the first row is bold, and only when it calculated.
        const bool bold = row == 0 && o.calculation.ok;
        int column = 0;
        for (const auto &s : o.settings)
            optionsTable_->setItem(row, column++, Cell(s.second ? QStringLiteral("Sim") : QStringLiteral("Não"), Qt::AlignHCenter, bold));
        QStringList figures;
        if (o.calculation.ok) {
            const CalculationState &st = o.calculation.state;
            // std::abs drops the sign from the escudo column, so only the result text carries the
            // pay or receive direction.
            figures << GroupedNumber(st.TaxableIncome, 2) << GroupedNumber(st.GrossTax, 2) << ResultAmountText(st.FinalResult)
                    << EscudoText(std::abs(st.FinalResult))
                    << (reference ? GroupedNumber(st.FinalResult - reference->calculation.state.FinalResult, 2) : QString());
        } else {
            // Five entries, matching the successful case, keep the name column at the same index.
            figures << QStringLiteral("Erro") << QString() << QString() << QString() << QString();
        }
        for (const QString &text : figures) {
            QTableWidgetItem *item = Cell(text, Qt::AlignRight, bold);
            if (!o.calculation.ok)
                item->setToolTip(o.calculation.error);
            optionsTable_->setItem(row, column++, item);
        }
        // The name the combination would be saved under, also passed to the saver.
        optionsTable_->setItem(row, column, Cell(OptionSimulationName(o.settings), Qt::AlignLeft, bold));
    }
    QStringList rowCaptions;
    for (int row = 0; row < int(options_.size()); ++row)
        rowCaptions << (row == openRow_ ? QStringLiteral("%1 (actual)").arg(row + 1) : QString::number(row + 1));
    optionsTable_->setVerticalHeaderLabels(rowCaptions);
    optionsTable_->resizeColumnsToContents();
    // Selecting a row emits itemSelectionChanged, which calls updateButtons.
    if (!options_.empty())
        optionsTable_->selectRow(0);
}

void TComparacaoForm::updateButtons()
{
    // currentRow() can point at a row with nothing selected, so a row counts only when the
    // selection model has a selection.
    const int row = optionsTable_->selectionModel() && optionsTable_->selectionModel()->hasSelection() ? optionsTable_->currentRow() : -1;
    // Index 1 is the options tab; failed rows and rows with no settings cannot be saved.
    saveOption_->setEnabled(bool(saver_) && tabs_->currentIndex() == 1 && row >= 0 && row < int(options_.size()) &&
                            options_[size_t(row)].calculation.ok && !options_[size_t(row)].settings.empty());
}

void TComparacaoForm::saveSelectedOption()
{
    // The enabled state already proves that currentRow() indexes options_.
    if (!saveOption_->isEnabled())
        return;
    // Copied because fillOptions below replaces options_, and the settings are needed afterwards
    // to reselect the row.
    const OptionOutcome outcome = options_[size_t(optionsTable_->currentRow())];
    // When the saver returns false, both tables stay as they were.
    if (!saver_(outcome, OptionSimulationName(outcome.settings)))
        return;
    // The new simulation file must appear among the compared returns.
    refreshReturns();
    if (!openReturn_)
        return;
    // fillOptions sets the counts and headers again on the cleared table.
    optionsTable_->clear();
    fillOptions(*openReturn_, environment_);
    // Reselects the saved combination by its settings; if more than one row matches, the last one
    // stays selected.
    for (int row = 0; row < int(options_.size()); ++row)
        if (options_[size_t(row)].settings == outcome.settings)
            optionsTable_->selectRow(row);
    updateButtons();
}

void TComparacaoForm::printShown(bool toScreen)
{
    if (tabs_->currentIndex() == 1) {
        // With no combinations there is nothing to report.
        if (options_.empty())
            return;
        const report::Document document = OptionsReport(household_, openReturnName_, options_);
        ShowOrPrintReport(this, document, toScreen, QStringLiteral("Visualizar ") + document.name);
        return;
    }
    // Any other tab reports the saved returns.
    const report::Document document = ComparisonReport(household_, returns_);
    ShowOrPrintReport(this, document, toScreen, QStringLiteral("Visualizar ") + document.name);
}

} // namespace tav
