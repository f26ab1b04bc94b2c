/*
 * Turns a declared field panel into widgets and wires up how they behave. BuildFieldPanel walks
 * the groups in order and makes each field with MakeField, then applies its common settings with
 * Finish. Each field is placed in the button row, in an unframed column, or through FillGrid in a
 * framed group's grid, and consecutive groups with the same band number share one horizontal line
 * of the body. Links between fields (radio buttons that enable others, buttons that fill fields,
 * masked fields and their digits, lookups) find their targets by object name under the parent. The
 * targets can therefore stand in any group. WatchLookups and ReadPanelTexts find the fields by
 * name too, so they need the panel already built.
 */
#include "FieldPanelBuilder.h"

#include "annex/FieldWidgets.h"
#include "annex/KeyFilter.h"
#include "app/MessageService.h"
#include "app/NifWarning.h"
#include "app/Settings.h"
#include "store/Table.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

namespace tav {

namespace {

// The check a field runs when it is left.
void CheckOnLeaving(QLineEdit *field, LeaveCheck check, std::function<bool()> checking)
{
    // The text is read when the field is left, not when the watch is set up. A bank number is
    // warned about only when it both needs checking and looks suspect.
    WatchField(field, std::move(checking), [field, check] {
        const QString text = field->text();
        if (check == LeaveCheck::Nif)
            CheckNif(text.trimmed(), true);
        else if (check == LeaveCheck::Nib && NibNeedsCheck(text) && NibSuspect(text))
            ShowMessage(MessageKind::Warning, NibWarning(), int(MessageButton::Ok));
    });
}

QWidget *MakeField(const PanelField &f, QWidget *owner, const std::function<bool()> &checking)
{
    switch (f.kind) {
    case PanelKind::Text:
    case PanelKind::Hidden: {
        // Hidden fields are made as text fields too, so they hold a value under their name. Finish
        // hides them and keeps them out of the focus chain.
        QLineEdit *e = MakeTextField(owner, f.name, f.length, f.shown);
        if (f.keys != KeyRule::Any)
            KeyFilter::install(e, [rule = f.keys](const QString &current, QChar c) { return KeyAccepted(rule, current, c); });
        if (f.leave != LeaveCheck::None)
            CheckOnLeaving(e, f.leave, checking);
        return e;
    }
    case PanelKind::Count: {
        QSpinBox *s = MakeCountBox(owner, f.name, f.length);
        if (f.dotted)
            s->setAlignment(Qt::AlignRight);
        return s;
    }
    case PanelKind::Masked: {
        auto *e = new QLineEdit(owner);
        // Unlike the text and count fields, the masked field is not named here; Finish names it.
        e->setInputMask(f.mask);
        // As wide as the mask's text and one character more.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(f.mask.section(QLatin1Char(';'), 0, 0) + QLatin1Char('0')) + 16);
        return e;
    }
    case PanelKind::Radio: {
        QGroupBox *g = MakeRadioGroup(owner, f.name, f.caption, f.items, f.length);
        // A radio group without a caption is drawn without a frame, so only its buttons show.
        if (f.caption.isEmpty()) {
            g->setFlat(true);
            g->setStyleSheet(QStringLiteral("QGroupBox { border: 0; }"));
        }
        return g;
    }
    case PanelKind::Check:
        return new QCheckBox(f.caption, owner);
    case PanelKind::Note:
        return new QLabel(f.caption, owner);
    case PanelKind::Button: {
        auto *b = new QPushButton(f.caption, owner);
        // Buttons take no focus, so Tab moves between the fields only. The width fits the caption
        // plus a margin of 16 pixels.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(f.caption) + 16);
        return b;
    }
    }
    return nullptr;
}

// A caption before its field: the text fields, counts and masked fields that have one.
bool Captioned(const PanelField &f)
{
    // Other kinds carry their caption themselves: a radio group's title, a check box's or button's
    // text, a note's label.
    return !f.caption.isEmpty() && (f.kind == PanelKind::Text || f.kind == PanelKind::Count || f.kind == PanelKind::Masked);
}

QLabel *Caption(const PanelField &f, QWidget *field, QWidget *owner)
{
    // The caption is the field's buddy, so its shortcut moves the focus to the field.
    QLabel *l = f.dotted ? MakeDottedLabel(f.caption, field, owner) : MakeBuddyLabel(f.caption, field, owner);
    l->setWordWrap(f.wrap);
    return l;
}

// What the builder does to every field, wherever it stands.
void Finish(const PanelField &f, QWidget *w, QWidget *parent)
{
    if (!f.name.isEmpty())
        w->setObjectName(f.name);
    if (!f.toolTip.isEmpty())
        w->setToolTip(f.toolTip);
    if (!f.style.isEmpty())
        w->setStyleSheet(f.style);
    if (f.disabled)
        w->setEnabled(false);
    if (f.hidden || f.kind == PanelKind::Hidden)
        w->hide();
    // Without the focus, Tab never stops on a field that is never shown.
    if (f.kind == PanelKind::Hidden)
        w->setFocusPolicy(Qt::NoFocus);
    // Each radio button of the field enables the named fields when it is checked; unchecking never
    // disables them again. The fields are looked up by name under the parent when the signal
    // comes, so they may be built later or stand in another group.
    for (QRadioButton *item : f.enables.isEmpty() ? QList<QRadioButton *>() : w->findChildren<QRadioButton *>()) {
        QObject::connect(item, &QRadioButton::toggled, w, [parent, fields = f.enables](bool on) {
            for (const QString &field : fields)
                if (QWidget *e = parent->findChild<QWidget *>(field); e && on)
                    e->setEnabled(true);
        });
        // Clicking a button also puts the focus on the first named field.
        QObject::connect(item, &QRadioButton::clicked, w, [parent, first = f.enables.first()] {
            if (QWidget *e = parent->findChild<QWidget *>(first))
                e->setFocus();
        });
    }
    if (f.kind == PanelKind::Button && !f.fills.empty()) {
        // Each click overwrites the listed text fields with their machine settings. A name with no
        // text field under the parent is skipped.
        QObject::connect(static_cast<QPushButton *>(w), &QPushButton::clicked, w, [parent, fills = f.fills] {
            for (const auto &[field, setting] : fills) {
                if (auto *e = parent->findChild<QLineEdit *>(field))
                    e->setText(Settings::instance().readMachine(setting));
            }
        });
    }
}

// The fields of one framed group in its grid, in their order; a field with fields beside it opens a line.
void FillGrid(const std::vector<PanelField> &fields, QGridLayout *grid, QWidget *owner, QWidget *parent, const std::function<bool()> &checking)
{
    // line is the horizontal layout of the current run of fields standing beside each other.
    // lineHasRoom records that a far-right field already put a stretch in it, so endLine adds no
    // trailing one.
    QHBoxLayout *line = nullptr;
    bool lineHasRoom = false;
    auto endLine = [&] {
        if (line && !lineHasRoom)
            line->addStretch();
        line = nullptr;
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        const PanelField &f = fields[i];
        QWidget *w = MakeField(f, owner, checking);
        Finish(f, w, parent);
        if (f.kind == PanelKind::Hidden)
            continue;
        // A field marked beside joins the open line, and a far-right one is pushed to the line's
        // end by a stretch before it. A beside field with no open line is placed like any other.
        if (f.beside && line) {
            if (f.farRight) {
                line->addStretch();
                lineHasRoom = true;
            }
            line->addWidget(w);
            continue;
        }
        endLine();
        // Hidden fields are skipped when looking ahead, so a hidden field between two fields does
        // not break their line.
        size_t next = i + 1;
        while (next < fields.size() && fields[next].kind == PanelKind::Hidden)
            ++next;
        // A captioned field leaves its column to the caption and takes the next one: caption at
        // (row, column), field at (row, column + 1).
        const int fieldColumn = Captioned(f) ? f.column + 1 : f.column;
        if (Captioned(f))
            grid->addWidget(Caption(f, w, owner), f.row, f.column);
        // If the next shown field stands beside this one, the field goes into a new line that
        // takes its cell and span. Example: A is captioned at row 0, column 0, B is beside it, and
        // C is beside and far right. The caption goes to (0,0), and a line in (0,1) holds A, B, a
        // stretch and C, with no trailing stretch.
        if (next < fields.size() && fields[next].beside) {
            line = new QHBoxLayout;
            lineHasRoom = false;
            line->addWidget(w);
            grid->addLayout(line, f.row, fieldColumn, 1, f.span);
        } else {
            grid->addWidget(w, f.row, fieldColumn, 1, f.span, f.top ? Qt::AlignTop : Qt::Alignment());
        }
    }
    // Closes the last line, so a run at the group's end also gets its trailing stretch.
    endLine();
}

} // namespace

void BuildFieldPanel(const FieldPanel &panel, QWidget *parent, QVBoxLayout *body, QBoxLayout *buttons, std::function<bool()> checking)
{
    QHBoxLayout *band = nullptr;
    int bandNumber = PanelGroup::ButtonRow;
    for (const PanelGroup &g : panel.groups) {
        // Button-row groups are not laid out in bands. Each field, preceded by its caption if it
        // has one, is appended to the buttons' layout.
        if (g.band == PanelGroup::ButtonRow) {
            for (const PanelField &f : g.fields) {
                QWidget *w = MakeField(f, parent, checking);
                Finish(f, w, parent);
                if (Captioned(f))
                    buttons->addWidget(Caption(f, w, parent));
                buttons->addWidget(w);
            }
            continue;
        }
        // A band opens for the first group and whenever the band number changes. Consecutive
        // groups with the same number stand side by side in it.
        if (!band || g.band != bandNumber) {
            band = new QHBoxLayout;
            bandNumber = g.band;
        }
        if (!g.framed) {
            auto *column = new QVBoxLayout;
            for (const PanelField &f : g.fields) {
                QWidget *w = MakeField(f, parent, checking);
                Finish(f, w, parent);
                column->addWidget(w);
            }
            // The stretch keeps an unframed column's fields at its top.
            column->addStretch();
            band->addLayout(column, g.stretch);
        } else {
            // A bare group has no box: its grid goes straight into the band, and its fields are
            // owned by the parent.
            auto *box = g.bare ? nullptr : new QGroupBox(g.title, parent);
            auto *grid = new QGridLayout(box);
            // Finish gets the parent rather than the box, so the links it sets up can reach fields
            // in any group.
            FillGrid(g.fields, grid, box ? box : parent, parent, checking);
            if (g.spacing >= 0)
                grid->setHorizontalSpacing(g.spacing);
            if (g.stretchColumn >= 0)
                grid->setColumnStretch(g.stretchColumn, 1);
            if (!box) {
                band->addLayout(grid, g.stretch);
            } else {
                if (g.maxWidth > 0)
                    box->setMaximumWidth(g.maxWidth);
                band->addWidget(box, g.stretch);
            }
        }
        // A band goes onto the page once its last group is in it.
        const auto nextGroup = std::next(&g);
        // The next group is found by pointer arithmetic over the groups' contiguous storage, and
        // one past the end marks the last group.
        if (nextGroup == panel.groups.data() + panel.groups.size() || nextGroup->band != g.band)
            body->addLayout(band);
    }
    // A masked field shows the digits its hidden field keeps, and types into them.
    for (const PanelGroup &g : panel.groups) {
        for (const PanelField &f : g.fields) {
            // This pass runs after every group is built, so a masked field and the hidden field it
            // keeps may stand anywhere in the panel.
            auto *masked = parent->findChild<QLineEdit *>(f.name);
            auto *digits = f.keeps.isEmpty() ? nullptr : parent->findChild<QLineEdit *>(f.keeps);
            if (f.kind != PanelKind::Masked || !masked || !digits)
                continue;
            // textChanged also fires on setText, so filling the hidden field updates the masked
            // one. The comparison leaves the masked text alone when it already holds these digits,
            // as after the user's own typing.
            QObject::connect(digits, &QLineEdit::textChanged, masked, [masked](const QString &kept) {
                if (DigitsOf(masked->text()) != kept)
                    masked->setText(kept);
            });
            // textEdited fires only for the user's typing, not for setText, so the two handlers do
            // not feed each other.
            QObject::connect(masked, &QLineEdit::textEdited, digits, [digits](const QString &text) { digits->setText(DigitsOf(text)); });
        }
    }
}

std::function<void(const QString &field)> WatchLookups(const FieldPanel &panel, QWidget *parent, std::map<QString, const Table *> stores,
                                                       std::function<bool()> checking)
{
    std::map<QString, PanelField> lookups;
    for (const PanelGroup &g : panel.groups)
        for (const PanelField &f : g.fields)
            if (!f.lookup.isEmpty())
                lookups[f.name] = f;
    // The lookup specs and the store map are captured by value, so the returned function does not
    // depend on the panel or the passed map staying alive.
    const auto lookUp = [parent, lookups, stores](const QString &field) {
        const auto f = lookups.find(field);
        auto *e = parent->findChild<QLineEdit *>(field);
        // A name that is not a lookup field, or has no text field, does nothing.
        if (f == lookups.end() || !e)
            return;
        const auto store = stores.find(f->second.lookup);
        // The fields' lengths cut the values to what they keep.
        const auto row = FindRow(store == stores.end() ? nullptr : store->second, f->second.lookupKey, e->text().trimmed());
        // The shown fields are filled only when a row is found. Without a row they keep their
        // text, and the mark, if there is one, becomes visible.
        for (const auto &[shown, column] : f->second.lookupShows)
            if (auto *target = parent->findChild<QLineEdit *>(shown); row && target)
                target->setText(row->value(column).toString());
        if (QWidget *mark = f->second.lookupMark.isEmpty() ? nullptr : parent->findChild<QWidget *>(f->second.lookupMark))
            mark->setVisible(!row);
    };
    for (const auto &[name, f] : lookups) {
        QWidget *mark = f.lookupMark.isEmpty() ? nullptr : parent->findChild<QWidget *>(f.lookupMark);
        // The name is copied into a plain variable because a lambda cannot capture a structured
        // binding in C++17. Leaving the field runs the lookup, and entering it hides the mark
        // until the next lookup.
        WatchField(parent->findChild<QLineEdit *>(name), checking, [lookUp, name = name] { lookUp(name); }, [mark] {
            if (mark)
                mark->hide();
        });
    }
    // Returned so that a lookup can be rerun for a field by name without a focus change.
    return lookUp;
}

PanelTexts ReadPanelTexts(const FieldPanel &panel, const QWidget *parent)
{
    PanelTexts texts;
    for (const PanelGroup &g : panel.groups)
        for (const PanelField &f : g.fields) {
            // Fields with no name or no widget get no entry. Labels and buttons match none of the
            // branches, so they get none either.
            QWidget *w = f.name.isEmpty() ? nullptr : parent->findChild<QWidget *>(f.name);
            if (auto *e = qobject_cast<QLineEdit *>(w))
                texts[f.name] = e->text();
            else if (auto *n = qobject_cast<QSpinBox *>(w))
                texts[f.name] = QString::number(n->value());
            else if (auto *c = qobject_cast<QCheckBox *>(w))
                texts[f.name] = c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            else if (f.kind == PanelKind::Radio && w) {
                // The value is the checked button's place in the group's child order, or -1 when
                // none is checked; if several are checked, the last one counts. With the second
                // button checked the text is "1".
                const QList<QRadioButton *> items = w->findChildren<QRadioButton *>();
                int place = -1;
                for (int i = 0; i < items.size(); ++i)
                    if (items[i]->isChecked())
                        place = i;
                texts[f.name] = QString::number(place);
            }
        }
    return texts;
}

} // namespace tav
