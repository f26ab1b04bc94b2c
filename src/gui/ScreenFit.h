#pragma once

#include <QSize>

class QWidget;

namespace tav {

// The largest size a window's client area may take so that the whole window, frame included, stays on the
// available area of its screen. The frame is the window's own once it has been shown, before that the frame
// of the window it belongs to, or a guess that is large enough for the usual window managers.
QSize AvailableClientSize(const QWidget *window);

// Resizes a window to the wanted size, bounded by AvailableClientSize.
void ResizeWithinScreen(QWidget *window, QSize wanted);

} // namespace tav
