/*
 * Keeps where a print preview window opens from one run to the next. The placement is stored as
 * decimal text in per-user settings: it is restored when a preview is shown and saved when the
 * preview closes. The restore step returns the zoom percentage, and the dialog variant then
 * applies either a fit mode or that percentage to the dialog's inner preview widget. The save step
 * reads the state, geometry and zoom back from that same widget, so the next restore reproduces
 * them.
 */
#include "PreviewPlacement.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include "app/Settings.h"

#include <QGuiApplication>
#include <QWidget>

namespace tav {

namespace {

// A missing, blank or non-numeric value yields def. Surrounding spaces are ignored, so " 12 "
// reads as 12.
int ReadNumber(const QString &name, int def)
{
    bool ok = false;
    const int v = Settings::instance().readUser(name).trimmed().toInt(&ok);
    return ok ? v : def;
}

} // namespace

PreviewPlacement ReadPreviewPlacement()
{
    PreviewPlacement p;
    // Only a stored 1 marks a placement as saved; without it RestorePreviewPlacement ignores every
    // other value.
    p.saved = ReadNumber(QStringLiteral("Preview.Saved"), 0) == 1;
    p.windowState = ReadNumber(QStringLiteral("Preview.WndState"), 0);
    p.left = ReadNumber(QStringLiteral("Preview.Left"), 0);
    p.top = ReadNumber(QStringLiteral("Preview.Top"), 0);
    p.height = ReadNumber(QStringLiteral("Preview.Height"), 0);
    p.width = ReadNumber(QStringLiteral("Preview.Width"), 0);
    p.zoomMode = ReadNumber(QStringLiteral("Preview.Zoom"), 0);
    p.zoomRate = ReadNumber(QStringLiteral("Preview.ZoomRate"), 100);
    return p;
}

void WritePreviewPlacement(const PreviewPlacement &p)
{
    Settings &s = Settings::instance();
    s.writeUser(QStringLiteral("Preview.Saved"), QStringLiteral("1"));
    s.writeUser(QStringLiteral("Preview.WndState"), QString::number(p.windowState));
    s.writeUser(QStringLiteral("Preview.Left"), QString::number(p.left));
    s.writeUser(QStringLiteral("Preview.Top"), QString::number(p.top));
    s.writeUser(QStringLiteral("Preview.Height"), QString::number(p.height));
    s.writeUser(QStringLiteral("Preview.Width"), QString::number(p.width));
    s.writeUser(QStringLiteral("Preview.Zoom"), QString::number(p.zoomMode));
    s.writeUser(QStringLiteral("Preview.ZoomRate"), QString::number(p.zoomRate));
}

int RestorePreviewPlacement(QWidget *preview, const QString &caption)
{
    preview->setWindowTitle(caption);
    preview->setWindowIcon(QGuiApplication::windowIcon());
    preview->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                            Qt::WindowCloseButtonHint);
    const PreviewPlacement p = ReadPreviewPlacement();
    // Nothing has been saved yet, so the window opens maximised at 100 percent.
    if (!p.saved) {
        preview->setWindowState(Qt::WindowMaximized);
        return 100;
    }
    if (p.windowState == 2)
        preview->setWindowState(Qt::WindowMaximized);
    else if (p.windowState == 1)
        preview->setWindowState(Qt::WindowMinimized);
    else if (p.width > 0 && p.height > 0)
        preview->setGeometry(p.left, p.top, p.width, p.height);
    // A stored rate of 0 or below gives 100.
    return p.zoomRate > 0 ? p.zoomRate : 100;
}

void SavePreviewPlacement(const QWidget *preview, int zoomMode, int zoomRate)
{
    PreviewPlacement p;
    p.saved = true;
    // Maximised is checked first, so a window that reports both maximised and minimised is stored
    // as 2.
    p.windowState = preview->isMaximized() ? 2 : preview->isMinimized() ? 1 : 0;
    const QRect g = preview->geometry();
    p.left = g.left();
    p.top = g.top();
    p.height = g.height();
    p.width = g.width();
    p.zoomMode = zoomMode;
    p.zoomRate = zoomRate;
    WritePreviewPlacement(p);
}

void RestorePreviewDialog(QPrintPreviewDialog &preview, const QString &caption)
{
    const int zoom = RestorePreviewPlacement(&preview, caption);
    if (auto *widget = preview.findChild<QPrintPreviewWidget *>()) {
        // The settings are read again for the mode, since RestorePreviewPlacement returns only the
        // rate. A fit mode takes precedence over the rate; any other mode uses it, so a saved 150
        // becomes the factor 1.5.
        const int mode = ReadPreviewPlacement().zoomMode;
        if (mode == QPrintPreviewWidget::FitToWidth || mode == QPrintPreviewWidget::FitInView)
            widget->setZoomMode(QPrintPreviewWidget::ZoomMode(mode));
        else
            widget->setZoomFactor(zoom / 100.0);
    }
}

void SavePreviewDialog(const QPrintPreviewDialog &preview)
{
    if (auto *widget = preview.findChild<QPrintPreviewWidget *>())
        SavePreviewPlacement(&preview, int(widget->zoomMode()), qRound(widget->zoomFactor() * 100));
}

} // namespace tav
