#pragma once

#include "AnnexFields.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace tav {

// A page of labelled fields that is not a grid of boxes: group boxes standing side by side in bands down the page,
// each a grid of captions and fields. The rows are listed in the order the keyboard visits them; the fields with a
// document key are bound through the FieldSpecs made from the same rows (PanelFields).

enum class PanelKind {
    Text,   // a text field; `keys` limits what it takes
    Count,  // a spin box from 0 to `length`
    Masked, // a text field typed through `mask`; it shows, and types into, the digits of the hidden field `keeps`
    Hidden, // a field that only holds a value another control shows (no place on the page, no focus)
    Radio,  // a radio group titled `caption` (no title: no frame), `items` in `length` columns
    Check,  // a check box labelled `caption`
    Note,   // a caption standing alone
    Button  // a small button that takes no focus; `fills` sets fields from the machine-wide settings
};

// What a text field takes while typing.
enum class KeyRule { Any, Digits, Telephone, Nib };
// What a text field checks when it is left: a taxpayer number (warned about when its check digit fails), a bank
// account number (warned about when NibSuspect).
enum class LeaveCheck { None, Nif, Nib };

struct PanelField {
    PanelKind kind = PanelKind::Text;
    QString name;    // object name
    QString caption; // the caption before the field, with its shortcut (Radio: the title; Check, Note, Button: its text)
    int length = 0;  // Text: maximum length; Count: maximum; Radio: columns
    int shown = 0;   // Text: characters it is wide for (its length when 0)
    KeyRule keys = KeyRule::Any;
    LeaveCheck leave = LeaveCheck::None;
    QStringList items;
    QString mask, keeps, toolTip, style;
    std::vector<std::pair<QString, QString>> fills; // Button: (field, machine-wide setting)
    // Text: looked up when left in the store table `lookup` by its column `lookupKey`: the row found shows its
    // columns in fields (field, column); the note `lookupMark` shows while none is found, and hides on entering.
    QString lookup, lookupKey, lookupMark;
    std::vector<std::pair<QString, QString>> lookupShows;
    QStringList enables; // Radio: fields enabled once any item is checked; a click moves to the first of them
    // Place: the caption in (row, column), the field in the next column over `span` columns. A field `beside`
    // the previous one shares its cell, in a line that ends in free room (or has it before a `farRight` field).
    int row = 0, column = 0, span = 1;
    bool beside = false, farRight = false;
    bool wrap = false;      // the caption wraps
    bool dotted = false;    // the caption runs with a row of dots to its count, which is set at the right
    bool top = false;       // the field stands at the top of its cell
    bool hidden = false;    // placed, but hidden until the form shows it
    bool disabled = false;  // until the form enables it
    QString key;            // document key (empty: not kept)
    QVariant defaultValue;  // read when the key is missing (Radio: the place chosen)

    PanelField &at(int r, int c, int s = 1) { row = r, column = c, span = s; return *this; }
    PanelField &bind(const QString &k, QVariant d = QVariant()) { key = k, defaultValue = std::move(d); return *this; }
    PanelField &next() { beside = true; return *this; }
    PanelField &right() { farRight = true; return *this; }
    PanelField &taking(KeyRule rule) { keys = rule; return *this; }
    PanelField &checked(LeaveCheck check) { leave = check; return *this; }
    PanelField &tip(const QString &text) { toolTip = text; return *this; }
    PanelField &hide() { hidden = true; return *this; }
    PanelField &off() { disabled = true; return *this; }
    PanelField &wrapped() { wrap = true; return *this; }
    PanelField &dots() { dotted = true; return *this; }
    PanelField &atTop() { top = true; return *this; }
    PanelField &styled(const QString &sheet) { style = sheet; return *this; }
    PanelField &lookingUp(const QString &store, const QString &keyColumn, std::vector<std::pair<QString, QString>> shows, const QString &mark)
    {
        lookup = store, lookupKey = keyColumn, lookupShows = std::move(shows), lookupMark = mark;
        return *this;
    }
    PanelField &enabling(const QStringList &fields) { enables = fields; return *this; }
};

PanelField TextField(const QString &name, const QString &caption, int maxLength, int shownChars = 0);
PanelField DigitsField(const QString &name, const QString &caption, int maxLength, int shownChars = 0);
PanelField NifField(const QString &name, const QString &caption); // nine digits, checked when left
PanelField NibField(const QString &name, const QString &caption);  // 21 characters, see NibKeyAccepted, checked when left
PanelField CountField(const QString &name, const QString &caption, int maximum);
PanelField MaskedField(const QString &name, const QString &caption, const QString &mask, const QString &keeps);
PanelField HiddenField(const QString &name, int maxLength);
PanelField RadioField(const QString &name, const QString &title, const QStringList &items, int columns);
PanelField CheckField(const QString &name, const QString &text);
PanelField NoteField(const QString &name, const QString &text);
PanelField FillButton(const QString &name, const QString &text, const QString &toolTip, std::vector<std::pair<QString, QString>> fills);

struct PanelGroup {
    static constexpr int ButtonRow = -1; // the band of the page's buttons: captions and fields in one line
    int band = 0;      // the band of the page it stands in, top to bottom
    QString title;
    bool framed = true; // a group box (titled or not); unframed, a plain column of its fields
    bool bare = false;  // framed groups: the grid stands on the page without its group box
    int spacing = -1;   // the grid's horizontal spacing (-1: the style's)
    int stretch = 0;    // its share of the band's free width
    int maxWidth = 0;
    int stretchColumn = -1; // the grid column that takes the group's free width
    std::vector<PanelField> fields;
};

PanelGroup Group(int band, const QString &title, std::vector<PanelField> fields, int stretch = 0);
PanelGroup Column(int band, std::vector<PanelField> fields); // unframed

struct FieldPanel {
    QString section;
    std::vector<PanelGroup> groups;
};

// The bound fields of a panel in its order: Count an integer, Radio a choice, Check a flag, the rest text.
std::vector<FieldSpec> PanelFields(const FieldPanel &panel);

// A question asked before a form finishes: its text (answered Yes to go on, No to stop) and the control to focus
// on No.
struct EntryIssue {
    QString message;
    QString focus;
};
// A row of a table of such questions: when `fails`, "\r" + what + "\n\rContinuar ?" is asked, focusing `focus`.
struct IssueRow {
    bool fails;
    const char *what; // UTF-8
    const char *focus;
};
// The questions of the failing rows, in the rows' order.
std::vector<EntryIssue> FailingIssues(std::initializer_list<IssueRow> rows);

// The values of a panel's fields as shown, by object name: a text field's text (a masked one with its mask), a
// radio group's checked place (-1 for none), a count's number, a check box "1" or "0".
using PanelTexts = std::map<QString, QString>;
// Reads a text from such values, trimmed (empty when missing).
QString TrimmedText(const PanelTexts &texts, const char *name);

// Keys accepted while typing (Backspace, Enter and Esc always pass and are not asked about).
bool DigitKey(QChar c);
bool TelephoneKey(QChar c);                      // digits, blank, "-", "/"
// A bank account number: digits, or a lone "." or "?" standing for "not given".
bool NibKeyAccepted(const QString &current, QChar c);
bool KeyAccepted(KeyRule rule, const QString &current, QChar c);
// Whether leaving a bank account number runs the check: neither empty nor "." nor "?".
bool NibNeedsCheck(const QString &nib);
// The check on leaving: true when the warning is due (the check fails or raises an error).
bool NibSuspect(const QString &nib);
QString NibWarning(); // "\n\rNIB possivelmente incorreto."
// The digits of a text typed through a mask ("1234-5  " gives "12345").
QString DigitsOf(const QString &text);

} // namespace tav
