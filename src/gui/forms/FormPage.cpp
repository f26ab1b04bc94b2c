#include "FormPage.h"

#include "annex/AnnexHost.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace tav {

FormPage MakeFormPage(QWidget *form)
{
    FormPage p;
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

void FitFormPage(QWidget *form, const FormPage &p, const AnnexHost &host, int topOffset)
{
    const QSize page = p.page->sizeHint();
    const int bar = form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int buttons = p.buttons->sizeHint().height();
    int width = page.width();
    int height = page.height() + buttons;
    const QRect area = host.clientArea();
    if (!area.isEmpty()) {
        const int maxWidth = area.width() - 10;
        const int maxHeight = area.height() - topOffset - 10;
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

QPushButton *AddFinishButton(QWidget *form, const FormPage &page)
{
    auto *button = new QPushButton(QStringLiteral("&Terminar"), form);
    button->setObjectName(QStringLiteral("btnTerminar"));
    page.buttons->addStretch();
    page.buttons->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, form, [form, button] {
        button->setFocus();
        form->close();
    });
    return button;
}

} // namespace tav
