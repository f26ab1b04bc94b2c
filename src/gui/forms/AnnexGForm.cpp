#include "AnnexGForm.h"

#include "DialogRunner.h"
#include "annex/AmountText.h"
#include "annex/AnnexGFields.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "app/MessageService.h"
#include "calc/CapitalGains.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tav {

namespace {

QuadroPage::Definition PageOf(const char *objectName, const QString &title, std::vector<Quadro> quadros, const QString &flag)
{
    return MenuPageDefinition(QString::fromLatin1(objectName), title, std::move(quadros), section::AnnexG, flag);
}

const QString SharesQuestion = QStringLiteral("\rTodos os dados referentes ao Anexo G1 serão eliminados.\r\r                         Continuar ?                   ");

// The G1 list, modal; its flag is written when it closes.
void RunG1List(AnnexHost &host)
{
    TFAnxG1Tbl list(host, host.hostWindow());
    RunDialog(list);
}

} // namespace

// The menu.

TFAnexoG::TFAnexoG(AnnexHost &host) : AnnexMenuForm(host, QStringLiteral("FAnexoG"), QStringLiteral("Anexo G - Mais-Valias"), QStringLiteral("ANEXO G"))
{
    const QString g = section::AnnexG;
    addPage(QStringLiteral("btnMenu4e5"),
            QStringLiteral("Alienação Onerosa de Direitos Reais\r\nsobre Bens Imóveis e Afectação destes ...\r\nReinvestimento do valor de realização ..."), g,
            QStringLiteral("Dados1"), [this] { return OpenEntryForm<TFAnxG4>(this->host(), this); });
    addPage(QStringLiteral("btnMenu6e7"), QStringLiteral("Alienação Onerosa de Propriedade Intelectual\r\nCessão Onerosa  de Posições Contratuais"), g,
            QStringLiteral("Dados2"), [this] {
                return openPage(PageOf("FAnxG6", QStringLiteral("Anexo G - Quadros 6 e 7"), {AnnexGIntellectualQuadro(), AnnexGContractsQuadro()},
                                       "Dados2"),
                                6);
            });
    addPage(QStringLiteral("btnMenu8"), QStringLiteral("Alienação Onerosa de Partes Sociais e\r\nOutros Valores Mobiliários - Art.10º, nº1 b)"), g,
            QStringLiteral("Dados3"), [this] { return OpenEntryForm<TFAnxG8>(this->host(), this); });
    addPage(QStringLiteral("btnMenu9"), QStringLiteral("Operações relativas a instrumentos \r\nfinanceiros derivados"), g, QStringLiteral("Dados4"),
            [this] { return openPage(PageOf("FAnxG9", QStringLiteral("Anexo G - Quadro 9"), {AnnexGDerivativesQuadro()}, "Dados4"), 0); });
    addPage(QStringLiteral("btnMenu10e11"), QStringLiteral("Outros incrementos patrimoniais\r\nParticipação em Clubes de Investidores"), g,
            QStringLiteral("Dados5"), [this] {
                return openPage(PageOf("FAnxG10e11", QStringLiteral("Anexo G - Quadros 10 e 11"),
                                       {AnnexGOtherIncrementsQuadro(), AnnexGInvestorClubsQuadro()}, "Dados5"),
                                11);
            });
    QPushButton *g1 = addPage(QStringLiteral("btnMenuG1"), QStringLiteral("Anexo G1 - Alienação Onerosa de Acções \r\ndetidas durante mais de 12 meses"),
                              g, QStringLiteral("AnexoG1"), [this]() -> AnnexForm * {
                                  openG1();
                                  return nullptr;
                              });
    Q_UNUSED(g1);
}

AnnexForm *TFAnexoG::openPage(const QuadroPage::Definition &definition, int selector)
{
    return OpenEntryPage(definition.objectName, [&] { return new AnnexGPage(host(), definition, this, selector); });
}

void TFAnexoG::openG1()
{
    writeDocument();
    hide();
    RunG1List(host());
    auto *button = findChild<QPushButton *>(QStringLiteral("btnMenuG1"));
    if (button)
        button->setChecked(document().readBool(section::AnnexG, QStringLiteral("AnexoG1")));
    comeBack(button);
}

// The pages.

AnnexGPage::AnnexGPage(AnnexHost &host, const Definition &definition, AnnexForm *menu, int selector)
    : QuadroPage(host, definition, menu), selector_(selector)
{
    if (selector_ == 0)
        return;
    auto *caption = new QLabel(QStringLiteral("Mais-Valia a englobar relativa a este quadro :"), this);
    gain_ = new QLabel(this);
    gain_->setObjectName(QStringLiteral("lblMaisValia"));
    QFont bold = gain_->font();
    bold.setBold(true);
    gain_->setFont(bold);
    auto *recalc = new QPushButton(QStringLiteral("Recalcular mais-valia"), this);
    recalc->setObjectName(QStringLiteral("btnRecalcular"));
    connect(recalc, &QPushButton::clicked, this, &AnnexGPage::recalculate);
    page().buttons->insertWidget(0, caption);
    page().buttons->insertWidget(1, gain_);
    page().buttons->insertWidget(2, recalc);
}

void AnnexGPage::showGain()
{
    if (gain_)
        gain_->setText(EuroText(CapitalGains(document(), selector_)));
}

void AnnexGPage::recalculate()
{
    writeDocument();
    showGain();
}

void AnnexGPage::afterLoad()
{
    showGain();
    QuadroPage::afterLoad();
}

TFAnxG4::TFAnxG4(AnnexHost &host, AnnexForm *menu)
    : AnnexGPage(host, PageOf("FAnxG4", QStringLiteral("Anexo G - Quadros 4 e 5"), {AnnexGRealEstateQuadro(), AnnexGReinvestmentQuadro()}, "Dados1"),
                 menu, 4)
{
    connect(&binder(), &FieldBinder::fieldLeft, this, [this](const QString &control) {
        if (control != QLatin1String("C14") && control != QLatin1String("C22"))
            return;
        if (!ReinvestmentYearValid(binder().value(control).toInt())) {
            Tell(InvalidSaleYearMessage(), MessageKind::Error);
            binder().setValue(control, 0);
        }
    });
}

void TFAnxG4::closeEvent(QCloseEvent *event)
{
    if (!warned_) {
        warned_ = true;
        writeDocument();
        if (ReinvestmentShortfall(document(), 1) || ReinvestmentShortfall(document(), 2))
            Tell(ReinvestmentShortfallMessage(), MessageKind::Warning);
    }
    AnnexGPage::closeEvent(event);
}

TFAnxG8::TFAnxG8(AnnexHost &host, AnnexForm *menu)
    : AnnexGPage(host, PageOf("FAnxG8", QStringLiteral("Anexo G - Quadro 8"), {AnnexGSharesQuadro()}, "Dados3"), menu, 8)
{
    line_ = new QLabel(QStringLiteral("Linha 1"), this);
    line_->setObjectName(QStringLiteral("lblLinha"));
    btnG1_ = new QPushButton(QStringLiteral("Anexo G1"), this);
    btnG1_->setObjectName(QStringLiteral("btnAnexoG1"));
    line_->setMinimumWidth(line_->fontMetrics().horizontalAdvance(QStringLiteral("Linha 00")) + 12);
    page().buttons->insertWidget(0, line_);
    page().buttons->insertWidget(page().buttons->count() - 1, btnG1_);
    connect(btnG1_, &QPushButton::clicked, this, [this] {
        writeDocument();
        RunG1List(this->host());
    });
    connect(&binder(), &FieldBinder::fieldEntered, this, [this](const QString &control) {
        // The row of the focused field: the key's number less 38.
        int digits = int(control.size());
        while (digits > 0 && control.at(digits - 1).isDigit())
            --digits;
        const int n = control.mid(digits).toInt();
        if (n >= 39 && n <= 56)
            line_->setText(QStringLiteral("Linha %1").arg(n - 38));
    });
    connect(findChild<QCheckBox *>(QStringLiteral("CAccoes")), &QCheckBox::toggled, this, [this](bool on) {
        if (loaded())
            sharesToggled(on);
    });
    // Tabbing out of an empty identification ends the rows: from the first to "&Terminar", from the others to
    // the option to aggregate.
    for (int n = 39; n <= 56; ++n)
        findChild<QLineEdit *>(QStringLiteral("CIDBem%1").arg(n))->installEventFilter(this);
}

bool TFAnxG8::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason && loaded()) {
        auto *id = qobject_cast<QLineEdit *>(watched);
        if (id && id->text().trimmed().isEmpty() && id->objectName().startsWith(QLatin1String("CIDBem"))) {
            QWidget *next = id->objectName() == QLatin1String("CIDBem39") ? static_cast<QWidget *>(endButton())
                                                                          : findChild<QCheckBox *>(QStringLiteral("CEnglob"));
            QTimer::singleShot(0, next, [next] { next->setFocus(Qt::TabFocusReason); });
        }
    }
    return AnnexGPage::eventFilter(watched, event);
}

void TFAnxG8::afterLoad()
{
    btnG1_->setEnabled(findChild<QCheckBox *>(QStringLiteral("CAccoes"))->isChecked());
    AnnexGPage::afterLoad();
}

void TFAnxG8::sharesToggled(bool on)
{
    if (on) {
        btnG1_->setEnabled(true);
        return;
    }
    if (Ask(SharesQuestion)) {
        document().eraseSection(section::Shares);
        document().flush();
        btnG1_->setEnabled(false);
        return;
    }
    auto *shares = findChild<QCheckBox *>(QStringLiteral("CAccoes"));
    const QSignalBlocker block(shares);
    shares->setChecked(true);
}


// The G1 list.

TFAnxG1Tbl::TFAnxG1Tbl(AnnexHost &host, QWidget *parent) : QDialog(parent), host_(host), table_(MakeMemG1())
{
    setObjectName(QStringLiteral("FAnxG1Tbl"));
    setWindowTitle(QStringLiteral("Alienação Onerosa de Acções - Art.10º, nº11"));
    auto *layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("tblAccoes"));
    QStringList captions;
    for (int f = 0; f < 5; ++f)
        captions << G1ColumnCaption(f);
    grid_->setHorizontalHeaderLabels(captions);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(grid_, 1);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!loading_ && !editing_ && row >= 0)
            showRow(row);
    });

    auto *edits = new QGridLayout;
    auto *id = new QLineEdit(this);
    id->setMaxLength(40);
    auto *saleDate = new TDateEdit(this);
    auto *saleValue = new TNFCurrencyEdit(this);
    auto *acqDate = new TDateEdit(this);
    auto *acqValue = new TNFCurrencyEdit(this);
    fields_ = {id, saleDate, saleValue, acqDate, acqValue};
    const char *names[] = {"edtIDBem", "edtRealData", "edtRealValor", "edtAqData", "edtAqValor"};
    for (int f = 0; f < 5; ++f) {
        fields_[f]->setObjectName(QString::fromLatin1(names[f]));
        edits->addWidget(new QLabel(G1ColumnCaption(f), this), 0, f);
        edits->addWidget(fields_[f], 1, f);
        fields_[f]->installEventFilter(this);
        DecorateField(fields_[f]);
    }
    edits->setColumnStretch(0, 1);
    auto changed = [this] {
        if (loading_)
            return;
        if (!editing_)
            setEditing(true);
        host_.setModified(true);
    };
    connect(id, &QLineEdit::textEdited, this, changed);
    connect(saleDate, &TDateEdit::dateChanged, this, changed);
    connect(acqDate, &TDateEdit::dateChanged, this, changed);
    connect(saleValue, &TNFCurrencyEdit::changed, this, changed);
    connect(acqValue, &TNFCurrencyEdit::changed, this, changed);
    layout->addLayout(edits);

    auto *buttons = new QHBoxLayout;
    sheet_ = new QLabel(this);
    sheet_->setObjectName(QStringLiteral("lblAnexo"));
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("lblLinha"));
    buttons->addWidget(new QLabel(QStringLiteral("Anexo nº :"), this));
    buttons->addWidget(sheet_);
    buttons->addWidget(new QLabel(QStringLiteral("Linha nº :"), this));
    buttons->addWidget(line_);
    buttons->addStretch();
    const struct {
        const char *name, *text;
        void (TFAnxG1Tbl::*action)();
    } actions[] = {{"btnNovo", "&Novo", &TFAnxG1Tbl::newRow},
                   {"btnApagar", "Apagar", &TFAnxG1Tbl::deleteRow},
                   {"btnGuardar", "&Guardar", nullptr},
                   {"btnCancelar", "Cancelar", &TFAnxG1Tbl::cancelRow},
                   {"btnTerminar", "&Terminar", &TFAnxG1Tbl::finish}};
    for (const auto &a : actions) {
        auto *b = new QPushButton(QString::fromUtf8(a.text), this);
        b->setObjectName(QString::fromLatin1(a.name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        // These abandon the row being typed: a date left for them is not checked.
        if (a.action == &TFAnxG1Tbl::finish || a.action == &TFAnxG1Tbl::cancelRow)
            b->setProperty(AbandonsEntryProperty, true);
        if (a.action)
            connect(b, &QPushButton::clicked, this, a.action);
        else
            connect(b, &QPushButton::clicked, this, [this] { postRow(); });
    }
    layout->addLayout(buttons);
    resize(760, 460);

    LoadTableFromSection(table_, host_.document().fileName(), section::Shares);
    fillGrid();
    showRow(table_.rows.isEmpty() ? -1 : 0);
}

QVector<QVariant> TFAnxG1Tbl::typedRow() const
{
    auto dateOf = [](QWidget *w) {
        const QDate d = static_cast<TDateEdit *>(w)->date();
        return d.isValid() ? DateToDayCount(d) : 0.0;
    };
    return {static_cast<QLineEdit *>(fields_[0])->text().trimmed(), dateOf(fields_[1]), static_cast<TNFCurrencyEdit *>(fields_[2])->value(),
            dateOf(fields_[3]), static_cast<TNFCurrencyEdit *>(fields_[4])->value()};
}

void TFAnxG1Tbl::fillGrid()
{
    loading_ = true;
    grid_->setRowCount(int(table_.rows.size()));
    for (int r = 0; r < table_.rows.size(); ++r) {
        const QVector<QVariant> &row = table_.rows[r];
        const QString texts[] = {row.value(0).toString(), DayCountToDate(row.value(1).toDouble()).toString("dd-MM-yyyy"),
                                 EuroText(row.value(2).toDouble()), DayCountToDate(row.value(3).toDouble()).toString("dd-MM-yyyy"),
                                 EuroText(row.value(4).toDouble())};
        for (int f = 0; f < 5; ++f)
            grid_->setItem(r, f, new QTableWidgetItem(texts[f]));
    }
    loading_ = false;
}

void TFAnxG1Tbl::showRow(int row)
{
    loading_ = true;
    current_ = row;
    const QVector<QVariant> values = row >= 0 && row < table_.rows.size() ? table_.rows[row] : QVector<QVariant>(5);
    static_cast<QLineEdit *>(fields_[0])->setText(values.value(0).toString());
    for (int f : {1, 3}) {
        const double d = values.value(f).toDouble();
        static_cast<TDateEdit *>(fields_[f])->setDate(d == 0 ? QDate() : DayCountToDate(d));
    }
    for (int f : {2, 4})
        static_cast<TNFCurrencyEdit *>(fields_[f])->setValue(values.value(f).toDouble());
    if (row >= 0 && row < grid_->rowCount())
        grid_->setCurrentCell(row, 0);
    loading_ = false;
    updateNumbers();
}

void TFAnxG1Tbl::updateNumbers()
{
    const int number = current_ + 1;
    sheet_->setText(QString::number(G1SheetOf(number)));
    line_->setText(QString::number(G1LineOf(number)));
}

void TFAnxG1Tbl::setEditing(bool on)
{
    editing_ = on;
    grid_->setEnabled(!on);
}

void TFAnxG1Tbl::newRow()
{
    if (editing_)
        cancelRow();
    showRow(int(table_.rows.size())); // empty fields after the last row
    inserting_ = true;
    setEditing(true);
    host_.setModified(true);
    fields_[0]->setFocus();
}

bool TFAnxG1Tbl::postRow()
{
    if (!editing_)
        return true;
    const QVector<QVariant> row = typedRow();
    const G1RowProblem problem = CheckG1Row(row, host_.document().readInteger(section::Household, QStringLiteral("Ano"), 2001));
    if (!problem.message.isEmpty()) {
        if (problem.error)
            ShowMessage(MessageKind::Error, problem.message, int(MessageButton::Cancel));
        else
            Tell(problem.message, MessageKind::Warning);
        return false;
    }
    if (inserting_)
        table_.appendRow(row);
    else
        table_.rows[current_] = row;
    inserting_ = false;
    setEditing(false);
    fillGrid();
    host_.setModified(true);
    newRow();
    return true;
}

void TFAnxG1Tbl::cancelRow()
{
    inserting_ = false;
    setEditing(false);
    showRow(std::min(current_, int(table_.rows.size()) - 1));
}

void TFAnxG1Tbl::deleteRow()
{
    if (inserting_ || current_ < 0 || current_ >= table_.rows.size()) {
        cancelRow();
        return;
    }
    table_.rows.removeAt(current_);
    setEditing(false);
    fillGrid();
    host_.setModified(true);
    showRow(std::min(current_, int(table_.rows.size()) - 1));
}

void TFAnxG1Tbl::finish()
{
    if (editing_)
        cancelRow();
    close();
}

void TFAnxG1Tbl::reject()
{
    // Esc cancels the row being edited, or goes to "&Terminar"; the list closes by its button or its frame.
    if (saved_) {
        QDialog::reject();
        return;
    }
    if (editing_)
        cancelRow();
    else if (auto *end = findChild<QPushButton *>(QStringLiteral("btnTerminar")))
        end->setFocus();
}

void TFAnxG1Tbl::closeEvent(QCloseEvent *event)
{
    if (!saved_) {
        if (editing_)
            cancelRow();
        // The list replaces section "Accoes" of the document, which is written to its file first and read back.
        IniFile &doc = host_.document();
        doc.flush();
        SaveTableToSection(table_, doc.fileName(), section::Shares);
        doc.open(doc.fileName());
        doc.writeBool(section::AnnexG, QStringLiteral("AnexoG1"), !table_.rows.isEmpty());
        doc.flush();
        saved_ = true;
    }
    QDialog::closeEvent(event);
}

bool TFAnxG1Tbl::eventFilter(QObject *watched, QEvent *event)
{
    // A date field left with text that is no date says so itself (TDateEdit), once.
    return QDialog::eventFilter(watched, event);
}

} // namespace tav
