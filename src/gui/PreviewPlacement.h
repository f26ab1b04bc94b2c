#pragma once

#include <QString>

class QPrintPreviewDialog;
class QWidget;

namespace tav {

// Where a print preview window opens: the per-user settings "Preview.Saved", "Preview.WndState" (0 normal,
// 1 minimised, 2 maximised), "Preview.Left", "Preview.Top", "Preview.Height", "Preview.Width" (pixels),
// "Preview.Zoom" (zoom mode) and "Preview.ZoomRate" (percent, default 100).
struct PreviewPlacement {
    bool saved = false;
    int windowState = 2;
    int left = 0, top = 0, height = 0, width = 0;
    int zoomMode = 0;
    int zoomRate = 100;
};

PreviewPlacement ReadPreviewPlacement();
void WritePreviewPlacement(const PreviewPlacement &placement);

// Gives the preview window the caption, no minimise button and, when a placement was saved, its state and
// (in the normal state) its geometry. Returns the zoom percentage to use.
int RestorePreviewPlacement(QWidget *preview, const QString &caption);
// Stores the window's state, geometry and zoom as it closes.
void SavePreviewPlacement(const QWidget *preview, int zoomMode, int zoomRate);

// The same for a print preview dialog, including its zoom (fit to width, fit in view or the saved rate).
void RestorePreviewDialog(QPrintPreviewDialog &preview, const QString &caption);
void SavePreviewDialog(const QPrintPreviewDialog &preview);

} // namespace tav
