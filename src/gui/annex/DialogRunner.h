#pragma once

#include <functional>

class QDialog;

namespace tav {

// How the annex dialogs are run modally. The program runs them with exec(); tests install a runner that
// drives the dialog and returns its result without blocking.
using DialogRunner = std::function<int(QDialog &)>;
// Installs a runner (an empty one restores exec()); returns the previous one.
DialogRunner SetDialogRunner(DialogRunner runner);
int RunDialog(QDialog &dialog);

} // namespace tav
