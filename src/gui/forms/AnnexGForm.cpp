#include "AnnexGForm.h"

#include "DialogRunner.h"
#include "annex/AmountText.h"
#include "annex/AnnexGFields.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "app/MessageService.h"
#include "calc/CapitalGains.h"
#include "document/ListModel.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "lists/ListEditor.h"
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
    const std::function<QString(const QVariant &)> date = [](const QVariant &v) {
        return DayCountToDate(v.toDouble()).toString(QStringLiteral("dd-MM-yyyy"));
    };
    const std::function<QString(const QVariant &)> euros = [](const QVariant &v) { return EuroText(v.toDouble()); };
    std::vector<ListColumn> columns;
    for (int f = 0; f < 5; ++f) {
        ListColumn c;
        c.field = table_.fields[f].name;
        c.title = G1ColumnCaption(f);
        c.text = f == 0 ? nullptr : (f % 2 ? date : euros);
        if (f > 0 && f % 2 == 0)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter; // amounts line up by their cents
        c.stretch = f == 0;
        columns.push_back(c);
    }
    model_ = new MemTableListModel(table_, columns, this);
    list_ = new ListEditor(model_, this);
    list_->grid()->setObjectName(QStringLiteral("tblAccoes"));
    list_->setNavigator(false);
    list_->setAsksBeforeDelete(false);
    layout->addWidget(list_, 1);

    auto *edits = new QGridLayout;
    auto *id = new QLineEdit(this);
    id->setMaxLength(40);
    fields_ = {id, new TDateEdit(this), new TNFCurrencyEdit(this), new TDateEdit(this), new TNFCurrencyEdit(this)};
    const char *names[] = {"edtIDBem", "edtRealData", "edtRealValor", "edtAqData", "edtAqValor"};
    ListEditor::EntryRow row;
    for (int f = 0; f < 5; ++f) {
        fields_[f]->setObjectName(QString::fromLatin1(names[f]));
        edits->addWidget(new QLabel(G1ColumnCaption(f), this), 0, f);
        edits->addWidget(fields_[f], 1, f);
        DecorateField(fields_[f]);
        row.fields.push_back({table_.fields[f].name, fields_[f]});
    }
    edits->setColumnStretch(0, 1);
    row.mayPost = [this](const QVariantMap &values) { return mayPost(values); };
    row.newAfterPost = true;
    row.newAbandonsRow = true;
    row.gridLockedWhileTyping = true;
    // Esc with no row being typed goes to "&Terminar".
    row.escape = [this] { findChild<QPushButton *>(QStringLiteral("btnTerminar"))->setFocus(); };
    list_->setEntryRow(std::move(row), edits);
    list_->changed = [this] { host_.setModified(true); };

    // "Anexo nº" and "Linha nº" of the row in the fields.
    QBoxLayout *buttons = list_->buttonRow();
    auto *sheet = new QLabel(this);
    sheet->setObjectName(QStringLiteral("lblAnexo"));
    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("lblLinha"));
    int at = 0;
    for (QWidget *w : {static_cast<QWidget *>(new QLabel(QStringLiteral("Anexo nº :"), this)), static_cast<QWidget *>(sheet),
                       static_cast<QWidget *>(new QLabel(QStringLiteral("Linha nº :"), this)), static_cast<QWidget *>(line)})
        buttons->insertWidget(at++, w);
    buttons->insertStretch(at);
    connect(list_, &ListEditor::entryRowShown, this, [sheet, line](int place) {
        sheet->setText(QString::number(G1SheetOf(place + 1)));
        line->setText(QString::number(G1LineOf(place + 1)));
    });
    auto *end = new QPushButton(QStringLiteral("&Terminar"), this);
    end->setObjectName(QStringLiteral("btnTerminar"));
    end->setAutoDefault(false);
    buttons->addWidget(end);
    connect(end, &QPushButton::clicked, this, &TFAnxG1Tbl::finish);
    // These abandon the row being typed: a date left for them is not checked.
    for (QPushButton *b : {end, list_->button(QStringLiteral("btnCancelar"))})
        b->setProperty(AbandonsEntryProperty, true);
    resize(760, 460);

    LoadTableFromSection(table_, host_.document().fileName(), section::Shares);
    list_->refresh();
    list_->setCurrentRow(0);
}

QTableWidget *TFAnxG1Tbl::grid() const { return list_->grid(); }
bool TFAnxG1Tbl::editing() const { return list_->typing(); }
void TFAnxG1Tbl::newRow() { list_->newRow(); }
bool TFAnxG1Tbl::postRow() { return list_->post(); }
void TFAnxG1Tbl::cancelRow() { list_->cancel(); }
void TFAnxG1Tbl::deleteRow() { list_->deleteCurrent(); }

bool TFAnxG1Tbl::mayPost(const QVariantMap &values)
{
    const G1RowProblem problem =
        CheckG1Row(model_->toRow(values), host_.document().readInteger(section::Household, QStringLiteral("Ano"), 2001));
    if (problem.message.isEmpty())
        return true;
    if (problem.error)
        ShowMessage(MessageKind::Error, problem.message, int(MessageButton::Cancel));
    else
        Tell(problem.message, MessageKind::Warning);
    return false;
}

void TFAnxG1Tbl::finish()
{
    list_->cancel();
    close();
}

void TFAnxG1Tbl::reject()
{
    // Esc cancels the row being edited, or goes to "&Terminar"; the list closes by its button or its frame.
    if (saved_) {
        QDialog::reject();
        return;
    }
    if (list_->typing())
        list_->cancel();
    else if (auto *end = findChild<QPushButton *>(QStringLiteral("btnTerminar")))
        end->setFocus();
}

void TFAnxG1Tbl::closeEvent(QCloseEvent *event)
{
    if (!saved_) {
        list_->cancel();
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

} // namespace tav
