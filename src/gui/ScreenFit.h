#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tav {

// The largest size a window's client area may take so that the whole window, frame included, stays on the
// available area of its screen. The frame is the window's own once it has been shown, before that the frame
// of the window it belongs to, or a guess that is large enough for the usual window managers.
QSize AvailableClientSize(const QWidget *window);

// Resizes a window to the wanted size, bounded by AvailableClientSize.
void ResizeWithinScreen(QWidget *window, QSize wanted);

// The client size a window may keep so that its frame (the client area plus 'frame'), with its top edge at
// 'frameTop', ends within 'available': the wanted size cut to what is left there, never below 'minimum'.
QSize ClientSizeWithin(QSize wanted, QSize minimum, const QMargins &frame, const QRect &available, int frameTop);

// The top-left corner that keeps a window's frame on 'available': 'frame' moved back over the edges it crosses
// (to the left and top edges when it is larger than the area).
QPoint FrameTopLeftWithin(const QRect &frame, const QRect &available);

} // namespace tav
