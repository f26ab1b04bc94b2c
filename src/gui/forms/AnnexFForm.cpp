#include "AnnexFForm.h"

#include "PercentBox.h"
#include "annex/AmountText.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/FieldBinder.h"
#include "annex/QuadroGrid.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "document/ListModel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tav {

namespace {

QString TypeCaption(const QString &code)
{
    for (const PropertyType &t : PropertyTypes())
        if (t.code == code)
            return t.caption;
    return QString();
}

ListColumn Column(const char *field, const char *title, QString sample, std::function<QString(const QVariant &)> text = nullptr,
                  bool figure = false)
{
    ListColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.text = std::move(text);
    c.sample = std::move(sample);
    if (figure)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// The list's columns, each as wide as its heading and what it holds (the kinds of property by their names).
std::vector<ListColumn> PropertyColumns()
{
    QString widestType;
    for (const PropertyType &t : PropertyTypes())
        if (t.caption.size() > widestType.size())
            widestType = t.caption;
    auto digits = [](int n) { return QString(n, QLatin1Char('0')); };
    std::vector<ListColumn> columns = {
        Column("RepFin", "Rep Fin.\nB.Fisc.", digits(6)), Column("Freguesia", "MATRIZ\nFreguesia", digits(18)),
        Column("Artigo", "MATRIZ\nArtigo", digits(8)), Column("Fraccao", "MATRIZ\nFracção", digits(9)),
        Column("Tipo", "TIPO", widestType, [](const QVariant &v) { return TypeCaption(v.toString()); }),
        Column("Contit", "CONTIT. %", digits(7), [](const QVariant &v) { return QStringLiteral("%1,00%").arg(v.toInt()); }, true),
        Column("Renda", "RENDA RECEBIDA", digits(16), [](const QVariant &v) { return EuroText(v.toDouble()); }, true)};
    columns.back().stretch = true;
    return columns;
}

} // namespace

TFAnexoF::TFAnexoF(AnnexHost &host, MemTable &properties) : AnnexForm(host, Kind::Main), properties_(properties)
{
    setObjectName(QStringLiteral("FAnexoF"));
    setWindowTitle(QStringLiteral("Anexo F - Rendimentos Prediais"));
    page_ = MakeEntryPage(this);
    page_.body->addWidget(buildList(page_.page));
    page_.body->addWidget(buildLowerPanel(page_.page));
    page_.body->addStretch();

    binder().addFields({AnnexFLossesField()});

    auto *losses = new QLabel(AnnexFCaption(QStringLiteral("Prejuizos")), this);
    auto *lossesBox = new TNFCurrencyEdit(this);
    lossesBox->setObjectName(QStringLiteral("FPrejuizos"));
    lossesBox->setMinimumWidth(lossesBox->wholeAmountWidth());
    btnTerminar_ = MakeFinishButton(this);
    page_.buttons->addWidget(losses);
    page_.buttons->addWidget(lossesBox);
    page_.buttons->addStretch();
    page_.buttons->addWidget(btnTerminar_);

    binder().attach();
    for (QWidget *w : {static_cast<QWidget *>(edRepFin_), static_cast<QWidget *>(edFreguesia_), static_cast<QWidget *>(edArtigo_),
                       static_cast<QWidget *>(edFraccao_), static_cast<QWidget *>(cbTipo_), static_cast<QWidget *>(edContit_),
                       static_cast<QWidget *>(edRenda_)})
        binder().decorate(w);
    cbTipo_->installEventFilter(this);
    FitEntryPage(this, page_, host, 0);
}

QWidget *TFAnexoF::buildList(QWidget *parent)
{
    QWidget *box = MakeQuadroBox(QStringLiteral("4"), QStringLiteral("Rendimentos Englobados"), parent);
    model_ = new MemTableListModel(properties_, PropertyColumns(), box);
    list_ = new ListEditor(model_, box);
    list_->setObjectName(QStringLiteral("lstPrediais"));
    list_->grid()->setObjectName(QStringLiteral("tblPrediais"));
    list_->setNavigator(false);
    list_->setAsksBeforeDelete(false);
    list_->setMinimumRows(6);
    box->layout()->addWidget(list_);

    // The entry row: one field per column of the list.
    auto *entry = new QGridLayout;
    entry->setHorizontalSpacing(4);
    entry->setVerticalSpacing(1);
    auto text = [box](int maxLength, const char *name) {
        auto *e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    edRepFin_ = text(4, "edRepFin");
    edFreguesia_ = text(25, "edFreguesia");
    edArtigo_ = text(6, "edArtigo");
    edFraccao_ = text(6, "edFraccao");
    cbTipo_ = new QComboBox(box);
    cbTipo_->setObjectName(QStringLiteral("cbTipo"));
    for (const PropertyType &t : PropertyTypes())
        cbTipo_->addItem(t.caption, t.code);
    cbTipo_->setCurrentIndex(-1);
    cbTipo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    edContit_ = new PercentBox(box);
    edContit_->setObjectName(QStringLiteral("edContit"));
    edRenda_ = new TNFCurrencyEdit(box);
    edRenda_->setObjectName(QStringLiteral("edRenda"));
    edRenda_->setMinimumWidth(edRenda_->wholeAmountWidth());
    edRenda_->setExactEuros(true); // a rent typed in escudos is kept as its exact euro value
    // Each field as wide as what it takes; the parish takes the room left.
    const int charWidth = box->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const auto &[e, chars] : {std::pair{edRepFin_, 6}, std::pair{edArtigo_, 7}, std::pair{edFraccao_, 7}})
        e->setFixedWidth(charWidth * chars + 12);
    edContit_->setFixedWidth(charWidth * 8 + 12);
    const struct {
        const char *field, *label;
        QWidget *editor;
    } fields[] = {{"RepFin", "Rep.Fin.", edRepFin_},   {"Freguesia", "Freguesia", edFreguesia_}, {"Artigo", "Artigo", edArtigo_},
                  {"Fraccao", "Fracção", edFraccao_}, {"Tipo", "Tipo", cbTipo_},                {"Contit", "% Contitular.", edContit_},
                  {"Renda", "Renda Recebida", edRenda_}};
    ListEditor::EntryRow row;
    for (int c = 0; c < int(std::size(fields)); ++c) {
        entry->addWidget(new QLabel(QString::fromUtf8(fields[c].label), box), 0, c);
        entry->addWidget(fields[c].editor, 1, c);
        row.fields.push_back({QString::fromLatin1(fields[c].field), fields[c].editor});
    }
    entry->setColumnStretch(1, 1);
    row.start = {{QStringLiteral("Tipo"), QStringLiteral("U")}, {QStringLiteral("Contit"), 100}, {QStringLiteral("Sujeito"), QString()}};
    row.keepsNewRow = [](const QVariantMap &v) {
        return KeepsNewProperty(v.value(QStringLiteral("RepFin")).toString(), v.value(QStringLiteral("Artigo")).toString(),
                                v.value(QStringLiteral("Contit")).toInt());
    };
    // Esc with no row being typed goes on to the expenses.
    row.escape = [this] {
        if (TNFCurrencyEdit *first = amount(QStringLiteral("F6")))
            first->setFocus();
    };
    list_->setEntryRow(std::move(row), entry);

    // The footer: the rents by kind and their total.
    list_->setFooterColumns(2);
    const struct {
        const char *label, *name;
        double RentTotals::*part;
    } footers[] = {{"Prédios Rústicos :", "lblTotRusticos", &RentTotals::rustic},
                   {"Prédios Urbanos :", "lblTotUrbanos", &RentTotals::urban},
                   {"SubLoc./Cessão :", "lblTotCessao", &RentTotals::sublease},
                   {"Total de Rendas :", "lblRendaTotal", nullptr}};
    connect(list_, &ListEditor::rowsRefreshed, this, &TFAnexoF::rentTotalsChanged);
    for (const auto &f : footers) {
        const auto part = f.part;
        list_->addFooter(QString::fromUtf8(f.label), [this, part] { return RentTotalText(part ? totals_.*part : totals_.total()); },
                         QString::fromLatin1(f.name));
    }
    list_->changed = [this] { markModified(); };
    return box;
}

QWidget *TFAnexoF::buildLowerPanel(QWidget *parent)
{
    // Quadro 5 on the left, quadros 6 and 7 above each other on the right.
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pnlQuadros"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    for (const Quadro &q : {AnnexFExpensesQuadro(), AnnexFSubleaseQuadro(), AnnexFDeductionsQuadro()}) {
        QWidget *grid = BuildQuadroGrid(q, QChar(), panel);
        if (q.number == QLatin1String("5"))
            layout->addWidget(grid, 1, Qt::AlignTop);
        else
            right->addWidget(grid);
        binder().addQuadro(BindQuadro(q));
    }
    right->addStretch();
    layout->addLayout(right, 1);
    return panel;
}

TNFCurrencyEdit *TFAnexoF::amount(const QString &name) const { return findChild<TNFCurrencyEdit *>(name); }

void TFAnexoF::rentTotalsChanged()
{
    totals_ = ComputeRentTotals(properties_);
    if (TNFCurrencyEdit *sublease = amount(QStringLiteral("F12"))) {
        // Box 12 follows the list; the change itself is the list's, already marked.
        const QSignalBlocker block(sublease);
        sublease->setValue(totals_.sublease);
    }
    document().writeAmount(section::PropertyIncome, QStringLiteral("12"), totals_.sublease);
    WriteRentTotals(document(), totals_);
}

void TFAnexoF::markModified()
{
    if (loaded())
        host().setModified(true);
}

void TFAnexoF::afterLoad()
{
    list_->refresh();
    list_->setCurrentRow(0);
    edRepFin_->setFocus();
    edRepFin_->selectAll();
}

void TFAnexoF::afterWrite()
{
    // A row still being typed when the form loses the focus or closes follows the rule of leaving the row.
    list_->leaveRow();
}

bool TFAnexoF::writeDataFlags()
{
    std::vector<double> boxes;
    for (const QString &control : AnnexFDataControls())
        boxes.push_back(binder().value(control).toDouble());
    const bool holds = AnnexFHoldsData(int(properties_.rows.size()), boxes);
    document().writeBool(section::PropertyIncome, QStringLiteral("Dados"), holds);
    return holds;
}

bool TFAnexoF::eventFilter(QObject *watched, QEvent *event)
{
    // F2 opens or closes the list of kinds.
    if (watched == cbTipo_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        if (cbTipo_->view() && cbTipo_->view()->isVisible())
            cbTipo_->hidePopup();
        else
            cbTipo_->showPopup();
        return true;
    }
    return AnnexForm::eventFilter(watched, event);
}

} // namespace tav
