#include "PrintDialogs.h"

#include "DialogRunner.h"
#include "FormPrinting.h"
#include "MarginsDialog.h"
#include "app/MessageService.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "report/AnnexBCDEFPrinters.h"
#include "report/PrinterMargins.h"
#include "report/ReportRenderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tav {

using namespace report;

namespace {

const QString MarkCaption = QStringLiteral("Marcar &Todos");
const QString UnmarkCaption = QStringLiteral("Desmarcar &Todos");
const QChar SubjectLetters[] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')};

QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A "Ver" button: a press previews every page of its group, its drop-down one page.
QToolButton *ViewButton(QWidget *parent, const QStringList &captions, const std::function<void(int)> &preview)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("Ver"));
    b->setObjectName(QStringLiteral("btnVer"));
    if (captions.size() > 1) {
        auto *menu = new QMenu(b);
        for (int i = 0; i < captions.size(); ++i)
            QObject::connect(menu->addAction(captions[i]), &QAction::triggered, b, [preview, i] { preview(i); });
        b->setMenu(menu);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QObject::connect(b, &QToolButton::clicked, b, [preview, n = captions.size()] {
        for (int i = 0; i < n; ++i)
            preview(i);
    });
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The print dialog

TFImprimir::TFImprimir(PrintHost host, QWidget *parent) : QDialog(parent), host_(std::move(host))
{
    setObjectName(QStringLiteral("FImprimir"));
    setWindowTitle(QStringLiteral("Imprimir Declaração e Anexos"));
    const IniFile &doc = *host_.document;
    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);

    auto *printerGroup = new QGroupBox(QStringLiteral(" Im&pressora "), this);
    auto *printerRow = new QHBoxLayout(printerGroup);
    auto *nameLabel = new QLabel(QStringLiteral("&Nome:"), printerGroup);
    cboxImpressoras_ = new QComboBox(printerGroup);
    cboxImpressoras_->setObjectName(QStringLiteral("cboxImpressoras"));
    cboxImpressoras_->addItems(ListedPrinters());
    cboxImpressoras_->setCurrentIndex(cboxImpressoras_->findText(CurrentPrinter()));
    nameLabel->setBuddy(cboxImpressoras_);
    connect(cboxImpressoras_, &QComboBox::currentTextChanged, this, [](const QString &name) { SetCurrentPrinter(name); });
    QPushButton *properties = Button(printerGroup, "btnPropriedades", QStringLiteral("Propriedades"));
    connect(properties, &QPushButton::clicked, this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(cboxImpressoras_->currentText());
        FormPrinting().printerSetup(this, printer);
        cboxImpressoras_->setCurrentIndex(cboxImpressoras_->findText(CurrentPrinter()));
    });
    printerRow->addWidget(nameLabel);
    printerRow->addWidget(cboxImpressoras_, 1);
    printerRow->addWidget(properties);
    left->addWidget(printerGroup);

    options_ = new QGroupBox(QStringLiteral(" &Opções "), this);
    auto *optionsGrid = new QGridLayout(options_);
    auto option = [this](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, options_);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    chkPapel_ = option("chkPapel", QStringLiteral("Imprimir em papel branco"));
    chkSemDatas_ = option("chkSemDatas", QStringLiteral("Não imprimir datas"));
    chkBold_ = option("chkBold", QStringLiteral("Imprimir em negrito"));
    chkNoZeros_ = option("chkNoZeros", QStringLiteral("Não imprimir valores zero"));
    copias_ = new QSpinBox(options_);
    copias_->setObjectName(QStringLiteral("Copias"));
    copias_->setRange(1, 99);
    copias_->setValue(2);
    optionsGrid->addWidget(chkPapel_, 0, 0);
    optionsGrid->addWidget(chkSemDatas_, 0, 1);
    optionsGrid->addWidget(chkBold_, 1, 0);
    optionsGrid->addWidget(chkNoZeros_, 1, 1);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("Cópias"), options_));
    copiesRow->addWidget(copias_);
    // Without a printer the run writes a PDF file, which holds one copy of each page.
    copiesNote_ = new QLabel(QStringLiteral("Sem impressora: o PDF leva uma cópia de cada página."), options_);
    copiesNote_->setObjectName(QStringLiteral("lblCopiasPdf"));
    copiesNote_->setVisible(cboxImpressoras_->count() == 0);
    copiesNote_->setWordWrap(true);
    copiesRow->addStretch();
    optionsGrid->addLayout(copiesRow, 2, 0);
    optionsGrid->addWidget(copiesNote_, 2, 1);
    left->addWidget(options_);

    auto *pagesGrid = new QGridLayout;
    pagesGrid->addWidget(pageGroup(QStringLiteral(" MOD. &3  "), QStringLiteral("(1776)"), QStringLiteral("MOD3"),
                                   {{1, QStringLiteral("cbMOD3Frt")}, {2, QStringLiteral("cbMOD3Vrs")}}), 0, 0);
    pagesGrid->addWidget(pageGroup(QStringLiteral(" Ane&xo E "), QStringLiteral("(1782)"), QStringLiteral("AnxE"),
                                   {{3, QStringLiteral("cbAnxEFrt")}}), 0, 1);
    pagesGrid->addWidget(pageGroup(QStringLiteral(" Anexo &F "), QStringLiteral("(1783)"), QStringLiteral("AnxF"),
                                   {{4, QStringLiteral("cbAnxFFrt")}, {5, QStringLiteral("cbAnxFVrs")}}), 1, 0);
    pagesGrid->addWidget(pageGroup(QStringLiteral(" Anexo &G "), QStringLiteral("(1784)"), QStringLiteral("AnxG"),
                                   {{6, QStringLiteral("cbAnxGFrt")}, {7, QStringLiteral("cbAnxGVrs")}}), 1, 1);
    pagesGrid->addWidget(pageGroup(QStringLiteral(" Anexo &H "), QStringLiteral("(1777)"), QStringLiteral("AnxH"),
                                   {{8, QStringLiteral("cbAnxHFrt")}, {9, QStringLiteral("cbAnxHVrs")}}), 2, 0);
    pagesGrid->addWidget(pageGroup(QStringLiteral(" Anexo G&1 "), QStringLiteral("(1785)"), QStringLiteral("AnxG1"),
                                   {{18, QStringLiteral("cbAnxG1")}}), 2, 1);
    left->addLayout(pagesGrid);

    auto *individual = new QGroupBox(QStringLiteral(" Rendimentos Individuais "), this);
    auto *individualRow = new QHBoxLayout(individual);
    for (int i = 0; i < 5; ++i) {
        const QChar x = SubjectLetters[i];
        subjects_[size_t(i)] = Button(individual, QStringLiteral("btnSuj%1").arg(x).toLatin1().constData(),
                                      QStringLiteral("Sujeito &") + x);
        subjects_[size_t(i)]->setEnabled(x == QLatin1Char('A') || (host_.subjectPresent && host_.subjectPresent(x)));
        connect(subjects_[size_t(i)], &QPushButton::clicked, this, [this, x] { openSubject(x); });
        individualRow->addWidget(subjects_[size_t(i)]);
    }
    left->addWidget(individual);

    // The print list and its buttons.
    auto *right = new QVBoxLayout;
    main->addLayout(right);
    right->addWidget(new QLabel(QStringLiteral("Selecção da Ordem de Impressão :"), this));
    auto *listRow = new QHBoxLayout;
    chklist_ = new QListWidget(this);
    chklist_->setObjectName(QStringLiteral("chklist"));
    chklist_->setMinimumWidth(190);
    listRow->addWidget(chklist_, 1);
    auto *arrows = new QVBoxLayout;
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("Up"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("Down"));
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton *arrow : {up_, down_}) {
        // Held down, an arrow moves the entry again every 300 ms.
        arrow->setAutoRepeat(true);
        arrow->setAutoRepeatDelay(300);
        arrow->setAutoRepeatInterval(300);
        arrows->addWidget(arrow);
    }
    arrows->addStretch();
    listRow->addLayout(arrows);
    right->addLayout(listRow, 1);
    connect(up_, &QToolButton::clicked, this, [this] { moveSelected(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { moveSelected(1); });
    connect(chklist_, &QListWidget::currentRowChanged, this, [this] { updateArrows(); });
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressoImp"));
    progress_->hide();
    right->addWidget(progress_);

    auto *buttons = new QGridLayout;
    btnImprimir_ = Button(this, "btnImprimir", QStringLiteral("&Imprimir"));
    btnMarcar_ = Button(this, "btnMarcar", MarkCaption);
    QPushButton *margins = Button(this, "btnMargens", QStringLiteral("&Margens"));
    QPushButton *quantities = Button(this, "btnAnexosQuant", QStringLiteral("Anexos (Quant.)"));
    QPushButton *choose = Button(this, "btnSeleccionar", QStringLiteral("Seleccionar Anexos"));
    btnArt119_ = Button(this, "btnArt119", QStringLiteral("Declaração\r\nArt. 119º, nº 3").replace(QLatin1Char('\r'), QString()));
    QPushButton *close = Button(this, "btnFechar", QStringLiteral("Fechar"));
    buttons->addWidget(btnImprimir_, 0, 0);
    buttons->addWidget(btnMarcar_, 0, 1);
    buttons->addWidget(margins, 1, 0);
    buttons->addWidget(quantities, 1, 1);
    buttons->addWidget(choose, 2, 0);
    buttons->addWidget(btnArt119_, 2, 1);
    buttons->addWidget(close, 3, 1);
    right->addLayout(buttons);
    btnArt119_->setEnabled(Article119Usable(doc));
    connect(btnImprimir_, &QPushButton::clicked, this, &TFImprimir::printRun);
    connect(btnMarcar_, &QPushButton::clicked, this, &TFImprimir::toggleMarkAll);
    connect(margins, &QPushButton::clicked, this, [this] {
        if (!host_.margins)
            return;
        TFMargens dialog(*host_.margins, cboxImpressoras_->currentText(), this);
        RunDialog(dialog);
    });
    connect(quantities, &QPushButton::clicked, this, [this] {
        if (host_.annexQuantities)
            host_.annexQuantities(this);
    });
    connect(choose, &QPushButton::clicked, this, &TFImprimir::chooseOrder);
    connect(btnArt119_, &QPushButton::clicked, this, &TFImprimir::printArticle119);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The options start unticked; every usable page of the household and of each subject is ticked.
    unmarkAll();
    markAll();
}

TFImprimir::~TFImprimir() = default;

QWidget *TFImprimir::pageGroup(const QString &caption, const QString &form, const QString &name, QList<PageBox> boxes)
{
    auto *group = new QGroupBox(caption, this);
    group->setObjectName(QStringLiteral("gb") + name);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(form, group));
    QStringList captions;
    QList<int> codes;
    bool usable = false;
    for (const PageBox &b : boxes) {
        auto *box = new QCheckBox(b.code == 18 || boxes.size() == 1 || b.name.endsWith(QLatin1String("Frt")) ? QStringLiteral("Frente")
                                                                                                             : QStringLiteral("Verso"),
                                  group);
        box->setObjectName(b.name);
        pages_.insert(b.name, box);
        pageOrder_ << box;
        captions << box->text();
        codes << b.code;
        usable = usable || HouseholdPageUsable(b.code, *host_.document);
        connect(box, &QCheckBox::toggled, this, [this, code = b.code](bool on) { tick(HouseholdLabel(code, *host_.document), on); });
        row->addWidget(box);
    }
    row->addWidget(ViewButton(group, captions, [this, codes](int i) { preview(codes[i]); }));
    group->setEnabled(usable);
    groups_ << group;
    return group;
}

QPushButton *TFImprimir::subjectButton(QChar subject) const
{
    const int i = subject.unicode() - 'A';
    return i >= 0 && i < 5 ? subjects_[size_t(i)] : nullptr;
}

TFImpAnxIndiv *TFImprimir::subjectDialog()
{
    if (!subjectDialog_)
        subjectDialog_ = new TFImpAnxIndiv(*this);
    return subjectDialog_;
}

PrintJob TFImprimir::currentJob() const
{
    PrintJob job;
    job.bold = chkBold_->isChecked();
    job.noZeros = chkNoZeros_->isChecked();
    job.noDates = chkSemDatas_->isChecked();
    job.plainPaper = chkPapel_->isChecked();
    return job;
}

void TFImprimir::tick(const QString &label, bool ticked)
{
    if (ticked)
        list_.tick(label);
    else
        list_.untick(label);
    refreshList();
}

void TFImprimir::refreshList()
{
    const int row = chklist_->currentRow();
    chklist_->clear();
    chklist_->addItems(list_.entries());
    if (row >= 0 && row < chklist_->count())
        chklist_->setCurrentRow(row);
    const bool any = !list_.entries().isEmpty();
    btnImprimir_->setEnabled(any);
    copias_->setEnabled(any && cboxImpressoras_->count() > 0);
    updateArrows();
}

void TFImprimir::updateArrows()
{
    const int row = chklist_->currentRow();
    const int count = chklist_->count();
    up_->setEnabled(row > 0 && row < count);
    down_->setEnabled(row >= 0 && row + 1 < count);
}

void TFImprimir::moveSelected(int step)
{
    const int row = chklist_->currentRow();
    if (!(step < 0 ? list_.moveUp(row) : list_.moveDown(row)))
        return;
    refreshList();
    chklist_->setCurrentRow(row + step);
    updateArrows();
}

void TFImprimir::markAll()
{
    options_->setEnabled(false);
    for (QCheckBox *box : pageOrder_)
        if (box->parentWidget()->isEnabled())
            box->setChecked(true);
    TFImpAnxIndiv *subject = subjectDialog();
    for (QChar x : SubjectLetters) {
        if (!subjectButton(x)->isEnabled())
            continue;
        currentSubject_ = x;
        subject->load(x);
        subject->markAll();
        subject->save();
    }
    options_->setEnabled(true);
    btnMarcar_->setText(UnmarkCaption);
}

void TFImprimir::unmarkAll()
{
    options_->setEnabled(false);
    for (QCheckBox *box : pageOrder_)
        box->setChecked(false);
    for (QCheckBox *option : {chkPapel_, chkSemDatas_, chkBold_, chkNoZeros_})
        option->setChecked(false);
    TFImpAnxIndiv *subject = subjectDialog();
    for (QChar x : SubjectLetters) {
        currentSubject_ = x;
        subject->load(x);
        subject->unmarkAll();
        subject->save();
    }
    options_->setEnabled(true);
    list_.clear();
    refreshList();
    btnMarcar_->setText(MarkCaption);
}

void TFImprimir::toggleMarkAll()
{
    if (btnMarcar_->text() == MarkCaption)
        markAll();
    else
        unmarkAll();
}

void TFImprimir::openSubject(QChar subject)
{
    currentSubject_ = subject;
    TFImpAnxIndiv *dialog = subjectDialog();
    dialog->load(subject);
    RunDialog(*dialog);
    dialog->save();
}

void TFImprimir::chooseOrder()
{
    QDialog chooser(this);
    chooser.setWindowTitle(QStringLiteral("Selecção de Anexos para Impressão"));
    auto *layout = new QVBoxLayout(&chooser);
    auto *lists = new QHBoxLayout;
    auto *available = new QListWidget(&chooser);
    available->setObjectName(QStringLiteral("lstDisponiveis"));
    available->addItems(list_.setAside());
    auto *chosen = new QListWidget(&chooser);
    chosen->setObjectName(QStringLiteral("lstImprimir"));
    chosen->addItems(list_.entries());
    auto column = [&](const QString &caption, QListWidget *list) {
        auto *c = new QVBoxLayout;
        c->addWidget(new QLabel(caption, &chooser));
        c->addWidget(list);
        return c;
    };
    lists->addLayout(column(QStringLiteral("Anexos Disponíveis"), available));
    auto *moves = new QVBoxLayout;
    auto move = [](QListWidget *from, QListWidget *to) {
        if (QListWidgetItem *item = from->takeItem(from->currentRow()))
            to->addItem(item);
    };
    QPushButton *toRight = Button(&chooser, "btnIncluir", QStringLiteral(">"));
    QPushButton *toLeft = Button(&chooser, "btnExcluir", QStringLiteral("<"));
    connect(toRight, &QPushButton::clicked, &chooser, [=] { move(available, chosen); });
    connect(toLeft, &QPushButton::clicked, &chooser, [=] { move(chosen, available); });
    moves->addStretch();
    moves->addWidget(toRight);
    moves->addWidget(toLeft);
    moves->addStretch();
    lists->addLayout(moves);
    lists->addLayout(column(QStringLiteral("Anexos a Imprimir"), chosen));
    layout->addLayout(lists);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
    connect(box, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    layout->addWidget(box);
    if (RunDialog(chooser) != QDialog::Accepted)
        return;
    auto texts = [](QListWidget *list) {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    };
    list_.choose(texts(chosen), texts(available));
    refreshList();
}

TFImprimir::RenderedEntry TFImprimir::renderEntry(const QString &label, bool preview)
{
    RenderedEntry entry;
    entry.item = ParsePrintLabel(label);
    const PagePrinter *printer = entry.item ? FindPagePrinter(entry.item->code) : nullptr;
    Q_ASSERT(!entry.item || printer); // every page code has its printer
    if (!printer)
        return entry;
    currentSubject_ = entry.item->subject;
    PrintJob job = currentJob();
    job.preview = preview;
    job.subject = entry.item->subject;
    job.subcategory = entry.item->subcategory;
    PageSource source;
    source.document = host_.document;
    source.subjectPresent = host_.subjectPresent;
    if (host_.annexCounts)
        source.annexCounts = host_.annexCounts();
    source.defaultDomicile = host_.defaultDomicile;
    source.declarationYear = host_.declarationYear;
    source.today = QDate::currentDate();
    source.job = HonouredJob(entry.item->code, job);
    source.properties = host_.properties;
    try {
        entry.sheets = RenderPages(*printer, source);
        entry.rendered = true;
    } catch (const PageRenderError &e) {
        // A page that holds data but cannot be drawn is never left out silently.
        Tell(QStringLiteral("\rNão é possível imprimir o ") + label + QStringLiteral(":\r\n") + QString::fromStdString(e.what()), MessageKind::Error);
    }
    return entry;
}

namespace {

// A list page without rows prints nothing; the Annex F back says so.
void TellNothingToPrint(int code)
{
    if (code == 5)
        Tell(AnnexFBackEmptyText(), MessageKind::Information);
}

FormMode ModeOf(const PrintJob &job, bool preview)
{
    if (job.plainPaper)
        return FormMode::PlainPaper;
    return preview ? FormMode::Preview : FormMode::OfficialForm;
}

} // namespace

void TFImprimir::preview(int code, QChar subject, int subcategory)
{
    QString label = HouseholdLabel(code, *host_.document);
    if (!subject.isNull()) {
        for (const QString &key : SubjectPageKeys()) {
            const QString candidate = SubjectLabel(key, subject);
            const std::optional<PrintItem> item = ParsePrintLabel(candidate);
            if (item && item->code == code && (subcategory == 0 || item->subcategory == subcategory)) {
                label = candidate;
                break;
            }
        }
    }
    const RenderedEntry entry = renderEntry(label, true);
    if (!entry.rendered)
        return;
    if (entry.sheets.empty()) {
        TellNothingToPrint(code);
        return;
    }
    const PrintJob job = HonouredJob(code, currentJob());
    PreviewFormPages(this, entry.sheets, ModeOf(job, true), job.bold);
}

FormPaintOptions TFImprimir::placementOf(int code, const QString &printer, bool preview) const
{
    const PrintJob job = HonouredJob(code, currentJob());
    FormPaintOptions options;
    options.mode = ModeOf(job, preview);
    options.boldData = job.bold;
    const PageCode *page = FindPageCode(code);
    std::optional<MarginValues> row;
    if (page && !page->marginLeft.isEmpty() && host_.margins)
        row = PrinterMargins(*host_.margins).find(printer);
    if (row)
        options.offset = QPointF(row->at(page->marginLeft), row->at(page->marginTop));
    // Annex G1 adds the offsets to its own margins; every other page puts its origin at the offsets. A page
    // without offsets keeps its layout's margins.
    options.addLayoutMargin = code == 18 || !row;
    return options;
}

bool TFImprimir::printEntry(const QString &label, const QString &printer, int copies)
{
    const RenderedEntry entry = renderEntry(label, false);
    if (!entry.rendered)
        return true;
    if (entry.sheets.empty()) {
        TellNothingToPrint(entry.item->code);
        return true;
    }
    return PrintFormPages(printer, copies, entry.sheets, placementOf(entry.item->code, printer, false));
}

void TFImprimir::printToPdf(const QStringList &entries)
{
    const QString nif = host_.document->readString(section::Household, QStringLiteral("NFC_A"));
    const QString path = AskPdfInsteadOfPrinter(this, ProposedPdfName(QStringLiteral("Declaração de Rendimentos ") + nif));
    if (path.isEmpty())
        return;
    std::vector<FormPage> pages;
    std::vector<FormPaintOptions> placements;
    for (const QString &label : entries) {
        // As on a printer, each page is asked for unless the run is on plain paper; the PDF holds one copy.
        if (!chkPapel_->isChecked()) {
            const MessageButton answer = ShowMessage(MessageKind::Confirmation,
                                                     QStringLiteral("\rImprimir 1 cópia(s) do ") + label + QStringLiteral(" ?"),
                                                     MessageButton::Yes | MessageButton::No | int(MessageButton::Cancel));
            if (answer == MessageButton::Cancel)
                break;
            if (answer == MessageButton::No)
                continue;
        }
        RenderedEntry entry = renderEntry(label, false);
        if (entry.rendered && entry.sheets.empty())
            TellNothingToPrint(entry.item->code);
        for (FormPage &sheet : entry.sheets) {
            placements.push_back(placementOf(entry.item->code, PdfOutputName(), false));
            pages.push_back(std::move(sheet));
        }
    }
    if (pages.empty())
        return;
    QString error;
    if (WriteFormPdf(pages, placements, path, &error))
        Tell(QStringLiteral("\rA declaração foi gravada no ficheiro\r\n") + QDir::toNativeSeparators(path), MessageKind::Information);
    else
        Tell(QStringLiteral("\rNão foi possível gravar o ficheiro ") + QDir::toNativeSeparators(path) + QStringLiteral(":\r\n") + error,
             MessageKind::Error);
}

void TFImprimir::printRun()
{
    const QStringList entries = list_.entries();
    if (entries.isEmpty())
        return;
    const QString printer = cboxImpressoras_->currentText();
    const bool noPrinter = cboxImpressoras_->count() == 0;
    if (!noPrinter && !(host_.margins && PrinterMargins(*host_.margins).exists(printer))) {
        Tell(QStringLiteral("\rAinda não foram definidas as margens de impressão para esta impressora.\r\n\r\n  Antes de imprimir, defina "
                            "as margens pressionando o botão Margens."),
             MessageKind::Warning);
        return;
    }
    if (!host_.definitive && !Ask(QStringLiteral("\rVai imprimir dados referentes a uma simulação.\r\nContinuar ?")))
        return;

    if (noPrinter) {
        printToPdf(entries);
        return;
    }

    const int copies = copias_->value();
    if (chkPapel_->isChecked()) {
        progress_->setRange(0, int(entries.size()) - 1);
        progress_->setValue(0);
        progress_->show();
        for (int i = 0; i < entries.size(); ++i) {
            printEntry(entries[i], printer, copies);
            progress_->setValue(i);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } else {
        for (const QString &label : entries) {
            const MessageButton answer =
                ShowMessage(MessageKind::Confirmation,
                            QStringLiteral("\rImprimir ") + QString::number(copies) + QStringLiteral(" cópia(s) do ") + label + QStringLiteral(" ?"),
                            MessageButton::Yes | MessageButton::No | int(MessageButton::Cancel));
            if (answer == MessageButton::Cancel)
                break;
            if (answer == MessageButton::Yes)
                printEntry(label, printer, copies);
        }
    }
    progress_->hide();
}

void TFImprimir::printArticle119()
{
    if (ShowMessage(MessageKind::Confirmation,
                    QStringLiteral("\rInsira uma folha branca na impressora seleccionada e pressione OK para imprimir a declaração."),
                    MessageButton::Ok | MessageButton::Cancel) != MessageButton::Ok)
        return;
    const IniFile &doc = *host_.document;
    QString paragraph = QStringLiteral(
        "Eu, %NOME_A%, contribuinte nº %NFC_A%, declaro que autorizo a Direcção Geral dos Impostos a averiguar, junto das respectivas "
        "entidades, se em meu nome ou em nome dos membros do meu agregado familiar, existem, relativamente ao ano de %ANO%, outros "
        "rendimentos da mesma natureza, em conformidade com o nº3 do artigo 119º do CIRS.");
    paragraph.replace(QStringLiteral("%NOME_A%"), doc.readString(section::Household, QStringLiteral("Nome_SujA")));
    paragraph.replace(QStringLiteral("%NFC_A%"), doc.readString(section::Household, QStringLiteral("NFC_A")));
    paragraph.replace(QStringLiteral("%ANO%"), doc.readString(section::Household, QStringLiteral("Ano"), QStringLiteral("2001")));
    Document page;
    page.name = QStringLiteral("Declaração Art. 119º, nº 3");
    page.margin = 6.35;
    page.add(Spacer{30});
    page.add(TextElement{QStringLiteral("DECLARAÇÃO"), TextStyle{20, true, true}, Align::Center});
    page.add(Spacer{25});
    page.add(TextElement{paragraph, TextStyle{14, false}, Align::Left});
    page.add(Spacer{60});
    page.add(TextElement{QStringLiteral("Assinatura: ") + QString(45, QLatin1Char('_')), TextStyle{14, false}, Align::Left});
    if (cboxImpressoras_->count() == 0) {
        const QString path = AskPdfInsteadOfPrinter(this, ProposedPdfName(QStringLiteral("Declaração Art. 119º, nº 3")));
        QString error;
        if (path.isEmpty())
            return;
        if (WritePdf(page, path, &error))
            Tell(QStringLiteral("\rA declaração foi gravada no ficheiro\r\n") + QDir::toNativeSeparators(path), MessageKind::Information);
        else
            Tell(QStringLiteral("\rNão foi possível gravar o ficheiro ") + QDir::toNativeSeparators(path) + QStringLiteral(":\r\n") + error,
                 MessageKind::Error);
        return;
    }
    PrintReportDocument(cboxImpressoras_->currentText(), page);
}

// ---------------------------------------------------------------------------------------------------------
// The per-subject pages

TFImpAnxIndiv::TFImpAnxIndiv(TFImprimir &owner) : QDialog(&owner), owner_(owner)
{
    setObjectName(QStringLiteral("FImpAnxIndiv"));
    setWindowTitle(QStringLiteral("Impressão de Anexos Individuais"));
    auto *layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("lblSujeito"));
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    layout->addWidget(heading_);

    struct Page {
        const char *group;
        QString caption;
        QString form;
        QStringList keys;
    };
    const std::vector<std::pair<QString, std::vector<Page>>> sections = {
        {QStringLiteral(" Contabilidade não Organizada "),
         {{"B1", QStringLiteral(" Anexo B - A, S, P "), QStringLiteral("(1779)"), {"B1Frt", "B1Vrs"}},
          {"B2", QStringLiteral(" Anexo B - P, C, I "), QStringLiteral("(1779)"), {"B2Frt", "B2Vrs"}}}},
        {QStringLiteral(" Contabilidade Organizada "),
         {{"C1", QStringLiteral(" Anexo C - A, S, P "), QStringLiteral("(1780)"), {"C1Frt", "C1Vrs"}},
          {"C2", QStringLiteral(" Anexo C - P, C, I "), QStringLiteral("(1780)"), {"C2Frt", "C2Vrs"}}}},
        {QStringLiteral(" Herança Indivisa / Transparência Fiscal "),
         {{"D1", QStringLiteral(" Anexo D - A, S, P  "), QStringLiteral("(1781)"), {"D1"}},
          {"D2", QStringLiteral(" Anexo D - P, C, I "), QStringLiteral("(1781)"), {"D2"}}}},
        {QString(), {{"J", QStringLiteral(" Anexo J "), QStringLiteral("(1778)"), {"JFrt", "JVrs"}}}},
    };
    for (const auto &[caption, pages] : sections) {
        QWidget *host = this;
        QHBoxLayout *row = nullptr;
        if (!caption.isEmpty()) {
            auto *outer = new QGroupBox(caption, this);
            row = new QHBoxLayout(outer);
            layout->addWidget(outer);
            host = outer;
        }
        for (const Page &p : pages) {
            auto *group = new QGroupBox(p.caption, host);
            group->setObjectName(QStringLiteral("gb") + QString::fromLatin1(p.group));
            groups_.insert(QString::fromLatin1(p.group), group);
            auto *g = new QHBoxLayout(group);
            g->setContentsMargins(6, 2, 6, 2);
            g->addWidget(new QLabel(p.form, group));
            QStringList captions;
            for (const QString &key : p.keys) {
                auto *box = new QCheckBox(key.endsWith(QLatin1String("Vrs")) ? QStringLiteral("Verso") : QStringLiteral("Frente"), group);
                box->setObjectName(QStringLiteral("cb") + key);
                ticks_.insert(key, box);
                captions << box->text();
                connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
                    if (!loading_ || on)
                        owner_.tick(SubjectLabel(key, subject_), on);
                });
                g->addWidget(box);
            }
            const QStringList keys = p.keys;
            g->addWidget(ViewButton(group, captions, [this, keys](int i) {
                const std::optional<PrintItem> item = ParsePrintLabel(SubjectLabel(keys[i], subject_));
                if (item)
                    owner_.preview(item->code, subject_, item->subcategory);
            }));
            if (row)
                row->addWidget(group);
            else
                layout->addWidget(group);
        }
    }
    auto *buttons = new QHBoxLayout;
    btnMarcar_ = Button(this, "btnMarcar", MarkCaption);
    QPushButton *close = Button(this, "btnFechar", QStringLiteral("Fechar"));
    buttons->addStretch();
    buttons->addWidget(btnMarcar_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(btnMarcar_, &QPushButton::clicked, this, [this] {
        if (btnMarcar_->text() == MarkCaption)
            markAll();
        else
            unmarkAll();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFImpAnxIndiv::load(QChar subject)
{
    subject_ = subject;
    static const char *const headings[] = {"Sujeito Passivo A", "Sujeito Passivo B", "Dependente 1", "Dependente 2", "Dependente 3"};
    heading_->setText(QString::fromLatin1(headings[qBound(0, subject.unicode() - 'A', 4)]));
    const IniFile &doc = *owner_.host().document;
    IniFile selection(owner_.host().selectionFile);
    loading_ = true;
    for (auto it = groups_.cbegin(); it != groups_.cend(); ++it) {
        const QString firstKey = it.key() == QLatin1String("J") ? QStringLiteral("JFrt")
                                 : it.key().startsWith(QLatin1Char('D')) ? it.key()
                                                                          : it.key() + QStringLiteral("Frt");
        it.value()->setEnabled(SubjectPageUsable(firstKey, subject, doc));
    }
    for (auto it = ticks_.cbegin(); it != ticks_.cend(); ++it) {
        QSignalBlocker quiet(it.value());
        it.value()->setChecked(false);
    }
    // A loaded tick joins the print list as a user's tick does; a page without data stays unticked.
    for (const QString &key : SubjectPageKeys()) // in print-list order
        if (ticks_[key]->parentWidget()->isEnabled())
            ticks_[key]->setChecked(selection.readBool(QString(subject), key));
    loading_ = false;
    btnMarcar_->setText(selection.readString(QString(subject), QStringLiteral("Caption"), MarkCaption));
}

void TFImpAnxIndiv::save()
{
    if (subject_.isNull() || owner_.host().selectionFile.isEmpty())
        return;
    IniFile selection(owner_.host().selectionFile);
    for (auto it = ticks_.cbegin(); it != ticks_.cend(); ++it)
        selection.writeBool(QString(subject_), it.key(), it.value()->isChecked());
    selection.writeString(QString(subject_), QStringLiteral("Caption"), btnMarcar_->text());
    if (!selection.flush())
        Tell(QStringLiteral("\rNão foi possível gravar a selecção de impressão:\r\n") + selection.errorText(), MessageKind::Error);
}

void TFImpAnxIndiv::markAll()
{
    for (const QString &key : SubjectPageKeys())
        if (ticks_[key]->parentWidget()->isEnabled())
            ticks_[key]->setChecked(true);
    btnMarcar_->setText(UnmarkCaption);
}

void TFImpAnxIndiv::unmarkAll()
{
    for (QCheckBox *box : ticks_)
        box->setChecked(false);
    btnMarcar_->setText(MarkCaption);
}

void TFImpAnxIndiv::reject() { QDialog::reject(); }

} // namespace tav
