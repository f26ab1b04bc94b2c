#include "EntryPage.h"

#include "annex/AnnexForm.h"
#include "annex/AnnexHost.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace tav {

EntryPage MakeEntryPage(QWidget *form)
{
    EntryPage p;
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    p.scroll = new QScrollArea(form);
    p.scroll->setWidgetResizable(true);
    p.scroll->setFrameShape(QFrame::NoFrame);
    p.page = new QWidget(p.scroll);
    p.page->setObjectName(QStringLiteral("pagina"));
    p.body = new QVBoxLayout(p.page);
    p.body->setContentsMargins(4, 4, 4, 4);
    p.scroll->setWidget(p.page);
    outer->addWidget(p.scroll, 1);
    p.buttons = new QHBoxLayout;
    p.buttons->setContentsMargins(9, 4, 9, 9);
    outer->addLayout(p.buttons);
    return p;
}

namespace {

// Enter presses the focused button as Space does.
class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        static_cast<QPushButton *>(watched)->click();
        return true;
    }
};

class ColumnsScroll : public QScrollArea {
public:
    ColumnsScroll(QWidget *columns, QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("colunas"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus); // the focus goes to the boxes, never to the scroll area
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidget(columns);
        setFixedHeight(columns->sizeHint().height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(widget()->sizeHint().width(), height()); }
    QSize minimumSizeHint() const override { return QSize(widget()->sizeHint().width() / 5, height()); }
};

} // namespace

QScrollArea *MakeColumnsScroll(QWidget *columns, QWidget *parent) { return new ColumnsScroll(columns, parent); }

void FitEntryPage(QWidget *form, const EntryPage &p, const AnnexHost &host, int topOffset)
{
    const QSize page = p.page->sizeHint();
    const int bar = form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int buttons = p.buttons->sizeHint().height();
    // The button row below the page is never squeezed.
    int width = std::max(page.width(), p.buttons->sizeHint().width());
    int height = page.height() + buttons;
    const QRect area = host.clientArea();
    if (!area.isEmpty()) {
        // Below the form: the bottom of the client area (the status bar stays in sight). Above it: the subject
        // strip of a per-subject form, and the title bar of the window manager's frame (the main window's
        // stands in until the form has its own).
        int top = area.top();
        const auto *annex = qobject_cast<const AnnexForm *>(form);
        if (annex && annex->kind() == AnnexForm::Kind::PerSubject)
            top = std::max(top, host.subjectStripBottom());
        int frame = form->frameGeometry().height() - form->height();
        if (frame <= 0 && form->parentWidget()) {
            const QWidget *main = form->parentWidget()->window();
            frame = main->frameGeometry().height() - main->height();
        }
        const int maxWidth = area.width() - 4; // a few pixels of the main window show at each side
        const int maxHeight = area.bottom() + 1 - top - frame - topOffset - 10;
        // A scroll bar in one direction takes room from the other.
        if (height > maxHeight)
            width += bar;
        if (width > maxWidth)
            height += bar;
        width = std::min(width, maxWidth);
        height = std::min(height, maxHeight);
    }
    form->resize(width, height);
}

QPushButton *AddFinishButton(QWidget *form, const EntryPage &page, FinishFocus focus)
{
    QPushButton *button = MakeFinishButton(form, focus);
    page.buttons->addStretch();
    page.buttons->addWidget(button);
    return button;
}

QPushButton *MakeFinishButton(QWidget *form, FinishFocus focus, std::function<void()> finish)
{
    auto *button = new QPushButton(QStringLiteral("&Terminar"), form);
    button->setObjectName(QStringLiteral("btnTerminar"));
    QObject::connect(button, &QPushButton::clicked, form, [form, button, focus, finish] {
        if (focus == FinishFocus::Take)
            button->setFocus();
        if (finish)
            finish();
        else if (auto *entry = qobject_cast<AnnexForm *>(form))
            entry->finish();
        else
            form->close();
    });
    return button;
}

QPushButton *AddDialogFinishButton(QDialog *dialog, QVBoxLayout *layout, std::function<void()> finish)
{
    QPushButton *button = MakeFinishButton(dialog, FinishFocus::Keep, std::move(finish));
    button->setAutoDefault(false);
    button->installEventFilter(new EnterPresses(button));
    auto *line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(button);
    layout->addLayout(line);
    return button;
}

} // namespace tav
