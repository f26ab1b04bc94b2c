#include "MapForms.h"

#include "DialogRunner.h"
#include "PreviewPlacement.h"
#include "ScreenFit.h"
#include "annex/CurrencyEdit.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "document/IniFile.h"
#include "forms/BusinessAnnexForm.h"
#include "households/CoverPage.h"
#include "lists/ListEditor.h"
#include "maps/MapRules.h"
#include "store/DepreciationRates.h"
#include "report/MapReport.h"
#include "report/ReportRenderer.h"
#include "results/ResultsWindow.h"
#include "store/DataModule.h"
#include "store/TableListModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace tav {

namespace {

QString u(const char *text) { return QString::fromUtf8(text); }

// Enter on a check box moves to the next field.
class EnterMovesOn : public QObject {
public:
    explicit EnterMovesOn(QWidget *w) : QObject(w) { w->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QWidget *>(watched)->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }
};

// Shows the field's hint in the panel while the field has the focus.
class HintOnFocus : public QObject {
public:
    HintOnFocus(QWidget *w, QLabel *panel, QString hint) : QObject(w), panel_(panel), hint_(std::move(hint)) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            panel_->setText(hint_);
            panel_->setVisible(!hint_.isEmpty());
        }
        return false;
    }

private:
    QLabel *panel_;
    QString hint_;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Entry forms

MapEntryForm::MapEntryForm(const MapDef &def, const MapContext &context, std::vector<Field> fields, const QVariantMap &row, bool inserting,
                           QWidget *parent)
    : QDialog(parent), context_(context), fields_(std::move(fields)), row_(row), original_(row), inserting_(inserting)
{
    setWindowTitle(inserting ? def.insertCaption : def.editCaption);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setVerticalSpacing(3);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("pnlHint"));
    hint_->setWordWrap(true);
    hint_->setFrameShape(QFrame::Panel);
    hint_->setFrameShadow(QFrame::Sunken);
    hint_->hide();
    for (const Field &f : fields_) {
        QWidget *w = nullptr;
        switch (f.input) {
        case Input::Code: {
            auto *e = new QLineEdit(this);
            e->setMaxLength(4);
            e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
            if (context_.rates && context_.rates->isOpen())
                AttachCodeList(e, *context_.rates);
            w = e;
            break;
        }
        case Input::Text: {
            auto *e = new QLineEdit(this);
            e->setMaxLength(30);
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22);
            w = e;
            break;
        }
        case Input::Integer: {
            auto *s = new QSpinBox(this);
            s->setRange(f.low, f.high);
            w = s;
            break;
        }
        case Input::Amount: {
            auto *c = new TNFCurrencyEdit(this);
            c->setMinimumWidth(c->wholeAmountWidth());
            w = c;
            break;
        }
        case Input::Percent:
        case Input::Coefficient: {
            auto *s = new QDoubleSpinBox(this);
            s->setDecimals(f.input == Input::Percent ? 2 : 4);
            s->setRange(0, f.input == Input::Percent ? 100 : 99999);
            if (f.input == Input::Percent)
                s->setSuffix(QStringLiteral("%"));
            w = s;
            break;
        }
        case Input::Check: {
            auto *c = new QCheckBox(f.caption, this);
            new EnterMovesOn(c);
            w = c;
            break;
        }
        }
        w->setObjectName(QStringLiteral("ed") + f.field);
        editors_[f.field] = w;
        new HintOnFocus(w, hint_, f.hint);
        const QString name = f.field;
        OnFieldLeft(w, [this, name] { leaveField(name); });
        if (f.input == Input::Check)
            form->addRow(QString(), w);
        else
            form->addRow(f.caption + QStringLiteral(" :"), w);
    }
    layout->addLayout(form);
    layout->addWidget(hint_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_ = new QPushButton(QStringLiteral("Guardar"), this);
    save_->setObjectName(QStringLiteral("btnGuardar"));
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton *b : {save_, cancel})
        b->setAutoDefault(false);
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, [this] {
        // The field being typed in counts as left.
        for (const auto &[field, w] : editors_)
            if (w->hasFocus())
                leaveField(field);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showRow();
}

QWidget *MapEntryForm::editor(const QString &field) const
{
    const auto it = editors_.find(field);
    return it == editors_.end() ? nullptr : it->second;
}

void MapEntryForm::readField(const QString &field)
{
    QWidget *w = editor(field);
    // A currency edit is a line edit too: it is asked first, for its amount.
    if (auto *c = qobject_cast<TNFCurrencyEdit *>(w))
        row_.insert(field, c->value());
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        row_.insert(field, e->text().trimmed());
    else if (auto *s = qobject_cast<QSpinBox *>(w))
        row_.insert(field, s->value());
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        // A stored value with more decimals than shown stays as it is unless another was typed.
        if (d->textFromValue(row_.value(field).toDouble()) != d->cleanText())
            row_.insert(field, d->value());
    } else if (auto *b = qobject_cast<QCheckBox *>(w))
        row_.insert(field, b->isChecked());
}

void MapEntryForm::showRow()
{
    for (const auto &[field, w] : editors_) {
        const QVariant v = row_.value(field);
        if (auto *c = qobject_cast<TNFCurrencyEdit *>(w))
            c->setValue(v.toDouble());
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(v.toString());
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(v.toInt());
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            d->setValue(v.toDouble());
        else if (auto *b = qobject_cast<QCheckBox *>(w))
            b->setChecked(v.toBool());
    }
}

void MapEntryForm::leaveField(const QString &field)
{
    readField(field);
    fieldLeft(field);
    showRow();
}

std::optional<std::pair<QString, double>> MapEntryForm::newCode() const
{
    const QString code = row_.value(QStringLiteral("Codigo")).toString();
    if (code == original_.value(QStringLiteral("Codigo")).toString() || !context_.rates)
        return std::nullopt;
    const auto rate = LookUpDepreciationRate(*context_.rates, code);
    if (!rate)
        return std::nullopt;
    return std::make_pair(rate->description, rate->rate);
}

TMapaRAForm::TMapaRAForm(const MapContext &context, const QVariantMap &row, bool inserting, QWidget *parent)
    : MapEntryForm(DepreciationMapDef(), context,
                   {{"Codigo", u("Código de acordo com as tabelas"), Input::Code},
                    {"Descricao", u("Descrição do activo imobilizado"), Input::Text},
                    {"AnoAq", u("Ano de Aquisição"), Input::Integer, 1901, 2001},
                    {"MesUt", u("Mês de início de utilização"), Input::Integer, 0, 12,
                     u("Só deve ser preenchido quando for adoptado o regime de reintegrações e amortizações por duodécimos")},
                    {"AnoUt", u("Ano de início de utilização"), Input::Integer, 1901, 2001},
                    {"ValAq", u("Valor de aquisição"), Input::Amount, 0, 0,
                     u("Os valores das grandes reparações e beneficiações não devem ser englobados no valor de aquisição, tendo que figurar na "
                       "linha seguinte à dos bens a que reportam.")},
                    {"UtEsp", u("Anos de utilidade esperada"), Input::Integer, 0, 99,
                     u("Só deve ser preenchido para imobilizado adquirido em estado de uso e para as grandes reparações e beneficiações")},
                    {"RAAnt", u("Reintegrações de exercícios anteriores"), Input::Amount},
                    {"TxRAEx", u("Taxa do exercício"), Input::Percent},
                    {"ValoresEx", u("Valor do exercício"), Input::Amount},
                    {"Acumulado", u("Reintegrações acumuladas"), Input::Amount},
                    {"TxPerdAcu", u("Taxas perdidas acumuladas"), Input::Percent},
                    {"AnoMVNT", u("Ano das Mais-Valias não tributadas"), Input::Integer, 0, 2001},
                    {"ValorMVNT", u("Montante das Mais-Valias não tributadas"), Input::Amount},
                    {"RANaoActs", u("Reintegrações e amortizações não aceites"), Input::Amount},
                    {"Usado", u("Bem adquirido em estado de uso"), Input::Check}},
                   row, inserting, parent)
{
    setObjectName(QStringLiteral("TMapaRAForm"));
}

void TMapaRAForm::fieldLeft(const QString &field)
{
    QVariantMap &row = values();
    if (field == QLatin1String("Codigo")) {
        if (const auto found = newCode()) {
            row.insert(QStringLiteral("Descricao"), found->first);
            row.insert(QStringLiteral("TxRAEx"), found->second);
            RunDepreciationChain(row, DepreciationStep::YearAmount);
        }
    } else if (field == QLatin1String("AnoAq")) {
        if (inserting())
            row.insert(QStringLiteral("AnoUt"), row.value(QStringLiteral("AnoAq")));
    } else if (field == QLatin1String("ValAq") || field == QLatin1String("TxRAEx")) {
        RunDepreciationChain(row, DepreciationStep::YearAmount);
    } else if (field == QLatin1String("ValoresEx")) {
        RunDepreciationChain(row, DepreciationStep::Accumulated);
    } else if (field == QLatin1String("ValorMVNT")) {
        RunDepreciationChain(row, DepreciationStep::NotAccepted);
    } else if (field == QLatin1String("RAAnt")) {
        RunDepreciationChain(row, DepreciationStep::YearAmount);
        if (EarlierDepreciationTooHigh(row))
            ShowMessage(MessageKind::Warning, EarlierDepreciationWarning(), int(MessageButton::Ok));
    }
}

TMapaMVForm::TMapaMVForm(const MapContext &context, const QVariantMap &row, bool inserting, QWidget *parent)
    : MapEntryForm(CapitalGainsMapDef(), context,
                   {{"Codigo", u("Código de acordo com as tabelas"), Input::Code},
                    {"Descricao", u("Descrição dos elementos do activo imobilizado"), Input::Text},
                    {"ValorRe", u("Valor de Realização"), Input::Amount},
                    {"AnoAq", u("Ano de Aquisição"), Input::Integer, 1901, 2001},
                    {"ValorAq", u("Valor de Aquisição"), Input::Amount},
                    {"ValAqReav", u("Valor de Aquisição reavaliado"), Input::Amount},
                    {"RAPratic", u("Reintegrações e amortizações praticadas"), Input::Amount},
                    {"ValorMVCnt", u("Mais ou menos-valia contabilística"), Input::Amount},
                    {"MVNaoTrib", u("Mais-Valias não tributadas"), Input::Amount},
                    {"RAFiscais", u("Reintegrações e amortizações para efeitos fiscais"), Input::Amount},
                    {"CoefDesv", u("Coef. desvalorização da moeda"), Input::Coefficient},
                    {"ValLiqActu", u("Valor líquido actualizado"), Input::Amount},
                    {"ValorMVFisc", u("Mais ou menos-valia fiscal"), Input::Amount}},
                   row, inserting, parent)
{
    setObjectName(QStringLiteral("TMapaMVForm"));
}

void TMapaMVForm::fieldLeft(const QString &field)
{
    QVariantMap &row = values();
    if (field == QLatin1String("Codigo")) {
        if (const auto found = newCode())
            row.insert(QStringLiteral("Descricao"), found->first);
    } else if (field == QLatin1String("AnoAq")) {
        if (!inserting())
            return;
        if (context().data && context().document) {
            const int year = DeclarationYear(*context().document).toInt();
            if (const auto c = context().data->coefficient(year, row.value(QStringLiteral("AnoAq")).toInt()))
                row.insert(QStringLiteral("CoefDesv"), *c);
        }
        RunCapitalGainChain(row, CapitalGainStep::UpdatedValue);
    } else if (field == QLatin1String("ValorRe") || field == QLatin1String("ValorAq") || field == QLatin1String("ValAqReav")
               || field == QLatin1String("RAPratic")) {
        row.insert(QStringLiteral("RAFiscais"), row.value(QStringLiteral("RAPratic")));
        RunCapitalGainChain(row, CapitalGainStep::AccountingGain);
    } else if (field == QLatin1String("MVNaoTrib") || field == QLatin1String("CoefDesv") || field == QLatin1String("RAFiscais")) {
        RunCapitalGainChain(row, CapitalGainStep::UpdatedValue);
    } else if (field == QLatin1String("ValLiqActu")) {
        RunCapitalGainChain(row, CapitalGainStep::FiscalGain);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Print options

MapPrintDialog::MapPrintDialog(const MapDef &def, QWidget *parent) : QDialog(parent), def_(def)
{
    setObjectName(QStringLiteral("MapPrintDialog"));
    setWindowTitle(def.printCaption);
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral(" Opções de impressão "), this);
    auto *inner = new QVBoxLayout(frame);
    rules_ = new QCheckBox(QStringLiteral(" Imprimir linhas horizontais"), frame);
    rules_->setObjectName(QStringLiteral("chkLinhas"));
    inner->addWidget(rules_);
    auto *marginRow = new QHBoxLayout;
    marginRow->addWidget(new QLabel(QStringLiteral("Margem esquerda :"), frame));
    margin_ = new QDoubleSpinBox(frame);
    margin_->setObjectName(QStringLiteral("edMargem"));
    margin_->setDecimals(1);
    margin_->setRange(0, 99.9);
    margin_->setValue(MapMarginFromSetting(Settings::instance().readUser(def.marginSetting)));
    marginRow->addWidget(margin_);
    marginRow->addWidget(new QLabel(QStringLiteral("mm"), frame));
    marginRow->addStretch(1);
    inner->addLayout(marginRow);
    layout->addWidget(frame);
    OnFieldLeft(margin_, [this] { storeMargin(); });
    auto *buttons = new QHBoxLayout;
    auto *preview = new QPushButton(QStringLiteral("&Ver Antes"), this);
    preview->setObjectName(QStringLiteral("btnVerAntes"));
    auto *print = new QPushButton(QStringLiteral("&Imprimir"), this);
    print->setObjectName(QStringLiteral("btnImprimir"));
    buttons->addStretch(1);
    buttons->addWidget(preview);
    buttons->addWidget(print);
    layout->addLayout(buttons);
    connect(preview, &QPushButton::clicked, this, [this] {
        storeMargin();
        done(Preview);
    });
    connect(print, &QPushButton::clicked, this, [this] {
        storeMargin();
        done(Print);
    });
}

bool MapPrintDialog::rules() const { return rules_->isChecked(); }
double MapPrintDialog::leftMargin() const { return margin_->value(); }

void MapPrintDialog::storeMargin() { Settings::instance().writeUser(def_.marginSetting, QString::number(margin_->value(), 'f', 1)); }

// ---------------------------------------------------------------------------------------------------------
// Lists

MapListForm::MapListForm(const MapDef &def, const MapContext &context, QChar subject, bool organised, QWidget *parent)
    : QDialog(parent), def_(def), context_(context), subject_(subject), organised_(organised)
{
    setWindowTitle(def.listCaption);
    auto *layout = new QVBoxLayout(this);

    auto *typeBox = new QGroupBox(def.typeCaption, this);
    auto *typeRow = new QHBoxLayout(typeBox);
    types_ = new QButtonGroup(this);
    for (const MapType &t : def.types) {
        auto *rb = new QRadioButton(t.name, typeBox);
        rb->setObjectName(QStringLiteral("rbTipo") + t.code);
        rb->setProperty("code", t.code);
        types_->addButton(rb);
        typeRow->addWidget(rb);
    }
    typeRow->addStretch(1);
    layout->addWidget(typeBox);

    std::vector<ListColumn> columns;
    int column = 0, hintLeftFrom = -1;
    for (const MapColumn &c : def.columns) {
        if (c.title.isEmpty())
            continue;
        const MapFormat format = c.format;
        const bool figure = format != MapFormat::Text;
        ListColumn shown;
        shown.field = c.field;
        shown.title = c.title;
        shown.hint = c.hint;
        shown.text = [format](const QVariant &v) { return MapDisplayText(format, v); };
        if (figure)
            shown.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns.push_back(shown);
        if (++column == 9)
            hintLeftFrom = 8;
    }
    model_ = new TableListModel(context.map, columns, this);
    model_->setOrderIndex(QStringLiteral("porSujeito+Tipo"));
    if (def.kind == MapKind::Depreciation)
        model_->setRowRole(Qt::BackgroundRole, [](const QVariantMap &row) {
            return row.value(QStringLiteral("Usado")).toBool() ? QVariant(QColor(QRgb(UsedAssetColour))) : QVariant();
        });
    editor_ = new ListEditor(model_, this);
    if (hintLeftFrom >= 0)
        editor_->setHintLeftFrom(hintLeftFrom);
    for (const MapFooter &f : def.footers) {
        const QString field = f.field;
        editor_->addFooter(f.label, [this, field] { return MapFooterText(def_, model_->sum(field)); });
    }
    editor_->setNote(def.note);
    editor_->editRow = [this](int row) { return edit(row); };
    editor_->changed = [this] {
        if (context_.markModified)
            context_.markModified();
    };
    auto *print = new QPushButton(QStringLiteral("&Impressão"), editor_);
    print->setObjectName(QStringLiteral("btnImpressao"));
    auto *finish = new QPushButton(QStringLiteral("&Terminar"), editor_);
    finish->setObjectName(QStringLiteral("btnTerminar"));
    for (QPushButton *b : {print, finish}) {
        b->setAutoDefault(false);
        editor_->buttonRow()->addWidget(b);
    }
    connect(print, &QPushButton::clicked, this, &MapListForm::print);
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(editor_, 1);
    connect(types_, &QButtonGroup::buttonClicked, this, [this] { restrict(); });
    // The first type when none is chosen.
    types_->buttons().first()->setChecked(true);
    restrict();
    editor_->grid()->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ResizeWithinScreen(this, QSize(1000, 440));
}

QString MapListForm::type() const
{
    QAbstractButton *b = types_->checkedButton();
    return b ? b->property("code").toString() : QString();
}

void MapListForm::chooseType(const QString &code)
{
    for (QAbstractButton *b : types_->buttons())
        if (b->property("code").toString() == code)
            b->setChecked(true);
    restrict();
}

void MapListForm::restrict()
{
    model_->setRestriction({{QStringLiteral("Organizada"), organised_ ? QStringLiteral("S") : QStringLiteral("N")},
                            {QStringLiteral("Sujeito"), QString(subject_)},
                            {QStringLiteral("Tipo"), type()}});
    editor_->setCurrentRow(0);
}

int MapListForm::edit(int row)
{
    const bool inserting = row < 0;
    const QVariantMap values = inserting ? NewMapRow(def_.kind, subject_, organised_, type()) : model_->rowValues(row);
    std::unique_ptr<MapEntryForm> form(makeEntry(values, inserting));
    const int result = RunDialog(*form);
    if (result != QDialog::Accepted)
        return -1;
    try {
        return model_->post(form->row(), inserting ? 0 : model_->rowId(row));
    } catch (const EngineError &e) {
        Tell(e.message(), MessageKind::Error);
        return -1;
    }
}

void MapListForm::print()
{
    if (model_->size() == 0) {
        ShowMessage(MessageKind::Warning, QStringLiteral("\rNão há dados para imprimir."), int(MessageButton::Cancel));
        return;
    }
    MapPrintDialog options(def_, this);
    const int choice = RunDialog(options);
    if (choice != MapPrintDialog::Preview && choice != MapPrintDialog::Print)
        return;
    MapReportInput in;
    in.kind = def_.kind;
    in.type = type();
    for (int i = 0; i < model_->size(); ++i)
        in.rows.push_back(model_->rowValues(i));
    if (context_.document) {
        in.name = MapSubjectName(*context_.document, subject_);
        in.nif = MapSubjectNif(*context_.document, subject_);
        in.year = DeclarationYear(*context_.document).toInt();
    }
    in.rules = options.rules();
    in.leftMargin = options.leftMargin();
    ShowOrPrintReport(this, BuildMapReport(in), choice == MapPrintDialog::Preview, def_.previewCaption);
}

TListaRAForm::TListaRAForm(const MapContext &context, QChar subject, bool organised, QWidget *parent)
    : MapListForm(DepreciationMapDef(), context, subject, organised, parent)
{
    setObjectName(QStringLiteral("TListaRAForm"));
}

MapEntryForm *TListaRAForm::makeEntry(const QVariantMap &row, bool inserting) { return new TMapaRAForm(context(), row, inserting, this); }

TListaMVForm::TListaMVForm(const MapContext &context, QChar subject, bool organised, QWidget *parent)
    : MapListForm(CapitalGainsMapDef(), context, subject, organised, parent)
{
    setObjectName(QStringLiteral("TListaMVForm"));
}

MapEntryForm *TListaMVForm::makeEntry(const QVariantMap &row, bool inserting) { return new TMapaMVForm(context(), row, inserting, this); }

} // namespace tav
