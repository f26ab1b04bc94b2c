#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

namespace tav {

class IniFile;

// How a field's value is kept in the declaration document.
enum class EntryType {
    Amount,   // euros; read and written through the rounding reader and writer; missing reads 0
    Float,    // a plain float (percentages, year counts); missing reads the default
    Integer,  // spin edits; missing reads the default
    Text,     // strings; missing reads the default
    Bool,     // check boxes; missing reads false
    Date,     // a float holding the day count (0 = no date)
    Choice,   // the index of a radio group or list as an integer; -1 = nothing chosen
    ChoiceText // the text of a list's selection; empty = nothing chosen
};

// Which values count when a page decides whether it holds data.
enum class DataRule {
    ByType, // amount/float/integer/date not 0, text not empty, bool true, choice made
    Ignore  // never counts
};

// How a stored value is shown where the two differ (a nature stored as its position in the list less 4, a
// holder stored by its subject's letter); without functions the value is shown as stored.
struct ValueMap {
    std::function<QVariant(const QVariant &)> toShown;
    std::function<QVariant(const QVariant &)> toStored;
    QVariant shown(const QVariant &stored) const { return toShown ? toShown(stored) : stored; }
    QVariant stored(const QVariant &shown) const { return toStored ? toStored(shown) : shown; }
};

// One field of an entry form: the control that shows it and the document key that keeps it.
struct FieldSpec {
    FieldSpec() = default;
    FieldSpec(QString control_, QString section_, QString key_, EntryType type_ = EntryType::Amount,
              QChar subject_ = QChar(), int sumGroup_ = 0, DataRule dataRule_ = DataRule::ByType,
              QVariant defaultValue_ = QVariant())
        : control(std::move(control_)), section(std::move(section_)), key(std::move(key_)), type(type_),
          subject(subject_), sumGroup(sumGroup_), dataRule(dataRule_), defaultValue(std::move(defaultValue_))
    {
    }

    QString control;           // the control's object name
    QString section;
    QString key;
    EntryType type = EntryType::Amount;
    QChar subject;             // the subject column the field belongs to (null: none)
    int sumGroup = 0;          // control-sum group the amount adds to (0: none)
    DataRule dataRule = DataRule::ByType;
    QVariant defaultValue;     // read default where the type has one (Float, Integer, Text, Choice)
    ValueMap map;              // stored <-> shown
};

// A read-only "Soma de Controlo" field: the total of the amounts carrying its group, stored like an amount.
struct SumSpec {
    SumSpec() = default;
    SumSpec(QString control_, QString section_, QString key_, int group_, bool countsForData_ = true)
        : control(std::move(control_)), section(std::move(section_)), key(std::move(key_)), group(group_),
          countsForData(countsForData_)
    {
    }

    QString control;
    QString section;
    QString key;
    int group = 0;
    bool countsForData = true; // control sums count for the page's has-data flag unless stated
    // A stored sum that differs from its boxes is corrected on load; the correction marks the household
    // modified unless the sum is only a running total that the program writes anew anyway.
    bool correctionMarksModified = true;
    // Stored as the total of its amounts themselves, whatever the box shows.
    bool storedAsTotal = false;
};

// A has-data flag written when the page closes. With no controls listed, every field and sum of the page
// counts (by its rule); otherwise only the named controls. A custom rule replaces the general one.
struct FlagSpec {
    using Rule = std::function<bool(const std::map<QString, QVariant> &values)>;
    FlagSpec() = default;
    FlagSpec(QString section_, QString key_, QStringList controls_ = QStringList(), Rule custom_ = Rule())
        : section(std::move(section_)), key(std::move(key_)), controls(std::move(controls_)), custom(std::move(custom_))
    {
    }

    QString section;
    QString key;
    QStringList controls;
    Rule custom;
};

// The document value of a field, normalised to its type (double, int, QString or bool).
QVariant ReadField(const IniFile &doc, const FieldSpec &field);
void WriteField(IniFile &doc, const FieldSpec &field, const QVariant &value);
// The empty value of a type: 0, "", false, -1 for a choice.
QVariant EmptyValue(EntryType type);
// Whether a value counts as data under the general rule of its type.
bool HoldsData(EntryType type, const QVariant &value);

// Whether a form with a column per subject shows subject B's column: only for married (0) or unmarried
// partners (3); the civil state reads 1 when missing.
bool SubjectBApplies(const IniFile &doc);

// Expands a table of rows into one field per subject column: every "%1" in a row's control, section and key
// becomes the subject letter; the column number (1 for A .. 5 for E) becomes the control-sum group when
// withSumGroups is set.
std::vector<FieldSpec> SubjectColumns(const std::vector<FieldSpec> &rows, const QString &subjects = QStringLiteral("ABCDE"),
                                      bool withSumGroups = true);
int SubjectColumnNumber(QChar subject); // A=1 .. E=5, 0 for anything else

// The arithmetic of control sums, the delta rule: the sum remembers the value it counts for each amount (its
// value when loaded, or when it was last left); when an amount is left, the sum becomes sum - remembered + new
// value. Remembered per amount, never as "the last field entered", the sum stays right when a field is left
// without having been entered (a message box took the focus in between) or is left twice.
class ControlSums {
public:
    void set(int group, double value) { sums_[group] = value; }
    double value(int group) const;
    // The value the sum counts for an amount.
    void count(const QString &field, double value) { counted_[field] = value; }
    // Applies the delta rule to the group for an amount that is left and returns the new sum.
    double leave(int group, const QString &field, double newValue);
    // Recomputes every group from scratch from (group, value) pairs; returns the groups whose sum changed.
    std::vector<int> recompute(const std::vector<std::pair<int, double>> &amounts, const std::vector<int> &groups);

private:
    std::map<int, double> sums_;
    std::map<QString, double> counted_;
};

} // namespace tav
