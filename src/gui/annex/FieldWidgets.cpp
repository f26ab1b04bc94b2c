/*
 * Makes the plain controls of the entry forms, with widths taken from their font, and attaches
 * small event behaviours to fields. The layout helpers create widgets parented to the given widget
 * and return them for placement. FieldWatcher is a child of the field it filters, so it lives and
 * dies with the field, and it routes every event to one function. WatchField and OnF2 build such
 * watchers, and several can sit on one field. FocusLater and FocusRadioGroup move the focus, and
 * AskEntryIssues asks a list of warnings in order until one is refused.
 */
#include "FieldWidgets.h"

#include "annex/FieldPanel.h"
#include "app/MessageService.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

namespace tav {

namespace {

// A caption followed by a row of dots up to its right edge.
class DottedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The width of " ...." leaves room for at least four dots after the caption.
    QSize minimumSizeHint() const override
    {
        const QSize base = QLabel::minimumSizeHint();
        return {base.width() + fontMetrics().horizontalAdvance(QStringLiteral(" ....")), base.height()};
    }
    // The preferred size equals the minimum, so any width beyond caption and dots comes from the
    // layout.
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    // Paints the label itself instead of using QLabel's painting. The '&' shortcut markers are
    // dropped, the baseline centres the text vertically, and dots fill from one space after the
    // caption to the right edge. Example: width 100, caption and space 60, dot 4: x steps 60, 64,
    // … 100, giving 10 dots.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFontMetrics fm = fontMetrics();
        const QString caption = text().remove(QLatin1Char('&'));
        const int baseline = (height() + fm.ascent() - fm.descent()) / 2;
        p.drawText(0, baseline, caption);
        const int dot = fm.horizontalAdvance(QLatin1Char('.'));
        int x = fm.horizontalAdvance(caption + QLatin1Char(' '));
        QString dots;
        while (x + dot <= width()) {
            dots += QLatin1Char('.');
            x += dot;
        }
        p.drawText(fm.horizontalAdvance(caption + QLatin1Char(' ')), baseline, dots);
    }
};

// What WatchField and OnF2 run on a field's events.
class FieldWatcher : public QObject {
public:
    FieldWatcher(QWidget *field, std::function<bool(QEvent *)> handle) : QObject(field), handle_(std::move(handle))
    {
        // As a child of the field, the watcher and its filter are deleted with it.
        field->installEventFilter(this);
    }

protected:
    // A true result swallows the event; false passes it on to the field.
    bool eventFilter(QObject *, QEvent *event) override { return handle_(event); }

private:
    std::function<bool(QEvent *)> handle_;
};

} // namespace

QLineEdit *MakeTextField(QWidget *parent, const QString &name, int maxLength, int shownChars)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    const int chars = shownChars > 0 ? shownChars : maxLength;
    // Each character counts as two thirds of a 'W', plus 16 pixels. A 'W' of 12 pixels and 10
    // characters give 12 * 2 / 3 * 10 + 16 = 96.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 2 / 3 * chars + 16);
    return e;
}

QSpinBox *MakeCountBox(QWidget *parent, const QString &name, int maximum)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, maximum);
    // A string of zeros as long as the maximum's digits, "000" for 999. The extra 40 pixels leave
    // room for the arrows.
    const QString widest(QString::number(maximum).size(), QLatin1Char('0'));
    s->setMinimumWidth(s->fontMetrics().horizontalAdvance(widest) + 40);
    return s;
}

QGroupBox *MakeRadioGroup(QWidget *parent, const QString &name, const QString &title, const QStringList &items, int columns)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(name);
    auto *grid = new QGridLayout(g);
    for (int i = 0; i < items.size(); ++i)
        grid->addWidget(new QRadioButton(items[i], g), i / columns, i % columns);
    return g;
}

QLabel *MakeBuddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QLabel *MakeBoldLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

QHBoxLayout *CaptionedLine(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *line = new QHBoxLayout;
    line->addWidget(MakeBuddyLabel(caption, field, parent));
    line->addWidget(field);
    line->addStretch();
    return line;
}

QLabel *MakeDottedLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new DottedLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

void FocusLater(QWidget *target)
{
    // A zero-delay timer runs once the current event, such as the focus change in progress, has
    // been handled. With target as the context, the call is dropped if target is destroyed first.
    QTimer::singleShot(0, target, [target] { target->setFocus(); });
}

void FocusRadioGroup(QGroupBox *group)
{
    const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
    const auto checked = std::find_if(buttons.begin(), buttons.end(), [](QRadioButton *r) { return r->isChecked(); });
    // Buttons are taken in findChildren order, and a group without buttons leaves the focus where
    // it is.
    if (!buttons.isEmpty())
        (checked != buttons.end() ? *checked : buttons.first())->setFocus();
}

void WatchField(QWidget *field, std::function<bool()> checking, std::function<void()> left, std::function<void()> entered)
{
    new FieldWatcher(field, [checking = std::move(checking), left = std::move(left), entered = std::move(entered)](QEvent *event) {
        // Entering runs whether or not checking answers true; only leaving is gated by it.
        if (event->type() == QEvent::FocusIn && entered)
            entered();
        if (event->type() != QEvent::FocusOut || !left || (checking && !checking()))
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Losing the focus to another window being activated, or to a popup, does not count as
        // leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            left();
        // The field always receives the event as well.
        return false;
    });
}

void OnF2(QWidget *field, std::function<void()> open)
{
    new FieldWatcher(field, [open = std::move(open)](QEvent *event) {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F2)
            return false;
        open();
        // F2 is consumed, so the field never sees it.
        return true;
    });
}

bool AskEntryIssues(QWidget *form, const std::vector<EntryIssue> &issues)
{
    for (const EntryIssue &issue : issues) {
        // Any answer but Yes stops here and focuses the issue's control, if one has that name;
        // later issues are not asked.
        if (AskKind(issue.message, MessageKind::Warning) != MessageButton::Yes) {
            if (QWidget *w = form->findChild<QWidget *>(issue.focus))
                w->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace tav
