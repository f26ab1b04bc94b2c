#include "FieldBinder.h"

#include "AnnexHost.h"
#include "CurrencyEdit.h"
#include "DateEdit.h"
#include "document/IniFile.h"
#include "text/Helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QFocusEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace tav {

QColor FocusColour() { return QColor(0x00, 0xFF, 0xFF); }
QColor FieldColour() { return QColor(Qt::white); }

namespace {

QList<QRadioButton *> RadioItems(QWidget *container)
{
    return container->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly).isEmpty()
        ? container->findChildren<QRadioButton *>()
        : container->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
}

bool IsRadioContainer(QWidget *w)
{
    return !qobject_cast<QRadioButton *>(w) && !qobject_cast<QCheckBox *>(w) && !RadioItems(w).isEmpty();
}

// Edit-like fields take the colour as their base; check boxes and radio buttons show the focus colour behind
// them and otherwise keep the form's own background.
void SetBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || IsRadioContainer(w)) {
        const bool focus = colour == FocusColour();
        w->setAutoFillBackground(focus);
        // Left: the form's own background again, which the style also draws the box's border with.
        const QWidget *parent = w->parentWidget();
        p.setColor(QPalette::Window, focus ? colour : parent ? parent->palette().color(QPalette::Window) : QPalette().color(QPalette::Window));
    } else {
        p.setColor(QPalette::Base, colour);
        // A drop-down list without an edit is drawn as a button.
        if (qobject_cast<QComboBox *>(w) && !static_cast<QComboBox *>(w)->isEditable())
            p.setColor(QPalette::Button, colour == FocusColour() ? colour : QPalette().color(QPalette::Button));
    }
    w->setPalette(p);
}

} // namespace

FieldBinder::FieldBinder(QWidget *form, AnnexHost &host) : QObject(form), form_(form), host_(host) {}

IniFile &FieldBinder::doc() const { return host_.document(); }

void FieldBinder::setFields(std::vector<FieldSpec> fields)
{
    fields_ = std::move(fields);
    indexFields();
}

void FieldBinder::addFields(const std::vector<FieldSpec> &fields)
{
    fields_.insert(fields_.end(), fields.begin(), fields.end());
    indexFields();
}

void FieldBinder::indexFields()
{
    fieldByName_.clear();
    for (int i = 0; i < int(fields_.size()); ++i)
        fieldByName_.insert(fields_[i].control, i);
}
void FieldBinder::setSums(std::vector<SumSpec> sums) { sums_ = std::move(sums); }
void FieldBinder::setFlags(std::vector<FlagSpec> flags) { flags_ = std::move(flags); }
void FieldBinder::addDerived(const std::vector<DerivedField> &derived) { derived_.insert(derived_.end(), derived.begin(), derived.end()); }

void FieldBinder::addQuadro(const QuadroBinding &binding)
{
    addFields(binding.fields);
    sums_.insert(sums_.end(), binding.sums.begin(), binding.sums.end());
    addDerived(binding.derived);
}

const FieldSpec *FieldBinder::fieldNamed(const QString &control) const
{
    const auto it = fieldByName_.constFind(control);
    return it == fieldByName_.constEnd() ? nullptr : &fields_[*it];
}

QWidget *FieldBinder::control(const QString &name) const
{
    const auto it = controls_.find(name);
    if (it != controls_.end() && *it)
        return *it;
    return form_->findChild<QWidget *>(name);
}

void FieldBinder::attach()
{
    if (attached_)
        return;
    attached_ = true;
    for (int i = 0; i < int(fields_.size()); ++i) {
        const FieldSpec &f = fields_[i];
        QWidget *w = form_->findChild<QWidget *>(f.control);
        if (!w)
            throw std::logic_error("entry form has no control " + f.control.toStdString());
        controls_.insert(f.control, w);
        fieldIndex_.insert(w, i);
        connectChange(w, f.control);
        // A box its form shows read-only (a derived box, one written by another page) looks like a control sum.
        auto *amount = qobject_cast<TNFCurrencyEdit *>(w);
        if (amount && amount->isReadOnly() && amount->focusPolicy() == Qt::NoFocus) {
            SetBackground(w, w->palette().color(QPalette::Button));
            continue;
        }
        decorate(w);
        if (IsRadioContainer(w)) {
            for (QRadioButton *item : RadioItems(w))
                decorate(item);
        }
    }
    for (const SumSpec &s : sums_) {
        auto *w = form_->findChild<TNFCurrencyEdit *>(s.control);
        if (!w)
            throw std::logic_error("entry form has no control sum " + s.control.toStdString());
        controls_.insert(s.control, w);
        w->setReadOnly(true);
        w->setFocusPolicy(Qt::NoFocus);
        w->setCanChangeMoeda(false);
        SetBackground(w, w->palette().color(QPalette::Button));
    }
}

void FieldBinder::decorate(QWidget *w)
{
    if (!w)
        return;
    DecorateField(w);
    w->installEventFilter(this);
}

void FieldBinder::connectChange(QWidget *w, const QString &name)
{
    auto changed = [this, name] { onChanged(name); };
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        // A list that takes typing changes with every key, not only with the item chosen.
        if (cb->isEditable())
            connect(cb, &QComboBox::currentTextChanged, this, changed);
        else
            connect(cb, &QComboBox::currentIndexChanged, this, changed);
    } else if (IsRadioContainer(w)) {
        for (QRadioButton *item : RadioItems(w)) {
            connect(item, &QRadioButton::toggled, this, [this, name](bool on) {
                if (on)
                    onChanged(name);
            });
        }
    } else {
        const QMetaProperty user = w->metaObject()->userProperty();
        if (user.hasNotifySignal())
            connect(w, user.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("controlChanged()")));
    }
}

void FieldBinder::controlChanged()
{
    if (const FieldSpec *f = fieldOf(sender()))
        onChanged(f->control);
}

void FieldBinder::onChanged(const QString &name)
{
    if (!loaded_ || deriving_)
        return;
    if (marksModified_)
        host_.setModified(true);
    recomputeDerived();
    emit fieldChanged(name);
}

bool FieldBinder::recomputeDerived()
{
    if (derived_.empty())
        return false;
    bool changed = false;
    bool sumsAffected = false;
    deriving_ = true;
    ComputeDerived(
        derived_, [this](const QString &control) { return value(control).toDouble(); },
        [&](const QString &control, double v) {
            if (value(control).toDouble() == v)
                return;
            changed = true;
            setValue(control, v);
            const FieldSpec *f = fieldNamed(control);
            sumsAffected = sumsAffected || (f && f->sumGroup != 0);
        });
    deriving_ = false;
    if (sumsAffected)
        recomputeSums();
    return changed;
}

// Combo boxes and groups of radio buttons hold a choice by position; every other editor is read and written
// through its user property (the currency edit's amount, the date field's date, a text, a check, a number).
QVariant FieldBinder::readControl(QWidget *w, EntryType type) const
{
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        if (type == EntryType::ChoiceText && cb->isEditable())
            return cb->currentText().trimmed();
        if (type == EntryType::ChoiceText)
            return cb->currentIndex() >= 0 ? cb->currentText() : QString();
        return cb->currentIndex();
    }
    if (IsRadioContainer(w)) {
        const QList<QRadioButton *> items = RadioItems(w);
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->isChecked())
                return i;
        }
        return -1;
    }
    const QMetaProperty user = w->metaObject()->userProperty();
    if (!user.isValid())
        return QVariant();
    const QVariant shown = user.read(w);
    switch (type) {
    case EntryType::Date: {
        const QDate date = shown.toDate();
        return date.isValid() ? DateToDayCount(date) : 0.0;
    }
    case EntryType::Amount:
    case EntryType::Float:
        if (shown.typeId() == QMetaType::QString) {
            double v = 0;
            return ParseFloat(shown.toString(), &v) ? v : 0.0;
        }
        return shown.toDouble();
    default:
        return shown;
    }
}

void FieldBinder::writeControl(QWidget *w, EntryType type, const QVariant &value)
{
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        cb->setCurrentIndex(type == EntryType::ChoiceText ? (value.toString().isEmpty() ? -1 : cb->findText(value.toString()))
                                                          : value.toInt());
        // A list that takes typing shows a text that is none of its items as typed.
        if (type == EntryType::ChoiceText && cb->isEditable() && cb->currentIndex() < 0)
            cb->setEditText(value.toString());
        return;
    }
    if (IsRadioContainer(w)) {
        const QList<QRadioButton *> items = RadioItems(w);
        const int index = value.toInt();
        for (int i = 0; i < items.size(); ++i) {
            // An exclusive group refuses to uncheck its checked button directly.
            const bool exclusive = items[i]->autoExclusive();
            items[i]->setAutoExclusive(false);
            items[i]->setChecked(i == index);
            items[i]->setAutoExclusive(exclusive);
        }
        return;
    }
    const QMetaProperty user = w->metaObject()->userProperty();
    if (!user.isValid())
        return;
    QVariant shown = value;
    if (type == EntryType::Date)
        shown = value.toDouble() == 0 ? QDate() : DayCountToDate(value.toDouble());
    else if (type == EntryType::Float && user.metaType().id() == QMetaType::QString)
        shown = FormatFloat(value.toDouble());
    user.write(w, shown);
}

QVariant FieldBinder::value(const QString &name) const
{
    QWidget *w = control(name);
    if (!w)
        return QVariant();
    const FieldSpec *f = fieldNamed(name);
    return readControl(w, f ? f->type : EntryType::Amount);
}

void FieldBinder::setValue(const QString &name, const QVariant &value)
{
    QWidget *w = control(name);
    if (!w)
        return;
    const FieldSpec *f = fieldNamed(name);
    writeControl(w, f ? f->type : EntryType::Amount, value);
}

double FieldBinder::sum(int group) const
{
    for (const SumSpec &s : sums_) {
        if (s.group == group)
            return value(s.control).toDouble();
    }
    return 0;
}

void FieldBinder::disableControl(QWidget *w, EntryType type)
{
    if (auto *c = qobject_cast<TNFCurrencyEdit *>(w)) {
        c->setValue(0);
        c->setReadOnly(true);
    } else if (auto *date = qobject_cast<TDateEdit *>(w)) {
        date->setDate(QDate());
        date->setReadOnly(true);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->clear();
        e->setReadOnly(true);
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        t->clear();
        t->setReadOnly(true);
    } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
        if (auto *sb = qobject_cast<QSpinBox *>(w))
            sb->setValue(sb->minimum() > 0 ? sb->minimum() : 0);
        if (auto *db = qobject_cast<QDoubleSpinBox *>(w))
            db->setValue(db->minimum() > 0 ? db->minimum() : 0);
        s->setReadOnly(true);
    } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
        b->setChecked(false);
    }
    Q_UNUSED(type);
    w->setEnabled(false);
    w->setFocusPolicy(Qt::NoFocus);
    SetBackground(w, w->palette().color(QPalette::Button));
}

void FieldBinder::disableSubject(QChar subject)
{
    for (const FieldSpec &f : fields_) {
        if (f.subject == subject) {
            if (QWidget *w = control(f.control)) {
                if (!qobject_cast<TNFCurrencyEdit *>(w) && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QCheckBox *>(w)
                    && !qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QPlainTextEdit *>(w))
                    writeControl(w, f.type, EmptyValue(f.type));
                disableControl(w, f.type);
            }
        }
    }
}

bool FieldBinder::usesSubjectColumns() const
{
    if (subjectColumns_ >= 0)
        return subjectColumns_ == 1;
    for (const FieldSpec &f : fields_) {
        if (!f.subject.isNull())
            return true;
    }
    return false;
}

bool FieldBinder::recomputeSums()
{
    if (sums_.empty())
        return false;
    std::vector<int> groups;
    for (const SumSpec &s : sums_) {
        groups.push_back(s.group);
        sumTracker_.set(s.group, value(s.control).toDouble());
    }
    std::vector<std::pair<int, double>> amounts;
    for (const FieldSpec &f : fields_) {
        if (f.sumGroup != 0) {
            amounts.emplace_back(f.sumGroup, value(f.control).toDouble());
            sumTracker_.count(f.control, amounts.back().second);
        }
    }
    const std::vector<int> changed = sumTracker_.recompute(amounts, groups);
    bool marks = false;
    for (const SumSpec &s : sums_) {
        writeControl(control(s.control), EntryType::Amount, sumTracker_.value(s.group));
        marks = marks || (s.correctionMarksModified && std::find(changed.begin(), changed.end(), s.group) != changed.end());
    }
    if (marks)
        host_.setModified(true);
    return marks;
}

void FieldBinder::load()
{
    attach();
    loaded_ = false;
    const bool columns = usesSubjectColumns();
    // Subject B's column is greyed before loading, so its stored values stay in the document and are shown.
    if (columns && !SubjectBApplies(doc()))
        disableSubject(QLatin1Char('B'));
    for (const FieldSpec &f : fields_)
        writeControl(control(f.control), f.type, f.map.shown(ReadField(doc(), f)));
    for (const SumSpec &s : sums_)
        writeControl(control(s.control), EntryType::Amount, doc().readAmount(s.section, s.key));
    // Absent dependants' columns are cleared after loading, so that zeros are written back.
    if (columns) {
        for (const QChar d : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')}) {
            if (!host_.subjectPresent(d))
                disableSubject(d);
        }
    }
    // A derived box stored with another value than its operands give is corrected (and marked modified).
    if (recomputeDerived())
        host_.setModified(true);
    recomputeSums();
    loaded_ = true;
}

void FieldBinder::write()
{
    for (const FieldSpec &f : fields_) {
        if (QWidget *w = control(f.control))
            WriteField(doc(), f, f.map.stored(readControl(w, f.type)));
    }
    for (const SumSpec &s : sums_) {
        double total = value(s.control).toDouble();
        if (s.storedAsTotal) {
            total = 0;
            for (const FieldSpec &f : fields_) {
                if (f.sumGroup == s.group)
                    total += value(f.control).toDouble();
            }
        }
        doc().writeAmount(s.section, s.key, total);
    }
}

bool FieldBinder::flagValue(const FlagSpec &flag) const
{
    if (flag.custom) {
        std::map<QString, QVariant> values;
        for (const FieldSpec &f : fields_)
            values[f.control] = value(f.control);
        for (const SumSpec &s : sums_)
            values[s.control] = value(s.control);
        return flag.custom(values);
    }
    auto counted = [&flag](const QString &name) { return flag.controls.isEmpty() || flag.controls.contains(name); };
    for (const FieldSpec &f : fields_) {
        if (f.dataRule == DataRule::ByType && counted(f.control) && HoldsData(f.type, value(f.control)))
            return true;
    }
    for (const SumSpec &s : sums_) {
        if (s.countsForData && counted(s.control) && value(s.control).toDouble() != 0.0)
            return true;
    }
    return false;
}

bool FieldBinder::writeFlags()
{
    bool first = false;
    for (int i = 0; i < int(flags_.size()); ++i) {
        const bool on = flagValue(flags_[i]);
        doc().writeBool(flags_[i].section, flags_[i].key, on);
        if (i == 0)
            first = on;
    }
    return first;
}

const FieldSpec *FieldBinder::fieldOf(QObject *w) const
{
    const auto it = fieldIndex_.find(w);
    return it == fieldIndex_.end() ? nullptr : &fields_[*it];
}

void FieldBinder::commitField(QWidget *focused)
{
    const FieldSpec *f = fieldOf(focused);
    if (!f || f->sumGroup == 0)
        return;
    for (const SumSpec &s : sums_) {
        if (s.group == f->sumGroup) {
            sumTracker_.set(s.group, value(s.control).toDouble());
            writeControl(control(s.control), EntryType::Amount,
                         sumTracker_.leave(s.group, f->control, readControl(focused, f->type).toDouble()));
        }
    }
}

void FieldBinder::limitToSum(QWidget *w, int group)
{
    auto *edit = qobject_cast<TNFCurrencyEdit *>(w);
    if (!edit)
        return;
    for (const SumSpec &s : sums_) {
        if (s.group == group) {
            edit->limitToSum(value(s.control).toDouble());
            return;
        }
    }
}

bool FieldBinder::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    if (event->type() == QEvent::FocusIn) {
        if (const FieldSpec *f = fieldOf(w)) {
            if (f->sumGroup != 0)
                limitToSum(w, f->sumGroup);
            emit fieldEntered(f->control);
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (const FieldSpec *f = fieldOf(w)) {
            if (auto *edit = qobject_cast<TNFCurrencyEdit *>(w))
                edit->resetAllowedRange();
            commitField(w);
            emit fieldLeft(f->control);
        }
    }
    return false;
}

namespace {
void SelectWholeText(QWidget *w)
{
    if (!w || !w->hasFocus())
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

// Aqua while focused, white when left; Enter moves to the next field.
class FieldDecorator : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            SetBackground(w, FocusColour());
            // Back from a message or another window: the whole text is selected, as on Tab, so that typing
            // replaces it. Done after the field's own focus handling, which selects only on Tab.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
                QMetaObject::invokeMethod(w, [field = QPointer<QWidget>(w)] { SelectWholeText(field); }, Qt::QueuedConnection);
            break;
        }
        case QEvent::FocusOut:
            // A field's own list (the codes of a code field) keeps it in the focus colour while open.
            if (w->isEnabled() && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                SetBackground(w, FieldColour());
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit *>(w)
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(w, &tab);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
};
} // namespace

void DecorateField(QWidget *w)
{
    static FieldDecorator *decorator = new FieldDecorator(QCoreApplication::instance());
    if (!w)
        return;
    w->installEventFilter(decorator);
    if (w->isEnabled())
        SetBackground(w, FieldColour());
}

} // namespace tav
