#include "DialogRunner.h"

#include <QCoreApplication>

namespace tav {

namespace {
ScriptedDialogs *g_scripts = nullptr;
DialogRunner &Runner()
{
    static DialogRunner runner;
    return runner;
}
} // namespace

DialogRunner SetDialogRunner(DialogRunner runner)
{
    DialogRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

int RunDialog(QDialog &dialog)
{
    if (g_scripts)
        return g_scripts->run(dialog);
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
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
