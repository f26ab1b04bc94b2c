#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace tav {

struct EntryIssue;

// The plain controls of the entry forms that are not quadro boxes, made alike wherever they stand.

// A text field taking at most maxLength characters, wide enough for shownChars of them (maxLength when 0).
QLineEdit *MakeTextField(QWidget *parent, const QString &name, int maxLength, int shownChars = 0);
// A count from 0 to maximum, as wide as the maximum's digits and the arrows.
QSpinBox *MakeCountBox(QWidget *parent, const QString &name, int maximum);
// A titled group of radio buttons, the items row by row in the given number of columns; the binder reads the
// checked one's place.
QGroupBox *MakeRadioGroup(QWidget *parent, const QString &name, const QString &title, const QStringList &items, int columns);
// A caption whose shortcut moves to its field.
QLabel *MakeBuddyLabel(const QString &text, QWidget *buddy, QWidget *parent);
// A caption in bold (a title, a group's name).
QLabel *MakeBoldLabel(const QString &text, QWidget *parent);
// A line of its own: the caption, then its field, then free room.
QHBoxLayout *CaptionedLine(const QString &caption, QWidget *field, QWidget *parent);
// The same, followed by a row of dots up to its right edge (a list of captions with their fields at the right).
QLabel *MakeDottedLabel(const QString &text, QWidget *buddy, QWidget *parent);
// The checked button of a radio group, or its first, takes the focus.
void FocusRadioGroup(QGroupBox *group);
// Runs `left` when the field is left within its window (a focus lost to a message box, a list or another window
// is not leaving it) while `checking` answers true, and `entered` whenever it takes the focus.
void WatchField(QWidget *field, std::function<bool()> checking, std::function<void()> left, std::function<void()> entered = {});
// F2 in the field runs `open` (and goes no further).
void OnF2(QWidget *field, std::function<void()> open);
// Asks the questions in their order; the first answered "Não" puts the focus on its control and gives false.
bool AskEntryIssues(QWidget *form, const std::vector<EntryIssue> &issues);
// Gives a control the focus once the field being left has finished losing it.
void FocusLater(QWidget *target);

} // namespace tav
