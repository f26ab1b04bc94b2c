#include "HouseholdsListWindow.h"
#include "ScreenText.h"

#include "DialogRunner.h"

#include "store/DataModule.h"
#include "FileDialogs.h"
#include "store/FileLock.h"
#include "report/HouseholdListReport.h"
#include "report/ReportRenderer.h"
#include "PreviewPlacement.h"
#include "HouseholdsHost.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "store/Table.h"
#include "households/HouseholdDialogs.h"
#include "households/HouseholdsModel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace tav {
namespace {

// A label that reports a click.
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (onClick)
            onClick();
    }
};


struct ButtonSpec {
    const char *caption;
    const char *name;
    const char *hint;
};

} // namespace

HouseholdsListWindow::HouseholdsListWindow(HouseholdsHost *main)
    : QWidget(main->hostWindow(), Qt::Tool | Qt::FramelessWindowHint), main_(main)
{
    setObjectName(QStringLiteral("ListaAgregados"));
    setWindowTitle(QStringLiteral("Lista de Agregados"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    runDialog_ = [](QDialog &d) { return RunDialog(d); };
    chooseDirectory_ = [this](const QString &start) {
        return ChooseFolder(this, QStringLiteral("Seleccionar o Directório Base com os ficheiros de dados"), start);
    };
    choosePdfFile_ = [this]() {
        return ChoosePdfFile(this, QStringLiteral("Lista de Agregados"), QDir::homePath() + QStringLiteral("/Lista de Agregados.pdf"));
    };

    // The frame: a caption strip (the window has no border of its own) over the list and the buttons.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frameLista"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 6, 6, 6);

    auto *caption = new QLabel(QStringLiteral("Lista de Agregados"), frame);
    caption->setObjectName(QStringLiteral("lblTitulo"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("QLabel { background: #000080; color: white; font-weight: bold; padding: 4px; }"));
    layout->addWidget(caption);

    dirLabel_ = new QLabel(frame);
    dirLabel_->setObjectName(QStringLiteral("lblDirectorio"));
    dirLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    dirLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dirLabel_->setMinimumWidth(100);
    dirLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(dirLabel_);

    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral(" &Procurar:"), frame);
    search_ = new QLineEdit(frame);
    search_->setObjectName(QStringLiteral("edProcurar"));
    search_->installEventFilter(this);
    searchLabel->setBuddy(search_);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    layout->addLayout(searchRow);

    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    stack_ = new QStackedWidget(frame);
    model_ = new HouseholdsModel(this);
    grid_ = new QTableView(stack_);
    grid_->setObjectName(QStringLiteral("tblAgregados"));
    header_ = new PressedTitleHeader(grid_);
    grid_->setHorizontalHeader(header_);
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(false);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    header_->setSectionsClickable(true);
    header_->setHighlightSections(false);
    header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFontMetrics fm = grid_->fontMetrics();
    header_->resizeSection(HouseholdsModel::NifColumn, fm.horizontalAdvance(QStringLiteral("0000000000")) + 16);
    header_->resizeSection(HouseholdsModel::FinishedColumn, fm.horizontalAdvance(QStringLiteral(" Concluido")) + 24);
    header_->setSectionResizeMode(HouseholdsModel::NameColumn, QHeaderView::Stretch);
    grid_->setToolTip(ScreenText(QStringLiteral("Para seleccionar um Agregado, clique sobre a linha correspondente.\r\nPara marcar/desmarcar como concluido use o botão direito do rato.")));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            activateSelected();
    });
    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
        setOrder(section == HouseholdsModel::NameColumn ? HouseholdOrder::ByName
                 : section == HouseholdsModel::FinishedColumn ? HouseholdOrder::ByFinished
                                                              : HouseholdOrder::ByNif);
    });

    finishedMenu_ = new QMenu(this);
    finishedMenu_->setObjectName(QStringLiteral("mnuConcluido"));
    connect(finishedMenu_->addAction(QStringLiteral("Marcar como Concluido")), &QAction::triggered, this, [this] { markSelected(true); });
    connect(finishedMenu_->addAction(QStringLiteral("Desmarcar como Concluido")), &QAction::triggered, this, [this] { markSelected(false); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = grid_->indexAt(pos);
        if (!index.isValid())
            return;
        selectRow(index.row());
        finishedMenu_->popup(grid_->viewport()->mapToGlobal(pos));
    });

    auto *emptyLabel = new ClickableLabel(ScreenText(HouseholdTexts::emptyListLabel()), stack_);
    emptyLabel->setObjectName(QStringLiteral("lblListaVazia"));
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setWordWrap(true);
    emptyLabel->setCursor(Qt::PointingHandCursor);
    emptyLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    emptyLabel->setAutoFillBackground(true);
    emptyLabel->onClick = [this] { emptyLabelClicked(); };
    emptyLabel_ = emptyLabel;
    stack_->addWidget(grid_);
    stack_->addWidget(emptyLabel_);
    body->addWidget(stack_, 1);

    auto *buttonColumn = new QVBoxLayout;
    body->addLayout(buttonColumn);
    const ButtonSpec specs[] = {
        {"a&Ctivar", "btnActivar", "Abrir Agregado Seleccionado (Alt+A)"},
        {"&Editar", "btnEditar", "Editar Agregado Seleccionado"},
        {"&Novo", "btnNovo", "Criar Novo Agregado (Alt+N)"},
        {"Apagar", "btnApagar", "Apagar Agregado Seleccionado"},
        {"&Listar", "btnListar", "Listar Agregados"},
        {"&Reconstruir", "btnReconstruir", "Reconstruir Lista de Agregados"},
        {"&Directório", "btnDirectorio", "Seleccionar o Directório Base com os ficheiros de dados"},
        {"&Pesquisar", "btnPesquisar", ""},
        {"&Sair", "btnSair", "Sair da Aplicação (Alt+F4)"},
    };
    int buttonWidth = 0;
    for (const ButtonSpec &spec : specs) {
        auto *b = new QPushButton(QString::fromUtf8(spec.caption), frame);
        b->setObjectName(QString::fromLatin1(spec.name));
        b->setAutoDefault(false);
        if (*spec.hint) {
            b->setToolTip(QString::fromUtf8(spec.hint));
            b->setStatusTip(QString::fromUtf8(spec.hint));
        }
        buttons_.insert(QString::fromUtf8(spec.caption), b);
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
        if (QString::fromLatin1(spec.name) == QLatin1String("btnSair"))
            buttonColumn->addStretch(1);
        buttonColumn->addWidget(b);
    }
    for (QPushButton *b : std::as_const(buttons_))
        b->setFixedWidth(buttonWidth + 8);
    connect(button(QStringLiteral("a&Ctivar")), &QPushButton::clicked, this, &HouseholdsListWindow::activateSelected);
    connect(button(QStringLiteral("&Editar")), &QPushButton::clicked, this, &HouseholdsListWindow::editSelected);
    connect(button(QStringLiteral("&Novo")), &QPushButton::clicked, this, &HouseholdsListWindow::newHousehold);
    connect(button(QStringLiteral("Apagar")), &QPushButton::clicked, this, &HouseholdsListWindow::deleteSelected);
    connect(button(QStringLiteral("&Listar")), &QPushButton::clicked, this, &HouseholdsListWindow::printList);
    connect(button(QStringLiteral("&Reconstruir")), &QPushButton::clicked, this, &HouseholdsListWindow::rebuildList);
    connect(button(QStringLiteral("&Directório")), &QPushButton::clicked, this, &HouseholdsListWindow::changeDataDirectory);
    connect(button(QStringLiteral("&Pesquisar")), &QPushButton::clicked, this, &HouseholdsListWindow::findName);
    connect(button(QStringLiteral("&Sair")), &QPushButton::clicked, main_->hostWindow(), &QWidget::close);

    connect(search_, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = Households::incrementalSearch(model_->rows(), order_, text);
        if (row >= 0)
            selectRow(row);
    });

    // Alt+F4 leaves the program, not only this window. (Alt+A stays the main menu's "&Agregado": a tool
    // window shares the shortcuts of its main window, so the list's opening key is the caption's Alt+C.)
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this), &QShortcut::activated, main_->hostWindow(), &QWidget::close);

    resize(620, 430);
    setAutoFillBackground(true);

    // No household is open while the list is up.
    main_->enterNoHouseholdState();
    if (DataModule *data = main_->dataModule()) {
        data->closeDocument();
        data->memAnxF().clear();
        if (!data->dataDir().isEmpty())
            QDir::setCurrent(data->dataDir());
    }
}

HouseholdsListWindow::~HouseholdsListWindow() = default;

Households *HouseholdsListWindow::households()
{
    if (!households_ && main_->dataModule())
        households_ = std::make_unique<Households>(*main_->dataModule());
    return households_.get();
}

QPushButton *HouseholdsListWindow::button(const QString &caption) const { return buttons_.value(caption); }

void HouseholdsListWindow::centreOnMain()
{
    const QRect r = main_->hostWindow()->geometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
}

void HouseholdsListWindow::placeFirstTime()
{
    if (placed_)
        return;
    placed_ = true;
    centreOnMain();
    move(pos() - QPoint(0, 20));
}

int HouseholdsListWindow::runDialog(QDialog &dialog) { return runDialog_(dialog); }

void HouseholdsListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeFirstTime();
    main_->hideCover();
    if (DataModule *data = main_->dataModule()) {
        data->closeDocument();
        dirLabel_->setText(QDir::toNativeSeparators(data->dataDir()));
    }
    order_ = OrderFromIndexName(Settings::instance().readMachine(QStringLiteral("LastIdx")));
    header_->setPressedSection(order_ == HouseholdOrder::ByName ? HouseholdsModel::NameColumn
                               : order_ == HouseholdOrder::ByFinished ? HouseholdsModel::FinishedColumn
                                                                      : HouseholdsModel::NifColumn);
    reload(Settings::instance().readMachine(QStringLiteral("LastAgreg")));
    grid_->setFocus();
}

void HouseholdsListWindow::closeEvent(QCloseEvent *event)
{
    // Closed by the user (the window manager's close): that is the program's close request; the main window
    // closes this window itself when a household opens or the program ends.
    if (event->spontaneous() && !main_->isClosing()) {
        event->ignore();
        main_->hostWindow()->close();
        return;
    }
    QWidget::closeEvent(event);
}

bool HouseholdsListWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        placeFirstTime();
    // Hints of the buttons go to the main window's status bar.
    if (event->type() == QEvent::StatusTip) {
        QApplication::sendEvent(main_->hostWindow(), event);
        return true;
    }
    return QWidget::event(event);
}

bool HouseholdsListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == search_ && key == Qt::Key_Escape) {
            grid_->setFocus();
            return true;
        }
        if (watched == grid_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            activateSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HouseholdsListWindow::reload(const QString &keepNif)
{
    Households *h = households();
    model_->setRows(h ? h->rows(order_) : QVector<HouseholdRow>());
    updateEmptyState();
    if (!selectNif(keepNif) && model_->rowCount() > 0)
        selectRow(0);
}

void HouseholdsListWindow::refresh() { reload(selectedNif()); }

void HouseholdsListWindow::updateEmptyState()
{
    const bool empty = model_->rowCount() == 0;
    stack_->setCurrentWidget(empty ? static_cast<QWidget *>(emptyLabel_) : grid_);
    for (const char *caption : {"Apagar", "a&Ctivar", "&Editar"})
        button(QString::fromUtf8(caption))->setEnabled(!empty);
}

bool HouseholdsListWindow::isEmptyListShown() const { return stack_->currentWidget() == emptyLabel_; }

QString HouseholdsListWindow::selectedNif() const
{
    const QModelIndex current = grid_->selectionModel()->currentIndex();
    if (!current.isValid() || current.row() >= model_->rows().size())
        return QString();
    return model_->rows()[current.row()].nif;
}

bool HouseholdsListWindow::selectNif(const QString &nif)
{
    if (nif.isEmpty())
        return false;
    const int row = model_->rowOf(nif);
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

void HouseholdsListWindow::selectRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(index);
}

void HouseholdsListWindow::setOrder(HouseholdOrder order)
{
    const QString keep = selectedNif();
    order_ = order;
    Settings::instance().writeMachine(QStringLiteral("LastIdx"), IndexName(order));
    header_->setPressedSection(order == HouseholdOrder::ByName ? HouseholdsModel::NameColumn
                               : order == HouseholdOrder::ByFinished ? HouseholdsModel::FinishedColumn
                                                                     : HouseholdsModel::NifColumn);
    search_->clear();
    reload(keep);
}

void HouseholdsListWindow::openHousehold(const QString &nif, bool isNew)
{
    Households *h = households();
    if (!h || nif.isEmpty())
        return;
    OpenPreparation prepared;
    try {
        prepared = h->prepareOpen(nif);
    } catch (const std::exception &e) {
        Tell(QString::fromUtf8(e.what()), MessageKind::Error);
        return;
    }
    if (prepared.problem != HouseholdProblem::None) {
        if (prepared.problem == HouseholdProblem::NotFound)
            QApplication::beep();
        ReportProblem(prepared.problem);
        return;
    }
    main_->setModified(false);
    try {
        // On success the main window closes and frees this window; nothing of it is touched afterwards.
        main_->openHousehold(nif, isNew, std::move(prepared.lock));
    } catch (const EngineError &e) {
        Tell(e.message(), MessageKind::Error);
    } catch (const TableFailure &e) {
        Tell(e.message(), MessageKind::Error);
    } catch (const std::exception &e) {
        Tell(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

void HouseholdsListWindow::activateSelected()
{
    if (isEmptyListShown())
        return;
    openHousehold(selectedNif(), false);
}

void HouseholdsListWindow::newHousehold()
{
    Households *h = households();
    if (!h)
        return;
    HouseholdDialog dialog(HouseholdDialog::Mode::Create, *h, this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const QString nif = dialog.nif();
    reload(nif);
    openHousehold(nif, true);
}

void HouseholdsListWindow::editSelected()
{
    Households *h = households();
    const QString nif = selectedNif();
    if (!h || nif.isEmpty())
        return;
    // The row stays locked while the dialog is up.
    std::unique_ptr<FileLock> lock = h->lockRow(nif);
    if (!lock) {
        ReportProblem(HouseholdProblem::InUseNoChange);
        return;
    }
    const HouseholdRow row = model_->rows()[model_->rowOf(nif)];
    HouseholdDialog dialog(HouseholdDialog::Mode::Edit, *h, this, row.nif, row.name);
    const bool stored = runDialog(dialog) == QDialog::Accepted;
    lock.reset();
    reload(stored ? dialog.nif() : nif);
}

void HouseholdsListWindow::deleteSelected()
{
    Households *h = households();
    const QString nif = selectedNif();
    if (!h || nif.isEmpty())
        return;
    const HouseholdRow row = model_->rows()[model_->rowOf(nif)];
    DeleteHouseholdDialog dialog(row.nif, row.name, this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const int position = grid_->currentIndex().row();
    HouseholdProblem problem = HouseholdProblem::None;
    try {
        problem = h->remove(nif);
    } catch (const EngineError &e) {
        Tell(e.message(), MessageKind::Error);
        return;
    }
    if (problem != HouseholdProblem::None) {
        ReportProblem(problem);
        return;
    }
    Tell(HouseholdTexts::deleted(), MessageKind::Information);
    reload(QString());
    selectRow(std::min(position, model_->rowCount() - 1));
}

void HouseholdsListWindow::markSelected(bool finished)
{
    Households *h = households();
    const QString nif = selectedNif();
    if (!h || nif.isEmpty())
        return;
    try {
        ReportProblem(h->setFinished(nif, finished));
    } catch (const EngineError &e) {
        Tell(e.message(), MessageKind::Error);
    }
    reload(nif);
}

void HouseholdsListWindow::rebuildList()
{
    DataModule *data = main_->dataModule();
    if (!data)
        return;
    const QString keep = selectedNif();
    RebuildHouseholdList(*data);
    reload(keep);
}

void HouseholdsListWindow::changeDataDirectory()
{
    Households *h = households();
    if (!h)
        return;
    const QString folder = chooseDirectory_ ? chooseDirectory_(h->data().dataDir()) : QString();
    if (folder.isEmpty())
        return;
    if (!Ask(HouseholdTexts::confirmDataDir(QDir::toNativeSeparators(folder))))
        return;
    h->changeDataDirectory(folder);
    dirLabel_->setText(QDir::toNativeSeparators(h->data().dataDir()));
    reload(QString());
}

void HouseholdsListWindow::findName()
{
    FindNameDialog dialog(this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const int row = Households::findNameContaining(model_->rows(), dialog.text(), grid_->currentIndex().row());
    if (row < 0) {
        QApplication::beep();
        return;
    }
    selectRow(row);
}

void HouseholdsListWindow::emptyLabelClicked()
{
    QAction *fromFamily = main_->action(QStringLiteral("Do Quilmar"));
    if (fromFamily && fromFamily->isEnabled())
        emit importRequested();
    else
        Tell(HouseholdTexts::noPreviousEdition(), MessageKind::Error);
}

void HouseholdsListWindow::printList()
{
    PrintListDialog dialog([this](PrintChoice choice, bool preview) { printHouseholds(choice, preview); }, this);
    runDialog(dialog);
}

void HouseholdsListWindow::paintTo(QPagedPaintDevice &device, const QVector<HouseholdRow> &rows)
{
    const report::Document document = HouseholdListReport(rows);
    report::Paint(document, report::LayOut(document), device);
}

bool HouseholdsListWindow::printHouseholds(PrintChoice choice, bool preview)
{
    Households *h = households();
    if (!h)
        return false;
    const QVector<HouseholdRow> rows = h->printRows(choice, order_);
    if (rows.isEmpty()) {
        Tell(HouseholdTexts::nothingToPrint(), MessageKind::Information);
        return false;
    }
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
    if (preview) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout);
        QPrintPreviewDialog dialog(&printer, this);
        RestorePreviewDialog(dialog, QStringLiteral("Visualizar Impressão"));
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &rows](QPrinter *p) { paintTo(*p, rows); });
        runDialog(dialog);
        SavePreviewDialog(dialog);
        return true;
    }
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (!printers.isEmpty()) {
        const QPrinterInfo target = QPrinterInfo::defaultPrinter().isNull() ? printers.first() : QPrinterInfo::defaultPrinter();
        QPrinter printer(target, QPrinter::HighResolution);
        printer.setPageLayout(layout);
        printer.setDocName(QStringLiteral("Lista de Agregados"));
        paintTo(printer, rows);
        return true;
    }
    // No printer on this machine: the list goes to a PDF file.
    const QString file = choosePdfFile_ ? choosePdfFile_() : QString();
    if (file.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(layout);
    printer.setDocName(QStringLiteral("Lista de Agregados"));
    paintTo(printer, rows);
    return true;
}

} // namespace tav
