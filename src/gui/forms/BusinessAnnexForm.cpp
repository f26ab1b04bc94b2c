#include "BusinessAnnexForm.h"
#include "app/NifWarning.h"

#include "DialogRunner.h"

#include "ScreenText.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "app/MessageService.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "households/CoverPage.h"
#include "maps/MapForms.h"
#include "store/DataModule.h"
#include "store/ActivityCodes.h"
#include "store/Table.h"
#include "text/Helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>
#include <memory>

namespace tav {

namespace {

constexpr int CodeRole = Qt::UserRole + 1;
constexpr int DescriptionRole = Qt::UserRole + 2;

class LeaveWatcher : public QObject {
public:
    LeaveWatcher(QWidget *field, std::function<void()> left) : QObject(field), field_(field), left_(std::move(left))
    {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A window that closes (or is freed) takes the focus from its field without the field being left.
        if (event->type() == QEvent::FocusOut && field_->isVisible()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                QPointer<QAbstractButton> end = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
                const bool pressingEnd = reason == Qt::MouseFocusReason && end && end->window() == field_->window()
                    && end->objectName() == QLatin1String("btnTerminar");
                left_();
                // A warning shown while the mouse pressed Terminar took the button's release; the check only
                // advises, so Terminar goes on once the warning is answered.
                if (pressingEnd && end && QApplication::mouseButtons() == Qt::NoButton)
                    QMetaObject::invokeMethod(end, [end] {
                        if (end && end->isVisible() && end->isEnabled())
                            end->click();
                    }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QWidget *field_;
    std::function<void()> left_;
};

// Whatever the list is ordered and searched by, choosing an entry puts its code into the field.
class CodeCompleter : public QCompleter {
public:
    using QCompleter::QCompleter;
    QString pathFromIndex(const QModelIndex &index) const override { return index.data(CodeRole).toString(); }
};

// The code list of a lookup field: the codes with their descriptions, in code or description order; Ctrl+F2
// switches the order, and what is typed then looks up that order's column; the drop-down (F4 or Alt+Down)
// shows the whole list, as wide as its entries (within the screen).
class CodeList : public QObject {
public:
    CodeList(QLineEdit *edit, const Table &table) : QObject(edit), edit_(edit)
    {
        model_ = new QStandardItemModel(this);
        for (const QVariantMap &row : table.rows()) {
            const QString code = row.value(QStringLiteral("Codigo")).toString();
            const QString description = row.value(QStringLiteral("Descricao")).toString();
            auto *item = new QStandardItem(code + QStringLiteral(" - ") + description);
            item->setData(code, CodeRole);
            item->setData(description, DescriptionRole);
            model_->appendRow(item);
        }
        completer_ = new CodeCompleter(model_, this);
        completer_->setCompletionRole(CodeRole);
        completer_->setCompletionMode(QCompleter::PopupCompletion);
        completer_->setCaseSensitivity(Qt::CaseInsensitive);
        completer_->setMaxVisibleItems(12);
        edit->setCompleter(completer_);
        int widest = 0;
        const QFontMetrics metrics(completer_->popup()->font());
        for (int r = 0; r < model_->rowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(model_->item(r)->text()));
        const int chrome = completer_->popup()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
        const int screen = edit->screen() ? edit->screen()->availableGeometry().width() - 20 : 780;
        completer_->popup()->setMinimumWidth(std::min(widest + chrome, screen));
        sortBy(CodeRole);
        edit->installEventFilter(this);
    }
    bool descriptionOrder() const { return role_ != CodeRole; }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::ControlModifier) {
            sortBy(descriptionOrder() ? CodeRole : DescriptionRole);
            return true;
        }
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            completer_->setCompletionPrefix(QString());
            completer_->complete();
            return true;
        }
        return false;
    }

private:
    void sortBy(int role)
    {
        role_ = role;
        model_->setSortRole(role);
        model_->sort(0);
        completer_->setCompletionRole(role);
        edit_->setProperty("descriptionOrder", descriptionOrder());
    }
    QLineEdit *edit_;
    QStandardItemModel *model_;
    QCompleter *completer_;
    int role_ = 0;
};

QWidget *MakeGeneralEditor(const GeneralInfoRow &row, QWidget *parent)
{
    switch (row.field.type) {
    case EntryType::Bool:
        return new QCheckBox(ScreenText(row.caption), parent);
    case EntryType::Float: {
        auto *spin = new QDoubleSpinBox(parent);
        spin->setRange(0, 100);
        spin->setDecimals(2);
        spin->setSuffix(QStringLiteral(" %"));
        return spin;
    }
    case EntryType::Date:
        return new TDateEdit(parent);
    case EntryType::Amount: {
        auto *edit = new TNFCurrencyEdit(parent);
        edit->setMinimumWidth(edit->wholeAmountWidth());
        return edit;
    }
    default: {
        auto *edit = new QLineEdit(parent);
        if (row.maxLength > 0) {
            edit->setMaxLength(row.maxLength);
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * std::min(row.maxLength, 40) + 16);
        }
        return edit;
    }
    }
}

} // namespace

void OnFieldLeft(QWidget *field, std::function<void()> left) { new LeaveWatcher(field, std::move(left)); }

void AttachCodeList(QLineEdit *edit, const Table &table) { new CodeList(edit, table); }

BusinessAnnexForm::BusinessAnnexForm(AnnexHost &host, BusinessAnnex annex, const QString &objectName, const QString &title, CodeTables codes)
    : AnnexForm(host, Kind::PerSubject), annex_(annex), codes_(codes)
{
    setObjectName(objectName);
    setWindowTitle(title);
    page_ = MakeEntryPage(this);
    general_ = new FieldBinder(this, host);

    auto *activities = new QHBoxLayout;
    for (int a = 1; a <= 2; ++a) {
        auto *b = new QPushButton(ActivityName(a), this);
        b->setObjectName(QStringLiteral("btnCatB%1").arg(a));
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, a] { chooseActivity(a); });
        activities->addWidget(b);
        activityButtons_[a - 1] = b;
    }
    page_.body->addLayout(activities);
    prompt_ = new QLabel(QStringLiteral("Pressione o botão correspondente à categoria de rendimentos que deseja preencher"), page_.page);
    prompt_->setObjectName(QStringLiteral("lblPressione"));
    prompt_->setAlignment(Qt::AlignCenter);
    prompt_->setWordWrap(true);
    page_.body->addWidget(prompt_);

    panel_ = new QGroupBox(QStringLiteral("Informações Gerais relativas a este Anexo"), page_.page);
    panel_->setObjectName(QStringLiteral("pnlInfoGerais"));
    grid_ = new QGridLayout(panel_);
    grid_->setVerticalSpacing(3);
    page_.body->addWidget(panel_);
    quadroButtons_ = new QWidget(page_.page);
    quadroButtons_->setObjectName(QStringLiteral("pnlQuadros"));
    auto *row = new QHBoxLayout(quadroButtons_);
    row->setContentsMargins(0, 0, 0, 0);
    page_.body->addWidget(quadroButtons_);
    page_.body->addStretch();

    AddFinishButton(this, page_);
}

void BusinessAnnexForm::buildPanel()
{
    // The panel's controls are made once, from the rows of the first activity; each activity binds them anew.
    const std::vector<GeneralInfoRow> rows = generalRows(BusinessSection(annex_, 1, subject()));
    int line = grid_->rowCount();
    for (const GeneralInfoRow &r : rows) {
        QWidget *editor = MakeGeneralEditor(r, panel_);
        editor->setObjectName(r.field.control);
        if (r.field.type == EntryType::Bool) {
            grid_->addWidget(editor, line++, 0, 1, 3);
            continue;
        }
        auto *label = new QLabel(ScreenText(r.caption).trimmed(), panel_);
        label->setObjectName(QStringLiteral("lbl") + r.field.control);
        label->setBuddy(editor);
        grid_->addWidget(label, line, 0);
        grid_->addWidget(editor, line++, 1, Qt::AlignLeft);
        if (!r.lookup.isEmpty())
            setUpLookup(static_cast<QLineEdit *>(editor), r.lookup == QLatin1String("CCIRS") ? codes_.incomeCodes : codes_.activityCodes);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (r.lookup == QLatin1String("CCAE")) {
            OnFieldLeft(edit, [this, edit] { checkActivityCode(edit); });
            if (QCompleter *list = edit->completer())
                connect(list, qOverload<const QString &>(&QCompleter::activated), this, [this, edit] { checkActivityCode(edit); });
        } else if (r.field.control == QLatin1String("NIPC") || r.field.control == QLatin1String("NFC_TOC")) {
            OnFieldLeft(edit, [edit] { CheckNif(edit->text().trimmed(), true); });
        }
    }
    grid_->setColumnStretch(2, 1);
    general_->setFields(GeneralFields(rows));
    general_->attach();
    // The form is as wide from the start as it will be once an activity shows the panel: choosing one grows it
    // downwards only, instead of re-centring it sideways.
    prompt_->setMinimumWidth(std::max(panel_->sizeHint().width(), quadroButtons_->sizeHint().width()));
    panel_->hide();
    quadroButtons_->hide();
    FitEntryPage(this, page_, host(), 0);
}

void BusinessAnnexForm::checkActivityCode(QLineEdit *edit)
{
    const QString code = edit->text().trimmed();
    if (code.isEmpty() || (codes_.activityCodes && CodeDescription(*codes_.activityCodes, code)))
        return;
    QApplication::beep();
    Tell(QStringLiteral("\rCódigo CAE possivelmente inválido."), MessageKind::Warning);
}

void BusinessAnnexForm::addMapButtons()
{
    int at = 0;
    for (const auto &[name, caption] : {std::pair{"btnMapaRA", "Mapa de Reintegrações e Amortizações"},
                                        std::pair{"btnMapaMV", "Mapa de Mais-valias e Menos-valias fiscais"}}) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        b->setEnabled(codes_.data != nullptr);
        page_.buttons->insertWidget(at++, b);
        const bool depreciation = at == 1;
        mapButtons_[at - 1] = b;
        connect(b, &QPushButton::clicked, this, [this, depreciation] { openMap(depreciation); });
    }
}

void BusinessAnnexForm::openMap(bool depreciation)
{
    refreshMapButtons(); // the pressed state shows the map's rows, not the click
    DataModule *data = codes_.data;
    if (!data)
        return;
    writeGeneral();
    MapContext context;
    context.map = depreciation ? data->depreciationMap() : data->capitalGainsMap();
    context.rates = &data->depreciationRates();
    context.data = data;
    context.document = &document();
    context.markModified = [this] { host().setModified(true); };
    if (!context.map || !context.map->isOpen())
        return;
    const bool organised = annex_ == BusinessAnnex::C;
    std::unique_ptr<MapListForm> list;
    if (depreciation)
        list = std::make_unique<TListaRAForm>(context, subject(), organised, this);
    else
        list = std::make_unique<TListaMVForm>(context, subject(), organised, this);
    RunDialog(*list);
    list.reset();
    refreshMapButtons();
}

void BusinessAnnexForm::refreshMapButtons()
{
    const bool organised = annex_ == BusinessAnnex::C;
    for (int i = 0; i < 2; ++i)
        if (mapButtons_[i])
            mapButtons_[i]->setChecked(codes_.data && MapHasRows(i == 0 ? codes_.data->depreciationMap() : codes_.data->capitalGainsMap(),
                                                                 organised, subject()));
}

void BusinessAnnexForm::setUpLookup(QLineEdit *edit, const Table *table)
{
    if (table && table->isOpen())
        new CodeList(edit, *table);
}

void BusinessAnnexForm::addQuadroButton(int number, const QString &caption, const QString &flagKey, std::function<AnnexForm *()> open)
{
    auto *b = new QPushButton(ScreenText(caption), quadroButtons_);
    b->setObjectName(QStringLiteral("btnSubMenu%1").arg(number));
    b->setCheckable(true);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); // the row's buttons share one height
    quadroButtons_->layout()->addWidget(b);
    addPageButton(b, [this] { return section(); }, flagKey, std::move(open));
}

bool BusinessAnnexForm::mayOpenPage()
{
    // A page belongs to an activity; the general information is written before it opens.
    if (activity_ == 0)
        return false;
    writeDocument();
    return true;
}

void BusinessAnnexForm::pageClosed(AnnexForm *page, bool holdsData)
{
    refreshButtons();
    AnnexForm::pageClosed(page, holdsData);
}

AnnexForm *BusinessAnnexForm::openQuadroPage(const QString &objectName, const QString &title, std::vector<Quadro> quadros,
                                             const QString &flagKey)
{
    return OpenEntryPage(objectName, [&] { return new BusinessQuadroPage(host(), this, objectName, title, std::move(quadros), flagKey); });
}

QPushButton *BusinessAnnexForm::activityButton(int activity) const { return activity == 1 || activity == 2 ? activityButtons_[activity - 1] : nullptr; }

QPushButton *BusinessAnnexForm::pageButton(int number) const
{
    return findChild<QPushButton *>(QStringLiteral("btnSubMenu%1").arg(number));
}

QString BusinessAnnexForm::footText() const { return FootSubjectText(subject()) + QStringLiteral("  -  ") + ActivityName(activity_); }

void BusinessAnnexForm::refreshButtons()
{
    refreshMapButtons();
    for (int a = 1; a <= 2; ++a)
        activityButtons_[a - 1]->setChecked(a == activity_);
    refreshPageButtons();
}

void BusinessAnnexForm::chooseActivity(int activity)
{
    if (activity_ != 0)
        writeDocument();
    if (activity != activity_) {
        activity_ = activity;
        general_->setFields(GeneralFields(generalRows(section())));
        general_->setFlags({generalFlag(section())});
        loadGeneral();
    }
    prompt_->hide();
    panel_->show();
    quadroButtons_->show();
    refreshButtons();
    FitEntryPage(this, page_, host(), 0);
}

void BusinessAnnexForm::loadGeneral()
{
    // Loading leaves the household's modified mark as it was.
    const bool wasModified = host().modified();
    general_->load();
    generalLoaded();
    host().setModified(wasModified);
}

void BusinessAnnexForm::writeGeneral()
{
    if (activity_ == 0 || !general_->loaded())
        return;
    general_->commitField(focusWidget());
    general_->write();
    general_->writeFlags();
    generalWritten();
}

void BusinessAnnexForm::afterLoad() { refreshButtons(); }

void BusinessAnnexForm::afterWrite() { writeGeneral(); }

bool BusinessAnnexForm::writeDataFlags()
{
    if (activity_ == 0)
        return false;
    return general_->writeFlags();
}

// ---- quadro pages ----

namespace {
constexpr int HiddenMenuDrop = 20;
} // namespace

BusinessQuadroPage::BusinessQuadroPage(AnnexHost &host, BusinessAnnexForm *menu, const QString &objectName, const QString &title,
                                       std::vector<Quadro> quadros, const QString &flagKey)
    : QuadroPage(host, MenuPageDefinition(objectName, title, std::move(quadros), menu->section(), flagKey), menu),
      section_(menu->section())
{
    auto *foot = new QLabel(menu->footText(), this);
    foot->setObjectName(QStringLiteral("lblSujeito"));
    QFont bold = foot->font();
    bold.setBold(true);
    foot->setFont(bold);
    page().buttons->insertWidget(0, foot);
    page().buttons->insertSpacing(1, 24); // the text never touches the buttons
}

void BusinessQuadroPage::beforeLoad()
{
    // A page that hides its menu form sits a little lower: it is fitted into what remains below.
    FitEntryPage(this, page(), host(), HiddenMenuDrop);
}

QWidget *BusinessQuadroPage::field(const QString &control) const { return findChild<QWidget *>(control); }

void BusinessQuadroPage::madeiraOnly(const QString &control)
{
    if (document().readInteger(section::Household, QStringLiteral("DomFiscal"), 0) == 2)
        return;
    if (auto *edit = qobject_cast<TNFCurrencyEdit *>(field(control))) {
        edit->setValue(0);
        FieldBinder::disableControl(edit, EntryType::Amount);
    }
}

void BusinessQuadroPage::checkNifOnLeave(const QString &control)
{
    auto *edit = qobject_cast<QLineEdit *>(field(control));
    OnFieldLeft(edit, [edit] { CheckNif(edit->text().trimmed(), true); });
}

} // namespace tav
