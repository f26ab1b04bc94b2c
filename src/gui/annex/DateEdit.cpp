#include "DateEdit.h"

#include "annex/DateText.h"
#include "app/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

// A small calendar sheet for the button that opens the calendar.
QIcon CalendarIcon(const QPalette &palette)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(palette.color(QPalette::WindowText));
    p.setBrush(palette.color(QPalette::Base));
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, palette.color(QPalette::Highlight));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return QIcon(pixmap);
}

} // namespace

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("dd-mm-aaaa"));
    QAction *open = addAction(CalendarIcon(palette()), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("actCalendario"));
    open->setToolTip(QStringLiteral("Calendário (Alt+Seta abaixo)"));
    connect(open, &QAction::triggered, this, &TDateEdit::showCalendar);
    connect(this, &QLineEdit::textEdited, this, &TDateEdit::onTextEdited);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00-00-00000")) + 40);
}

void TDateEdit::setDate(const QDate &date)
{
    setText(DateFieldText(date));
    takeDate(date.isValid() ? date : QDate());
}

void TDateEdit::setDateRange(const QDate &first, const QDate &last)
{
    first_ = first;
    last_ = last;
}

void TDateEdit::takeDate(const QDate &date)
{
    if (date == date_)
        return;
    date_ = date;
    emit dateChanged(date_);
}

bool TDateEdit::hasValidDate() const { return ReadTypedDate(text(), first_, last_).has_value(); }

void TDateEdit::onTextEdited(const QString &text)
{
    if (const std::optional<QDate> typed = ReadTypedDate(text, first_, last_))
        takeDate(*typed);
}

bool TDateEdit::check()
{
    if (const std::optional<QDate> typed = ReadTypedDate(text(), first_, last_)) {
        takeDate(*typed);
        setText(DateFieldText(*typed));
        complainedText_.clear();
        return true;
    }
    if (complainedText_ != text()) {
        complainedText_ = text();
        Tell(QStringLiteral("\rData inválida: %1\n\rIndique a data na forma dd-mm-aaaa (entre %2 e %3).")
                 .arg(text().trimmed(), DateFieldText(first_), DateFieldText(last_)),
             MessageKind::Error);
    }
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || (event->key() == Qt::Key_F4 && !(event->modifiers() & ~Qt::KeypadModifier))) {
        showCalendar();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (const QChar c : typed) {
            if (c.isPrint() && !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('/')
                && c != QLatin1Char('.')) {
                QApplication::beep();
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window, a menu or the calendar taking the focus is no leaving of the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason
        || (popup_ && popup_->isVisible()))
        return;
    // A button that abandons what is being typed (a list's Terminar or Cancelar) leaves the date unchecked.
    if (const QWidget *next = QApplication::focusWidget(); next && next->window() == window() && next->property(AbandonsEntryProperty).toBool())
        return;
    if (hasValidDate()) {
        check();
        return;
    }
    // Told once the focus has settled, so that the message does not come in the middle of the focus change.
    QTimer::singleShot(0, this, [this] {
        if (!hasValidDate())
            check();
    });
}

QCalendarWidget *TDateEdit::calendar() const { return popup_ && popup_->isVisible() ? calendar_ : nullptr; }

void TDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!popup_) {
        popup_ = new QWidget(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("popupCalendario"));
        auto *layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(0, 0, 0, 0);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setObjectName(QStringLiteral("calendario"));
        calendar_->setGridVisible(true);
        calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
        calendar_->setFirstDayOfWeek(Qt::Monday);
        layout->addWidget(calendar_);
        auto pick = [this](const QDate &date) {
            popup_->hide();
            setDate(date);
            complainedText_.clear();
            setFocus(Qt::PopupFocusReason);
        };
        connect(calendar_, &QCalendarWidget::activated, this, pick);
        connect(calendar_, &QCalendarWidget::clicked, this, pick);
    }
    calendar_->setDateRange(first_, last_);
    // At the date held, or else where the field's dates usually fall.
    const std::optional<QDate> typed = ReadTypedDate(text(), first_, last_);
    const QDate at = typed && typed->isValid() ? *typed : (date_.isValid() ? date_ : calendarStart_);
    calendar_->setSelectedDate(at);
    calendar_->setCurrentPage(at.year(), at.month());
    popup_->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        if (pos.y() + popup_->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    }
    popup_->move(pos);
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

} // namespace tav
