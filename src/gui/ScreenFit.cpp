#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tav {

namespace {

QSize FrameOf(const QWidget *w)
{
    return w ? w->frameGeometry().size() - w->geometry().size() : QSize();
}

} // namespace

QSize AvailableClientSize(const QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(800, 600);
    QSize frame = FrameOf(window);
    if (frame.width() <= 0 && frame.height() <= 0 && window && window->parentWidget())
        frame = FrameOf(window->parentWidget()->window());
    // A title bar and thin borders of the usual window managers, when no frame is known yet.
    frame = frame.expandedTo(QSize(10, 32));
    return (available - frame).expandedTo(QSize(1, 1));
}

void ResizeWithinScreen(QWidget *window, QSize wanted)
{
    window->resize(wanted.boundedTo(AvailableClientSize(window)));
}

QSize ClientSizeWithin(QSize wanted, QSize minimum, const QMargins &frame, const QRect &available, int frameTop)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.bottom() + 1 - std::max(frameTop, available.top()) - frame.top() - frame.bottom());
    return wanted.boundedTo(room).expandedTo(minimum);
}

QPoint FrameTopLeftWithin(const QRect &frame, const QRect &available)
{
    QPoint topLeft = frame.topLeft();
    topLeft.setX(std::min(topLeft.x(), available.right() + 1 - frame.width()));
    topLeft.setY(std::min(topLeft.y(), available.bottom() + 1 - frame.height()));
    return QPoint(std::max(topLeft.x(), available.left()), std::max(topLeft.y(), available.top()));
}

} // namespace tav
