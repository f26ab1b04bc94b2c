/*
 * Builds the fields and groups of a field panel, filters keys as they are typed, and checks bank
 * numbers (NIB). The builders fill a shared length whose meaning depends on the kind: maximum
 * length for texts, maximum value for counts, number of columns for radio groups. PanelFields
 * turns every field that has a key into a FieldSpec of the panel's section, typed by its kind.
 * KeyAccepted takes a rule, the text typed so far and the new character, and passes them to the
 * matching filter.
 */
#include "FieldPanel.h"

#include "text/Helpers.h"

namespace tav {

namespace {

PanelField Field(PanelKind kind, const QString &name, const QString &caption, int length = 0)
{
    PanelField f;
    f.kind = kind;
    f.name = name;
    f.caption = caption;
    f.length = length;
    return f;
}

// Counts map to integers, radios to choices and checks to booleans, and every other kind is stored
// as text.
EntryType TypeOf(PanelKind kind)
{
    switch (kind) {
    case PanelKind::Count:
        return EntryType::Integer;
    case PanelKind::Radio:
        return EntryType::Choice;
    case PanelKind::Check:
        return EntryType::Bool;
    default:
        return EntryType::Text;
    }
}

} // namespace

PanelField TextField(const QString &name, const QString &caption, int maxLength, int shownChars)
{
    PanelField f = Field(PanelKind::Text, name, caption, maxLength);
    f.shown = shownChars;
    return f;
}

PanelField DigitsField(const QString &name, const QString &caption, int maxLength, int shownChars)
{
    // Chains the digit key rule onto a plain text field.
    return TextField(name, caption, maxLength, shownChars).taking(KeyRule::Digits);
}

PanelField NifField(const QString &name, const QString &caption)
{
    // A nine-character digit field with the NIF check added when the field is left.
    return DigitsField(name, caption, 9).checked(LeaveCheck::Nif);
}

PanelField NibField(const QString &name, const QString &caption)
{
    // Up to 21 characters, with the NIB key rule and the NIB check when the field is left.
    return TextField(name, caption, 21).taking(KeyRule::Nib).checked(LeaveCheck::Nib);
}

// Here the length holds the largest count allowed.
PanelField CountField(const QString &name, const QString &caption, int maximum) { return Field(PanelKind::Count, name, caption, maximum); }

PanelField MaskedField(const QString &name, const QString &caption, const QString &mask, const QString &keeps)
{
    PanelField f = Field(PanelKind::Masked, name, caption);
    f.mask = mask;
    f.keeps = keeps;
    return f;
}

PanelField HiddenField(const QString &name, int maxLength) { return Field(PanelKind::Hidden, name, QString(), maxLength); }

PanelField RadioField(const QString &name, const QString &title, const QStringList &items, int columns)
{
    // Here the length holds the number of columns of the radio group.
    PanelField f = Field(PanelKind::Radio, name, title, columns);
    f.items = items;
    return f;
}

PanelField CheckField(const QString &name, const QString &text) { return Field(PanelKind::Check, name, text); }

PanelField NoteField(const QString &name, const QString &text) { return Field(PanelKind::Note, name, text); }

PanelField FillButton(const QString &name, const QString &text, const QString &toolTip, std::vector<std::pair<QString, QString>> fills)
{
    PanelField f = Field(PanelKind::Button, name, text);
    f.toolTip = toolTip;
    f.fills = std::move(fills);
    return f;
}

PanelGroup Group(int band, const QString &title, std::vector<PanelField> fields, int stretch)
{
    PanelGroup g;
    g.band = band;
    g.title = title;
    g.stretch = stretch;
    g.fields = std::move(fields);
    return g;
}

PanelGroup Column(int band, std::vector<PanelField> fields)
{
    // An untitled group drawn without a frame.
    PanelGroup g = Group(band, QString(), std::move(fields));
    g.framed = false;
    return g;
}

std::vector<FieldSpec> PanelFields(const FieldPanel &panel)
{
    std::vector<FieldSpec> specs;
    for (const PanelGroup &g : panel.groups) {
        for (const PanelField &f : g.fields) {
            // Fields with an empty key give no spec, so they are shown on the panel but never
            // stored.
            if (!f.key.isEmpty())
                specs.emplace_back(f.name, panel.section, f.key, TypeOf(f.kind), QChar(), 0, DataRule::ByType, f.defaultValue);
        }
    }
    return specs;
}

bool DigitKey(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool TelephoneKey(QChar c) { return DigitKey(c) || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/'); }

// Only the first character may be '.' or '?', and such an entry then takes nothing more; any other
// entry takes only digits, so "12" accepts '3' while "?" rejects '1'.
bool NibKeyAccepted(const QString &current, QChar c)
{
    if (current.isEmpty())
        return DigitKey(c) || c == QLatin1Char('.') || c == QLatin1Char('?');
    if (current.startsWith(QLatin1Char('.')) || current.startsWith(QLatin1Char('?')))
        return false;
    return DigitKey(c);
}

bool KeyAccepted(KeyRule rule, const QString &current, QChar c)
{
    switch (rule) {
    case KeyRule::Digits:
        return DigitKey(c);
    case KeyRule::Telephone:
        return TelephoneKey(c);
    case KeyRule::Nib:
        return NibKeyAccepted(current, c);
    // The Any rule, like any value not listed here, accepts every character.
    case KeyRule::Any:
        break;
    }
    return true;
}

// An empty entry or a lone "." or "?" is not checked as a bank number.
bool NibNeedsCheck(const QString &nib) { return !nib.isEmpty() && nib != QLatin1String(".") && nib != QLatin1String("?"); }

bool NibSuspect(const QString &nib)
{
    try {
        return !NibValid(nib);
    } catch (...) {
        return true; // an error while checking counts as a failed check
    }
}

// The warning begins with a line break and a carriage return before its text.
QString NibWarning() { return QStringLiteral("\n\rNIB possivelmente incorreto."); }

// Keeps only the ASCII digits, so "12-34 5" gives "12345".
QString DigitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (DigitKey(c))
            digits += c;
    }
    return digits;
}

} // namespace tav
