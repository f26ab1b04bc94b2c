#include "AnnexHForm.h"
#include "app/NifWarning.h"

#include "DialogRunner.h"
#include "annex/KeyFilter.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/LineTableGrid.h"
#include "annex/QuadroGrid.h"
#include "app/MessageService.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tav {

namespace {

// A quadro page of annex H: its quadros and its has-data flag (only the named controls count, when named).
QuadroPage::Definition PageOf(const char *objectName, const QString &title, std::vector<Quadro> quadros, const QString &flag,
                              const QStringList &flagControls = QStringList())
{
    return MenuPageDefinition(QString::fromLatin1(objectName), title, std::move(quadros), section::AnnexH, flag, flagControls);
}

// The amounts of quadros 11 and 12, control sums included: the check box alone is no data.
QStringList SurchargeAmountControls()
{
    QStringList controls;
    for (const Quadro &q : {AnnexHSurchargesQuadro(), AnnexHWealthQuadro()}) {
        const QuadroBinding b = BindQuadro(q);
        for (const FieldSpec &f : b.fields) {
            if (f.type == EntryType::Amount)
                controls << f.control;
        }
        for (const SumSpec &s : b.sums)
            controls << s.control;
    }
    return controls;
}

QuadroRow SumOfIncomeColumn()
{
    QStringList keys;
    for (int k = 751; k <= 758; ++k)
        keys << QStringLiteral("%1B").arg(k);
    // Beside line 09, which has no box of its own in that column.
    QuadroRow sum = DerivedBox(QString(), QStringLiteral("Soma"), QStringLiteral("7A_TotalB"), SumOf(keys));
    sum.sameLine = true;
    return sum;
}

Quadro SurchargesWithIncomeSum()
{
    Quadro q = AnnexHSurchargesQuadro();
    q.rows.push_back(SumOfIncomeColumn());
    return q;
}

void SetAmountEnabled(TNFCurrencyEdit *edit, bool on)
{
    if (!on) {
        FieldBinder::disableControl(edit, EntryType::Amount);
        return;
    }
    edit->setEnabled(true);
    edit->setReadOnly(false);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setCanChangeMoeda(true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, FieldColour());
    edit->setPalette(p);
}

QString HolderLetter(const QString &holder) { return holder.left(1).toUpper(); }
bool TaxpayerHolder(const QString &holder)
{
    const QString l = HolderLetter(holder);
    return l == QLatin1String("A") || l == QLatin1String("B");
}

} // namespace

TFAnexoH::TFAnexoH(AnnexHost &host) : AnnexMenuForm(host, QStringLiteral("FAnexoH"), QStringLiteral("MOD. 3 - Anexo H (Benefícios Fiscais)"),
                    QStringLiteral("ANEXO H"))
{
    const QString h = section::AnnexH;
    addPage(QStringLiteral("btnMenu4"), QStringLiteral("4 - Rendimentos Isentos \r\nSujeitos a Englobamento"), h, QStringLiteral("Dados4"),
            [this] {
                return openPage(PageOf("FAnxH4", QStringLiteral("Anexo H - Quadro 4"), {AnnexHExemptQuadro(HolderChoices(document()))}, "Dados4"));
            });
    addPage(QStringLiteral("btnMenu5"), QStringLiteral("5 - Rendimentos Isentos Parcialmente"), h, QStringLiteral("Dados5"),
            [this] { return OpenEntryForm<TFAnxH5>(this->host(), this); });
    addPage(QStringLiteral("btnMenu6"), QStringLiteral("6 - Rendimentos Actividade Profissional\r\nou Amadora de Agentes Desportivos"), h,
            QStringLiteral("Dados6"), [this] {
                return openPage(PageOf("FAnxH6", QStringLiteral("Anexo H - Quadro 6"), {AnnexHSportsQuadro(HolderChoices(document()))}, "Dados6"));
            });
    addPage(QStringLiteral("btnMenu7"), QStringLiteral("7 / 8 - Abatimentos / Deduções \r\nao rendimento e à colecta"), h, QStringLiteral("Dados7"),
            [this] { return OpenEntryForm<TFAnxH7>(this->host(), this); });
    addPage(QStringLiteral("btnMenu8"), QStringLiteral("9 - Deduções ao Rendimento Colectável\r\n(Regime de Transição)"), h,
            QStringLiteral("Dados8"), [this] { return OpenEntryForm<TFAnxH8>(this->host(), this); });
    addPage(QStringLiteral("btnMenu9"), QStringLiteral("10 - Deduções à Colecta\r\nCrédito Fiscal ao Investimento\r\n(Regime de Transição)"), h,
            QStringLiteral("Dados9"),
            [this] { return openPage(PageOf("FAnxH9", QStringLiteral("Anexo H - Quadro 10"), {AnnexHInvestmentCreditQuadro()}, "Dados9")); });
    addPage(QStringLiteral("btnMenu7A"), QStringLiteral("11 - Acréscimos à Colecta\r\n12 - Manifestações de Fortuna"), h,
            QStringLiteral("Dados7A"), [this] { return OpenEntryForm<TFAnxH7A>(this->host(), this); });
}

AnnexForm *TFAnexoH::openPage(const QuadroPage::Definition &definition)
{
    return OpenEntryPage(definition.objectName, [&] { return new QuadroPage(host(), definition, this); });
}

TFAnxH5::TFAnxH5(AnnexHost &host, AnnexForm *menu)
    : QuadroPage(host, PageOf("FAnxH5", QStringLiteral("Anexo H - Quadro 5"), {AnnexHPartlyExemptQuadro(HolderChoices(host.document()))}, "Dados5"),
                 menu)
{
}

void TFAnxH5::beforeLoad()
{
    if (CompactPartlyExemptIncome(document()))
        host().setModified(true);
    QuadroPage::beforeLoad();
}

TFAnxH8::TFAnxH8(AnnexHost &host, AnnexForm *menu)
    : QuadroPage(host, PageOf("FAnxH8", QStringLiteral("Anexo H - Quadro 9"), {AnnexHTransitionQuadro()}, "Dados8"), menu)
{
    // The categories of IRS: the letters A to J, upper case; every other key, Backspace included, is ignored.
    for (int n = 801; n <= 804; ++n) {
        auto *categories = findChild<QLineEdit *>(QStringLiteral("C%1CatIRS").arg(n));
        KeyFilter::install(categories, [](const QString &, QChar c) {
            const QChar u = c.toUpper();
            return u >= QLatin1Char('A') && u <= QLatin1Char('J');
        })->ignoreBackspace();
        connect(categories, &QLineEdit::textEdited, categories, [categories](const QString &text) {
            if (text != text.toUpper()) {
                const int at = categories->cursorPosition();
                categories->setText(text.toUpper());
                categories->setCursorPosition(at);
            }
        });
    }
}

TFAnxH7A::TFAnxH7A(AnnexHost &host, AnnexForm *menu)
    : QuadroPage(host,
                 PageOf("FAnxH7A", QStringLiteral("Anexo H - Quadros 11 e 12"), {SurchargesWithIncomeSum(), AnnexHWealthQuadro()}, "Dados7A",
                        SurchargeAmountControls()),
                 menu)
{
    connect(findChild<QCheckBox *>(QStringLiteral("C12_2")), &QCheckBox::toggled, this, [this](bool on) {
        if (loaded())
            wealthChecked(on);
    });
}

void TFAnxH7A::afterLoad()
{
    wealthChecked(findChild<QCheckBox *>(QStringLiteral("C12_2"))->isChecked());
    QuadroPage::afterLoad();
}

void TFAnxH7A::wealthChecked(bool on)
{
    for (const QString &key : WealthAmountKeys()) {
        auto *edit = findChild<TNFCurrencyEdit *>(QStringLiteral("C") + key);
        SetAmountEnabled(edit, on);
        if (on)
            edit->setValue(document().readAmount(section::AnnexH, key));
    }
}

// The benefit codes.

TCodBeneficioForm::TCodBeneficioForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CodBeneficioForm"));
    setWindowTitle(QStringLiteral("Códigos dos Benefícios"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione o Código do Benefício pretendido :"), this));
    const auto &codes = BenefitCodes();
    grid_ = new QTableWidget(int(codes.size()), 2, this);
    grid_->setObjectName(QStringLiteral("tblCodigos"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setWordWrap(true);
    grid_->verticalHeader()->hide();
    for (int r = 0; r < int(codes.size()); ++r) {
        grid_->setItem(r, 0, new QTableWidgetItem(codes[r].code));
        grid_->setItem(r, 1, new QTableWidgetItem(QString(codes[r].description).replace(QLatin1String("\n\r"), QLatin1String(" "))));
    }
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        chosen_ = grid_->item(row, 0)->text();
        accept();
    });
    layout->addWidget(grid_, 1);
    auto *footer = new QLabel(QStringLiteral("Pressione [Enter] ou faça duplo clique sobre o código desejado para selecionar, [Esc] para sair "
                                             "sem selecionar."),
                              this);
    footer->setWordWrap(true);
    layout->addWidget(footer);
    resize(640, 460);
}

QString TCodBeneficioForm::choose()
{
    chosen_.clear();
    grid_->setCurrentCell(0, 0);
    grid_->setFocus();
    return RunDialog(*this) == QDialog::Accepted ? chosen_ : QString();
}

bool TCodBeneficioForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grid_->currentRow() >= 0) {
            chosen_ = grid_->item(grid_->currentRow(), 0)->text();
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Quadros 7 and 8.

TFAnxH7::TFAnxH7(AnnexHost &host, AnnexForm *menu) : AnnexForm(host, Kind::QuadroPage, menu)
{
    setObjectName(QStringLiteral("FAnxH7"));
    setWindowTitle(QStringLiteral("Anexo H - Quadros 7 e 8"));
    setHidesMenu(true);
    page_ = MakeEntryPage(this);

    const LineTable lines = AnnexHDeductionsTable(host.document());
    page_.body->addWidget(BuildLineTable(lines, page_.page, [this](int line, int) { pickCode(line); }));
    for (int i = 0; i < BenefitLineCount; ++i) {
        codes_.push_back(findChild<QLineEdit *>(LineControl(lines, i, 0)));
        holders_.push_back(findChild<QComboBox *>(LineControl(lines, i, 1)));
        amounts_.push_back(findChild<TNFCurrencyEdit *>(LineControl(lines, i, 2)));
        KeyFilter::install(codes_[i], KeyFilter::digitsOnly());
    }
    const Quadro abatements = AnnexHAbatementsQuadro();
    page_.body->addWidget(BuildQuadroGrid(abatements, QChar(), page_.page));
    page_.body->addStretch();

    binder().addQuadro(BindLineTable(lines, 1));
    binder().addQuadro(BindQuadro(abatements, QChar(), 2));

    btnTerminar_ = AddFinishButton(this, page_);

    binder().attach();
    // Installed after the binder's, so these come first: Enter on a code, leaving a code or a holder.
    for (int i = 0; i < BenefitLineCount; ++i) {
        codes_[i]->installEventFilter(this);
        holders_[i]->installEventFilter(this);
    }
    codeList_ = new TCodBeneficioForm(this);
    FitEntryPage(this, page_, host, 0);
}

int TFAnxH7::lineOf(QObject *field) const
{
    for (int i = 0; i < BenefitLineCount; ++i) {
        if (codes_[i] == field || holders_[i] == field)
            return i;
    }
    return -1;
}

void TFAnxH7::showLines(const std::vector<BenefitLine> &lines)
{
    const bool wasLoaded = loaded();
    binder().setLoaded(false);
    for (int i = 0; i < BenefitLineCount; ++i) {
        const BenefitLine l = i < int(lines.size()) ? lines[i] : BenefitLine();
        codes_[i]->setText(l.code);
        amounts_[i]->setValue(l.value);
        const int at = holders_[i]->findText(l.holder);
        holders_[i]->setCurrentIndex(at);
        if (at < 0)
            holders_[i]->setEditText(l.holder);
    }
    binder().recomputeSums();
    binder().setLoaded(wasLoaded);
}

void TFAnxH7::beforeLoad() { FitEntryPage(this, page_, host(), placementDrop()); }

void TFAnxH7::afterLoad() { codes_[0]->setFocus(); }

bool TFAnxH7::writeDataFlags()
{
    const IniFile &doc = document();
    bool holds = false;
    for (const BenefitLine &l : ReadBenefitLines(doc))
        holds = holds || l.value != 0 || !l.code.isEmpty() || !l.holder.isEmpty();
    for (const char *key : {"7_Total", "741", "742", "743", "744"})
        holds = holds || doc.readAmount(section::AnnexH, QString::fromLatin1(key)) != 0;
    document().writeBool(section::AnnexH, QStringLiteral("Dados7"), holds);
    return holds;
}

void TFAnxH7::pickCode(int line)
{
    if (picking_)
        return;
    picking_ = true;
    const QString code = codeList_->choose();
    picking_ = false;
    codes_[line]->setText(code);
    activateWindow();
    codes_[line]->setFocus();
}

void TFAnxH7::codeLeft(int line)
{
    const QString holder = holders_[line]->currentText().trimmed();
    if (!holder.isEmpty() && CodeForTaxpayersOnly(codes_[line]->text().trimmed()) && !TaxpayerHolder(holder)) {
        holders_[line]->setCurrentIndex(-1);
        holders_[line]->setEditText(QString());
    }
}

void TFAnxH7::holderLeft(int line)
{
    QComboBox *field = holders_[line];
    QString holder = field->currentText().trimmed().toUpper();
    if (holder.isEmpty())
        return;
    const QChar first = holder.at(0);
    if (first >= QLatin1Char('A') && first <= QLatin1Char('E')) {
        // A subject's letter stands for its holder text.
        holder = SubjectHolder(document(), first);
        const int at = field->findText(holder);
        field->setCurrentIndex(at);
        if (at < 0) {
            field->setEditText(QString());
            return;
        }
    } else {
        if (field->currentText() != holder)
            field->setEditText(holder);
        CheckNif(holder, true);
    }
    const QString code = codes_[line]->text().trimmed();
    if (CodeForTaxpayersOnly(code) && !TaxpayerHolder(holder)) {
        field->setCurrentIndex(-1);
        field->setEditText(QString());
        Tell(QStringLiteral("\n\rO código de benefício ") + code + QStringLiteral(" apenas aceita como titulares os sujeitos A e B"),
             MessageKind::Warning);
    } else if (code == QLatin1String("701") && TaxpayerHolder(holder)
               && document().readFloat(section::Household, QStringLiteral("DataNasc") + HolderLetter(holder), 0) == 0) {
        Tell(QStringLiteral("\n\rDeve preencher a idade do sujeito passivo ") + HolderLetter(holder)
                 + QStringLiteral(" se este tiver menos que 51 anos."),
             MessageKind::Warning);
    }
}

bool TFAnxH7::eventFilter(QObject *watched, QEvent *event)
{
    const int line = lineOf(watched);
    if (line >= 0) {
        const bool isCode = watched == codes_[line];
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (isCode && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                // An empty or unknown code asks for one from the list; then on to the next field.
                if (!IsBenefitCode(codes_[line]->text().trimmed()))
                    pickCode(line);
                focusNextChild();
                return true;
            }
            if (!isCode && key->key() == Qt::Key_F2) {
                QComboBox *holder = holders_[line];
                holder->view()->isVisible() ? holder->hidePopup() : holder->showPopup();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
                   && loaded()) {
            if (isCode)
                codeLeft(line);
            else
                holderLeft(line);
        }
    }
    return AnnexForm::eventFilter(watched, event);
}

bool TFAnxH7::consolidate(bool mayRefuse)
{
    writeDocument();
    const std::vector<BenefitLine> lines = ReadBenefitLines(document());
    const BenefitLineProblem problem = FindIncompleteBenefitLine(lines);
    if (problem.line >= 0) {
        Tell(problem.message, MessageKind::Error);
        if (mayRefuse) {
            codes_[problem.line]->setFocus();
            return false;
        }
        // Closed with its menu: the lines stay as typed and the amounts per code follow the complete ones.
        RebuildBenefitSection(document());
        document().flush();
        return true;
    }
    const std::vector<BenefitLine> kept = ConsolidateBenefitLines(lines, [this](int line, int) {
        codes_[line]->setFocus();
        const MessageButton answer = ShowMessage(MessageKind::Warning,
                                                 QStringLiteral("Foi encontrado um conjunto Código/NFC duplicado.\n\rPara adicionar os valores, prima "
                                                                "Sim.\n\rPara apagar o valor duplicado, prima Não.\n\rPara continuar sem alterar os "
                                                                "valores, prima Ignorar."),
                                                 int(MessageButton::Yes) | int(MessageButton::No) | int(MessageButton::Ignore));
        return answer == MessageButton::Yes ? DuplicateLine::Add : answer == MessageButton::No ? DuplicateLine::Drop : DuplicateLine::Keep;
    });
    WriteBenefitLines(document(), kept);
    showLines(kept);
    document().flush();
    return true;
}

void TFAnxH7::closeEvent(QCloseEvent *event)
{
    if (!consolidated_) {
        btnTerminar_->setFocus(); // the field being edited is left, and its rules run
        auto *menu = qobject_cast<AnnexMenuForm *>(menuForm());
        if (!consolidate(!(menu && menu->closingPages()))) {
            event->ignore();
            return;
        }
        consolidated_ = true;
    }
    AnnexForm::closeEvent(event);
}

} // namespace tav
