#include "DialogRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

namespace tav {

namespace {
ScriptedDialogs *g_scripts = nullptr;
DialogRunner g_runner;
} // namespace

int RunDialog(QDialog &dialog)
{
    if (g_scripts)
        return g_scripts->run(dialog);
    if (g_runner)
        return g_runner(dialog);
    // Some window managers activate no window when a dialog over a borderless tool window closes (the
    // households list): the window that had the keyboard gets it back.
    QPointer<QWidget> previous = QApplication::activeWindow();
    const int result = dialog.exec();
    if (previous && previous != &dialog && previous->isVisible() && !QApplication::activeModalWidget()
        && QApplication::activeWindow() != previous)
        previous->activateWindow();
    return result;
}

DialogRunner SetDialogRunner(DialogRunner runner)
{
    DialogRunner previous = std::move(g_runner);
    g_runner = std::move(runner);
    return previous;
}

ScriptedDialogs::ScriptedDialogs() : previous_(g_scripts) { g_scripts = this; }

ScriptedDialogs::~ScriptedDialogs() { g_scripts = previous_; }

int ScriptedDialogs::run(QDialog &dialog)
{
    if (scripts_.empty()) {
        unexpected_ << dialog.windowTitle();
        return QDialog::Rejected;
    }
    DialogScript script = std::move(scripts_.front());
    scripts_.erase(scripts_.begin());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    const int result = script(dialog);
    dialog.hide();
    return result;
}

} // namespace tav
