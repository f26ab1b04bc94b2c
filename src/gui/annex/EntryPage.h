#pragma once

#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tav {

class AnnexHost;

// The body of an entry form in a scroll area, so that a form larger than the main window's client area (a small
// screen) scrolls instead of being cut; the button row stays below it, always in sight.
struct EntryPage {
    QScrollArea *scroll = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *body = nullptr;    // the page's layout
    QBoxLayout *buttons = nullptr;  // the row below the page
};
EntryPage MakeEntryPage(QWidget *form);
// The whole page when it fits; otherwise as much of it as the client area (less the form's top offset) allows.
void FitEntryPage(QWidget *form, const EntryPage &page, const AnnexHost &host, int topOffset);
// Whether "&Terminar" takes the focus before the form is asked to finish: taking it commits the field being typed
// (and runs its checks on leaving); a form whose finishing questions send the focus back to a field keeps it there.
enum class FinishFocus { Take, Keep };
// "&Terminar", the end button of every entry form: it closes the form, an entry form only when it may finish
// (AnnexForm::mayFinish); with finish given, it runs that instead.
QPushButton *MakeFinishButton(QWidget *form, FinishFocus focus = FinishFocus::Take, std::function<void()> finish = {});
// The same at the end of the page's button row.
QPushButton *AddFinishButton(QWidget *form, const EntryPage &page, FinishFocus focus = FinishFocus::Take);

// A dialog's "&Terminar", at the right of a line of its own below its fields: it runs finish, leaving the focus
// where it is. Enter on the button presses it as Space does; it is not the dialog's default, which Enter in a
// field would press.
QPushButton *AddDialogFinishButton(QDialog *dialog, QVBoxLayout *layout, std::function<void()> finish);

// The subjects' columns of a form, as wide as they need: when the form is narrower they scroll sideways (never
// up and down) while the row captions beside them stay in place. Room for the scroll bar is kept below the
// columns, shown or not, so that the rows never shift against their captions.
QScrollArea *MakeColumnsScroll(QWidget *columns, QWidget *parent);

} // namespace tav
