#include "AnnexFForm.h"

#include "PercentBox.h"
#include "annex/AmountText.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/FieldBinder.h"
#include "annex/QuadroGrid.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "document/MemTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

// The list's columns: field, heading and width in characters.
struct Column {
    const char *field;
    const char *heading;
    int chars;
};
const Column Columns[] = {{"RepFin", "Rep Fin.\nB.Fisc.", 6}, {"Freguesia", "MATRIZ\nFreguesia", 18}, {"Artigo", "MATRIZ\nArtigo", 8},
                          {"Fraccao", "MATRIZ\nFracção", 9},  {"Tipo", "TIPO", 5},                      {"Contit", "CONTIT. %", 7},
                          {"Renda", "RENDA RECEBIDA", 16}};

QString TypeCaption(const QString &code)
{
    for (const PropertyType &t : PropertyTypes())
        if (t.code == code)
            return t.caption;
    return QString();
}

} // namespace

TFAnexoF::TFAnexoF(AnnexHost &host, MemTable &properties) : AnnexForm(host, Kind::Main), properties_(properties)
{
    setObjectName(QStringLiteral("FAnexoF"));
    setWindowTitle(QStringLiteral("Anexo F - Rendimentos Prediais"));
    page_ = MakeEntryPage(this);
    page_.body->addWidget(buildList(page_.page));
    lowerPanel_ = buildLowerPanel(page_.page);
    page_.body->addWidget(lowerPanel_);
    page_.body->addStretch();

    binder().setFields(AnnexFFields());
    binder().addDerived(AnnexFDerived());

    auto *losses = new QLabel(AnnexFCaption(QStringLiteral("Prejuizos")), this);
    auto *lossesBox = new TNFCurrencyEdit(this);
    lossesBox->setObjectName(QStringLiteral("FPrejuizos"));
    lossesBox->setMinimumWidth(lossesBox->wholeAmountWidth());
    btnTerminar_ = MakeFinishButton(this);
    page_.buttons->addWidget(losses);
    page_.buttons->addWidget(lossesBox);
    page_.buttons->addStretch();
    page_.buttons->addWidget(btnTerminar_);


    connect(qApp, &QApplication::focusChanged, this, &TFAnexoF::focusChanged);
    binder().attach();
    for (QWidget *w : {static_cast<QWidget *>(edRepFin_), static_cast<QWidget *>(edFreguesia_), static_cast<QWidget *>(edArtigo_),
                       static_cast<QWidget *>(edFraccao_), static_cast<QWidget *>(cbTipo_), static_cast<QWidget *>(edContit_),
                       static_cast<QWidget *>(edRenda_)}) {
        binder().decorate(w);
        w->installEventFilter(this);
    }
    refreshButtons();
    FitEntryPage(this, page_, host, 0);
}

QWidget *TFAnexoF::buildList(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("Quadro4"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(QuadroHeading(QStringLiteral("4"), QStringLiteral("Rendimentos Englobados"), box));

    tblPrediais_ = new QTableWidget(0, int(std::size(Columns)), box);
    tblPrediais_->setObjectName(QStringLiteral("tblPrediais"));
    tblPrediais_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPrediais_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblPrediais_->setSelectionMode(QAbstractItemView::SingleSelection);
    tblPrediais_->verticalHeader()->hide();
    const int charWidth = tblPrediais_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Each column shows its heading and what it holds whole (the kinds of property by their names).
    int widestType = 0;
    for (const PropertyType &t : PropertyTypes())
        widestType = std::max(widestType, tblPrediais_->fontMetrics().horizontalAdvance(t.caption));
    const QFontMetrics headingMetrics(tblPrediais_->horizontalHeader()->font());
    int width = 0;
    for (int c = 0; c < int(std::size(Columns)); ++c) {
        const QString heading = QString::fromUtf8(Columns[c].heading);
        tblPrediais_->setHorizontalHeaderItem(c, new QTableWidgetItem(heading));
        int columnWidth = charWidth * Columns[c].chars + 8;
        for (const QString &line : heading.split(QLatin1Char('\n')))
            columnWidth = std::max(columnWidth, headingMetrics.horizontalAdvance(line) + 16);
        if (qstrcmp(Columns[c].field, "Tipo") == 0)
            columnWidth = std::max(columnWidth, widestType + 12);
        tblPrediais_->setColumnWidth(c, columnWidth);
        width += tblPrediais_->columnWidth(c);
    }
    tblPrediais_->horizontalHeader()->setStretchLastSection(true);
    tblPrediais_->setMinimumWidth(width + 4);
    tblPrediais_->setMinimumHeight(tblPrediais_->horizontalHeader()->sizeHint().height()
                                   + 6 * tblPrediais_->verticalHeader()->defaultSectionSize() + 4);
    connect(tblPrediais_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row != current_)
            selectRow(row);
    });
    layout->addWidget(tblPrediais_, 1);

    // The entry row: one field per column of the list.
    auto *entry = new QGridLayout;
    entry->setHorizontalSpacing(4);
    entry->setVerticalSpacing(1);
    const char *labels[] = {"Rep.Fin.", "Freguesia", "Artigo", "Fracção", "Tipo", "% Contitular.", "Renda Recebida"};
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
    edContit_ = new PercentBox(box);
    edContit_->setObjectName(QStringLiteral("edContit"));
    edRenda_ = new TNFCurrencyEdit(box);
    edRenda_->setObjectName(QStringLiteral("edRenda"));
    edRenda_->setMinimumWidth(edRenda_->wholeAmountWidth());
    edRenda_->setExactEuros(true); // a rent typed in escudos is kept as its exact euro value
    // Each field as wide as what it takes; the parish takes the room left.
    for (const auto &[e, chars] : {std::pair{edRepFin_, 6}, std::pair{edArtigo_, 7}, std::pair{edFraccao_, 7}})
        e->setFixedWidth(charWidth * chars + 12);
    edContit_->setFixedWidth(charWidth * 8 + 12);
    cbTipo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QWidget *fields[] = {edRepFin_, edFreguesia_, edArtigo_, edFraccao_, cbTipo_, edContit_, edRenda_};
    for (int c = 0; c < 7; ++c) {
        entry->addWidget(new QLabel(QString::fromUtf8(labels[c]), box), 0, c);
        entry->addWidget(fields[c], 1, c);
    }
    entry->setColumnStretch(1, 1);
    layout->addLayout(entry);

    for (QLineEdit *e : {edRepFin_, edFreguesia_, edArtigo_, edFraccao_})
        connect(e, &QLineEdit::textEdited, this, &TFAnexoF::startEditing);
    connect(cbTipo_, &QComboBox::activated, this, &TFAnexoF::startEditing);
    connect(edContit_, &QSpinBox::valueChanged, this, [this] {
        if (!filling_)
            startEditing();
    });
    connect(edRenda_, &TNFCurrencyEdit::changed, this, [this] {
        if (!filling_)
            startEditing();
    });

    // The navigator buttons take no focus, so that pressing one never counts as leaving the entry row.
    auto *buttons = new QHBoxLayout;
    auto button = [this, box, buttons](const QString &caption, const char *name, void (TFAnexoF::*action)()) {
        auto *b = new QPushButton(caption, box);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, action] {
            (this->*action)();
            focusRepFin();
        });
        return b;
    };
    btnNovo_ = button(QStringLiteral("&Novo"), "btnNovo", &TFAnexoF::newRow);
    btnApagar_ = button(QStringLiteral("Apagar"), "btnApagar", &TFAnexoF::deleteRow);
    btnGuardar_ = button(QStringLiteral("&Guardar"), "btnGuardar", &TFAnexoF::saveRow);
    btnCancelar_ = button(QStringLiteral("Cancelar"), "btnCancelar", &TFAnexoF::cancelRow);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The footer: the rents by kind and their total.
    auto *footer = new QGridLayout;
    footer->setHorizontalSpacing(6);
    footer->setVerticalSpacing(1);
    const char *captions[] = {"Prédios Rústicos :", "Prédios Urbanos :", "SubLoc./Cessão :", "Total de Rendas :"};
    const char *names[] = {"lblTotRusticos", "lblTotUrbanos", "lblTotCessao", "lblRendaTotal"};
    for (int i = 0; i < 4; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), box);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals_[i] = new QLabel(QStringLiteral("0"), box);
        totals_[i]->setObjectName(QString::fromLatin1(names[i]));
        totals_[i]->setFrameShape(QFrame::Panel);
        totals_[i]->setFrameShadow(QFrame::Sunken);
        totals_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals_[i]->setMinimumWidth(charWidth * 16);
        footer->addWidget(caption, i / 2, (i % 2) * 2);
        footer->addWidget(totals_[i], i / 2, (i % 2) * 2 + 1);
    }
    footer->setColumnStretch(4, 1);
    layout->addLayout(footer);
    return box;
}

QWidget *TFAnexoF::buildLowerPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pnlQuadros"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto amount = [panel](const QString &key, QGridLayout *grid, int row) {
        auto *caption = new QLabel(AnnexFCaption(key), panel);
        caption->setWordWrap(true);
        auto *edit = new TNFCurrencyEdit(panel);
        edit->setObjectName(QStringLiteral("F") + key);
        edit->setFixedWidth(edit->wholeAmountWidth());
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    auto group = [panel, layout](const QString &title, int stretch) {
        auto *g = new QGroupBox(title, panel);
        auto *grid = new QGridLayout(g);
        grid->setVerticalSpacing(2);
        layout->addWidget(g, stretch, Qt::AlignTop);
        return grid;
    };
    QGridLayout *expenses = group(QStringLiteral(" 5 - Despesas Documentadas "), 1);
    int row = 0;
    for (const char *key : {"6", "7", "8", "9", "10", "11"})
        amount(QString::fromLatin1(key), expenses, row++);
    TNFCurrencyEdit *total = findChild<TNFCurrencyEdit *>(QStringLiteral("F11"));
    total->setReadOnly(true);
    total->setFocusPolicy(Qt::NoFocus);
    total->setCanChangeMoeda(false);
    auto *right = new QVBoxLayout;
    auto *rightWidget = new QWidget(panel);
    rightWidget->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rightWidget, 1, Qt::AlignTop);
    auto subGroup = [panel, right](const QString &title) {
        auto *g = new QGroupBox(title, panel);
        auto *grid = new QGridLayout(g);
        right->addWidget(g);
        return grid;
    };
    TNFCurrencyEdit *sublease = amount(QStringLiteral("12"), subGroup(QStringLiteral(" 6 - SubLocação / Cessão ")), 0);
    sublease->setReadOnly(true);
    sublease->setFocusPolicy(Qt::NoFocus);
    sublease->setCanChangeMoeda(false);
    amount(QStringLiteral("13"), subGroup(QStringLiteral(" 7 - Deduções à Colecta ")), 0);
    return panel;
}

TNFCurrencyEdit *TFAnexoF::amount(const QString &name) const { return findChild<TNFCurrencyEdit *>(name); }

QStringList TFAnexoF::footerTexts() const
{
    QStringList texts;
    for (QLabel *l : totals_)
        texts << l->text();
    return texts;
}

bool TFAnexoF::inEntryRow(QWidget *w) const
{
    for (QWidget *f : {static_cast<QWidget *>(edRepFin_), static_cast<QWidget *>(edFreguesia_), static_cast<QWidget *>(edArtigo_),
                       static_cast<QWidget *>(edFraccao_), static_cast<QWidget *>(cbTipo_), static_cast<QWidget *>(edContit_),
                       static_cast<QWidget *>(edRenda_)}) {
        if (w && (w == f || f->isAncestorOf(w)))
            return true;
    }
    return false;
}

void TFAnexoF::focusChanged(QWidget *old, QWidget *now)
{
    if (!loaded() || state_ == RowState::Browsing)
        return;
    // A list popped up from the type field is still the entry row.
    if (now && cbTipo_->view() && cbTipo_->view()->isAncestorOf(now))
        return;
    if (inEntryRow(old) && !inEntryRow(now) && (now == nullptr || isAncestorOf(now)))
        leaveEntryRow();
}

void TFAnexoF::leaveEntryRow()
{
    if (state_ == RowState::Editing) {
        saveRow();
    } else if (state_ == RowState::Inserting) {
        if (KeepsNewProperty(edRepFin_->text(), edArtigo_->text(), edContit_->value()))
            saveRow();
        else
            cancelRow();
    }
}

void TFAnexoF::startEditing()
{
    if (filling_ || !loaded() || state_ != RowState::Browsing)
        return;
    if (current_ < 0) {
        // Typing into an empty list starts a new row with what was typed.
        const QVector<QVariant> typed = entryRowValues();
        newRow();
        filling_ = true;
        edRepFin_->setText(typed[0].toString());
        edFreguesia_->setText(typed[1].toString());
        edArtigo_->setText(typed[2].toString());
        edFraccao_->setText(typed[3].toString());
        if (!typed[4].toString().isEmpty())
            cbTipo_->setCurrentIndex(cbTipo_->findData(typed[4]));
        if (typed[5].toInt() > 0)
            edContit_->setValue(typed[5].toInt());
        edRenda_->setValue(typed[6].toDouble());
        filling_ = false;
        return;
    }
    state_ = RowState::Editing;
    markModified();
    refreshButtons();
}

void TFAnexoF::newRow()
{
    if (state_ != RowState::Browsing)
        saveRow();
    state_ = RowState::Inserting;
    filling_ = true;
    edRepFin_->clear();
    edFreguesia_->clear();
    edArtigo_->clear();
    edFraccao_->clear();
    cbTipo_->setCurrentIndex(cbTipo_->findData(QStringLiteral("U")));
    edContit_->setValue(100);
    edRenda_->setValue(0);
    filling_ = false;
    {
        const QSignalBlocker block(tblPrediais_);
        tblPrediais_->clearSelection();
    }
    markModified();
    refreshButtons();
}

void TFAnexoF::deleteRow()
{
    if (state_ == RowState::Inserting) {
        cancelRow();
        return;
    }
    if (current_ < 0 || current_ >= properties_.rows.size())
        return;
    properties_.rows.removeAt(current_);
    state_ = RowState::Browsing;
    current_ = std::min(current_, int(properties_.rows.size()) - 1);
    markModified();
    refreshList();
    recomputeRentTotals();
}

void TFAnexoF::saveRow()
{
    if (state_ == RowState::Browsing)
        return;
    const QVector<QVariant> values = entryRowValues();
    if (state_ == RowState::Inserting) {
        properties_.appendRow(values);
        current_ = int(properties_.rows.size()) - 1;
    } else if (current_ >= 0 && current_ < properties_.rows.size()) {
        QVector<QVariant> row = values;
        row[properties_.fieldIndex(QStringLiteral("Sujeito"))] = properties_.value(current_, QStringLiteral("Sujeito"));
        row.resize(properties_.fields.size());
        properties_.rows[current_] = row;
    }
    state_ = RowState::Browsing;
    markModified();
    refreshList();
    recomputeRentTotals();
}

void TFAnexoF::cancelRow()
{
    if (state_ == RowState::Browsing)
        return;
    state_ = RowState::Browsing;
    markModified();
    refreshList();
    recomputeRentTotals();
}

void TFAnexoF::selectRow(int row)
{
    if (state_ != RowState::Browsing)
        saveRow();
    current_ = row >= 0 && row < properties_.rows.size() ? row : (properties_.rows.isEmpty() ? -1 : 0);
    refreshList();
}

QVector<QVariant> TFAnexoF::entryRowValues() const
{
    QVector<QVariant> values(properties_.fields.size());
    auto set = [&](const char *field, const QVariant &v) { values[properties_.fieldIndex(QString::fromLatin1(field))] = v; };
    set("RepFin", edRepFin_->text());
    set("Freguesia", edFreguesia_->text());
    set("Artigo", edArtigo_->text());
    set("Fraccao", edFraccao_->text());
    set("Tipo", cbTipo_->currentIndex() < 0 ? QString() : cbTipo_->currentData().toString());
    set("Contit", edContit_->value());
    set("Renda", edRenda_->value()); // euros, whatever the currency shown
    set("Sujeito", QString());
    return values;
}

void TFAnexoF::fillEntryRow()
{
    filling_ = true;
    auto text = [this](const char *field) { return properties_.value(current_, QString::fromLatin1(field)).toString(); };
    edRepFin_->setText(text("RepFin"));
    edFreguesia_->setText(text("Freguesia"));
    edArtigo_->setText(text("Artigo"));
    edFraccao_->setText(text("Fraccao"));
    cbTipo_->setCurrentIndex(cbTipo_->findData(text("Tipo")));
    edContit_->setValue(properties_.value(current_, QStringLiteral("Contit")).toInt());
    edRenda_->setValue(properties_.value(current_, QStringLiteral("Renda")).toDouble());
    filling_ = false;
}

void TFAnexoF::refreshList()
{
    filling_ = true;
    tblPrediais_->setRowCount(int(properties_.rows.size()));
    for (int r = 0; r < properties_.rows.size(); ++r) {
        for (int c = 0; c < int(std::size(Columns)); ++c) {
            const QString field = QString::fromLatin1(Columns[c].field);
            const QVariant v = properties_.value(r, field);
            QString shown = v.toString();
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
            if (field == QLatin1String("Tipo")) {
                shown = TypeCaption(shown);
            } else if (field == QLatin1String("Contit")) {
                shown = QStringLiteral("%1,00%").arg(v.toInt());
                align = Qt::AlignRight | Qt::AlignVCenter;
            } else if (field == QLatin1String("Renda")) {
                shown = EuroText(v.toDouble());
                align = Qt::AlignRight | Qt::AlignVCenter;
            }
            auto *item = new QTableWidgetItem(shown);
            item->setTextAlignment(align);
            tblPrediais_->setItem(r, c, item);
        }
    }
    if (current_ >= properties_.rows.size())
        current_ = int(properties_.rows.size()) - 1;
    if (current_ >= 0)
        tblPrediais_->setCurrentCell(current_, 0);
    filling_ = false;
    fillEntryRow();
    refreshButtons();
}

void TFAnexoF::refreshButtons()
{
    const bool typing = state_ != RowState::Browsing;
    btnNovo_->setEnabled(true);
    btnApagar_->setEnabled(!properties_.rows.isEmpty() || state_ == RowState::Inserting);
    btnGuardar_->setEnabled(typing);
    btnCancelar_->setEnabled(typing);
}

void TFAnexoF::recomputeRentTotals()
{
    if (computingTotals_)
        return;
    computingTotals_ = true;
    const RentTotals t = ComputeRentTotals(properties_);
    const double shown[] = {t.rustic, t.urban, t.sublease, t.total()};
    for (int i = 0; i < 4; ++i)
        totals_[i]->setText(RentTotalText(shown[i]));
    if (TNFCurrencyEdit *sublease = amount(QStringLiteral("F12"))) {
        // Box 12 follows the list; the change itself is the list's, already marked.
        const QSignalBlocker block(sublease);
        sublease->setValue(t.sublease);
    }
    document().writeAmount(section::PropertyIncome, QStringLiteral("12"), t.sublease);
    WriteRentTotals(document(), t);
    computingTotals_ = false;
}

void TFAnexoF::focusRepFin()
{
    edRepFin_->setFocus();
    edRepFin_->selectAll();
}

void TFAnexoF::markModified()
{
    if (loaded())
        host().setModified(true);
}

void TFAnexoF::afterLoad()
{
    computingTotals_ = false;
    state_ = RowState::Browsing;
    current_ = properties_.rows.isEmpty() ? -1 : 0;
    refreshList();
    recomputeRentTotals();
    focusRepFin();
}

void TFAnexoF::afterWrite()
{
    // A row still being typed when the form loses the focus or closes follows the rule of leaving the row.
    if (state_ != RowState::Browsing)
        leaveEntryRow();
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
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // Esc abandons the row being typed; with none, it goes on to the expenses.
            if (state_ == RowState::Browsing) {
                if (TNFCurrencyEdit *first = amount(QStringLiteral("F6")))
                    first->setFocus();
            } else {
                cancelRow();
                focusRepFin();
            }
            return true;
        }
        if (key->key() == Qt::Key_F2 && watched == cbTipo_) {
            if (cbTipo_->view() && cbTipo_->view()->isVisible())
                cbTipo_->hidePopup();
            else
                cbTipo_->showPopup();
            return true;
        }
    }
    return AnnexForm::eventFilter(watched, event);
}

} // namespace tav
