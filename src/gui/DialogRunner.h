#pragma once

#include <QDialog>
#include <functional>

namespace tav {

// Every modal dialog of the windows runs through RunDialog, so that tests can answer it instead of a
// person: a scripted answer receives the dialog (shown, not modal), works its controls and returns the
// result exec() would have returned.
using DialogScript = std::function<int(QDialog &dialog)>;

int RunDialog(QDialog &dialog);

// A runner that answers every dialog while it is installed (tests that drive the dialogs they open); scripted
// dialogs take precedence. An empty runner restores exec(). Returns the previous runner.
using DialogRunner = std::function<int(QDialog &dialog)>;
DialogRunner SetDialogRunner(DialogRunner runner);

// Installs scripts answering the next dialogs in order (tests). With the queue empty a dialog fails the
// test loudly instead of blocking: it is rejected and counted in unexpected().
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    void push(DialogScript script) { scripts_.push_back(std::move(script)); }
    int pending() const { return int(scripts_.size()); }
    const QStringList &unexpected() const { return unexpected_; }

    int run(QDialog &dialog);

private:
    std::vector<DialogScript> scripts_;
    QStringList unexpected_;
    ScriptedDialogs *previous_;
};

} // namespace tav
