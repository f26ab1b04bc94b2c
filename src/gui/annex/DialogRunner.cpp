#include "DialogRunner.h"

#include <QDialog>

namespace tav {

namespace {
DialogRunner &Current()
{
    static DialogRunner runner;
    return runner;
}
} // namespace

DialogRunner SetDialogRunner(DialogRunner runner)
{
    DialogRunner previous = std::move(Current());
    Current() = std::move(runner);
    return previous;
}

int RunDialog(QDialog &dialog)
{
    if (Current())
        return Current()(dialog);
    return dialog.exec();
}

} // namespace tav
