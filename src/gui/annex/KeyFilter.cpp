#include "KeyFilter.h"

#include "annex/FieldPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace tav {

KeyFilter::KeyFilter(QLineEdit *edit, Accept accept) : QObject(edit), edit_(edit), accept_(std::move(accept))
{
    edit->installEventFilter(this);
}

KeyFilter::Accept KeyFilter::digitsOnly()
{
    return [](const QString &, QChar c) { return DigitKey(c); };
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit_ || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Backspace:
        return ignoresBackspace_;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The text the key would be added to: what is left of the selection and the cursor.
    QString current = edit_->text();
    if (edit_->hasSelectedText())
        current.remove(edit_->selectionStart(), edit_->selectedText().size());
    if (accept_(current, text.at(0)))
        return false;
    QApplication::beep();
    return true;
}

} // namespace tav
