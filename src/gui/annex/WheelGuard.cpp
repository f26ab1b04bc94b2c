#include "WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace tav {

namespace {

bool TakesTheWheel(const QObject *o) { return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o); }

class WheelGuard : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // A wheel turned over a field would give it the focus before the field sees the wheel.
            if (TakesTheWheel(watched)) {
                auto *w = static_cast<QWidget *>(watched);
                if (w->focusPolicy() == Qt::WheelFocus)
                    w->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (TakesTheWheel(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
                // Unhandled, the wheel goes on to the field's parents: the scrolling page takes it.
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void GuardWheelOfUnfocusedFields()
{
    static WheelGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new WheelGuard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace tav
