/*
 * Turns a LineTable — lines, plus columns whose keys and controls carry "%n" and "%i" placeholders
 * — into FieldSpecs and SumSpecs. Binding also checks the table for mistakes and throws
 * QuadroError when it finds one. ForLine expands the placeholders for one line, and BindLineTable
 * applies it to every cell in line-major order. FindIncompleteLine reads cell values through a
 * callback indexed by line and column and matches them against the table's rules. The column
 * factories at the end fill the fields each kind needs.
 */
#include "LineTable.h"

#include <QSet>

namespace tav {

namespace {

LineColumn Column(LineColumn::Kind kind, const QString &heading, const QString &key, const QString &control)
{
    LineColumn c;
    c.kind = kind;
    c.heading = heading;
    c.key = key;
    c.control = control;
    return c;
}

// Names the table in error messages, as "quadro 14 (title)".
QString TableName(const LineTable &table) { return QStringLiteral("quadro %1 (%2)").arg(table.number, table.title); }

} // namespace

// A holder is always stored as choice text; a plain choice only when storedAsText. The last return
// is reached only for a kind outside the enum.
EntryType LineColumn::type() const
{
    switch (kind) {
    case Kind::Text:
    case Kind::Code:
        return EntryType::Text;
    case Kind::Holder:
        return EntryType::ChoiceText;
    case Kind::Choice:
        return storedAsText ? EntryType::ChoiceText : EntryType::Choice;
    case Kind::Amount:
        return EntryType::Amount;
    case Kind::Date:
        return EntryType::Date;
    }
    return EntryType::Text;
}

// Gives each line its plain number as name and a zero-padded copy as the second field. For example
// first 3, count 2 and width 2 give ("3", "03") and ("4", "04").
std::vector<TableLine> NumberedLines(int first, int count, int labelWidth)
{
    std::vector<TableLine> lines;
    for (int n = first; n < first + count; ++n)
        lines.push_back({QString::number(n), QStringLiteral("%1").arg(n, labelWidth, 10, QLatin1Char('0')), QString()});
    return lines;
}

QString ForLine(const LineTable &table, QString text, int line)
{
    return text.replace(QLatin1String("%n"), table.lines[line].name).replace(QLatin1String("%i"), QString::number(line + 1));
}

QString LineControl(const LineTable &table, int line, int column) { return ForLine(table, table.columns[column].control, line); }

// The first column with this key, or -1 when none has it.
int LineColumnOf(const LineTable &table, const QString &key)
{
    for (int c = 0; c < int(table.columns.size()); ++c) {
        if (table.columns[c].key == key)
            return c;
    }
    return -1;
}

// The first pass rejects repeated control templates and amount-less totals. It gives each totalled
// column its own sum group counting from firstSumGroup: with 1 and two totalled columns, groups 1
// and 2. Columns without a total stay in group 0.
QuadroBinding BindLineTable(const LineTable &table, int firstSumGroup)
{
    QuadroBinding binding;
    std::vector<int> groups(table.columns.size(), 0);
    QSet<QString> controls;
    int group = firstSumGroup;
    for (int c = 0; c < int(table.columns.size()); ++c) {
        const LineColumn &column = table.columns[c];
        const QString where = TableName(table) + ", column " + column.key;
        // Templates are compared before expansion, since two equal templates would give the same
        // control on every line.
        if (controls.contains(column.control))
            throw QuadroError((where + ": control " + column.control + " used twice").toStdString());
        controls.insert(column.control);
        if (column.totalKey.isEmpty())
            continue;
        if (column.kind != LineColumn::Kind::Amount)
            throw QuadroError((where + ": a total of a column that is no amount").toStdString());
        groups[c] = group;
        SumSpec sum(column.totalControl, table.section, column.totalKey, group++);
        sum.storedAsTotal = table.totalsFromLines;
        binding.sums.push_back(sum);
    }
    // Rules may name only existing column keys; FindIncompleteLine indexes columns by LineColumnOf
    // without checking for -1 and depends on this.
    for (const LineRule &rule : table.rules) {
        QStringList named = rule.missing;
        named << rule.trigger;
        for (const QString &key : named) {
            if (LineColumnOf(table, key) < 0)
                throw QuadroError((TableName(table) + ": a rule names " + key + ", no column of the table").toStdString());
        }
    }
    for (int line = 0; line < int(table.lines.size()); ++line) {
        for (int c = 0; c < int(table.columns.size()); ++c) {
            const LineColumn &column = table.columns[c];
            FieldSpec field(LineControl(table, line, c), table.section, ForLine(table, column.key, line), column.type(), QChar(),
                            groups[c], column.dataRule, column.defaultValue);
            field.map = column.map;
            binding.fields.push_back(field);
        }
    }
    return binding;
}

// Returns the first line, in line order, whose empty cells exactly match one rule. For each rule
// whose trigger holds on a line, it gathers the empty keys over every rule with that trigger. It
// returns when they equal this rule's missing set. With rules X→{A} and X→{A,B} and both A and B
// empty, only the second matches. No match gives a default LineProblem.
LineProblem FindIncompleteLine(const LineTable &table, const std::function<QVariant(int line, int column)> &value)
{
    for (int line = 0; line < int(table.lines.size()); ++line) {
        auto holds = [&](const QString &key) {
            const int c = LineColumnOf(table, key);
            return HoldsData(table.columns[c].type(), value(line, c));
        };
        for (const LineRule &rule : table.rules) {
            if (!holds(rule.trigger))
                continue;
            QStringList missing;
            for (const LineRule &other : table.rules) {
                if (other.trigger != rule.trigger)
                    continue;
                for (const QString &key : other.missing) {
                    if (!missing.contains(key) && !holds(key))
                        missing << key;
                }
            }
            QStringList wanted = rule.missing;
            wanted.sort();
            missing.sort();
            if (missing == wanted)
                return {line, rule.message};
        }
    }
    return {};
}

LineColumn TextColumn(const QString &heading, const QString &key, const QString &control, int maxLength)
{
    LineColumn c = Column(LineColumn::Kind::Text, heading, key, control);
    c.maxLength = maxLength;
    return c;
}

LineColumn CodeColumn(const QString &heading, const QString &key, const QString &control, int maxLength)
{
    LineColumn c = Column(LineColumn::Kind::Code, heading, key, control);
    c.maxLength = maxLength;
    return c;
}

LineColumn HolderColumn(const QString &heading, const QString &key, const QString &control, QStringList holders)
{
    LineColumn c = Column(LineColumn::Kind::Holder, heading, key, control);
    c.choices = std::move(holders);
    return c;
}

LineColumn ChoiceColumn(const QString &heading, const QString &key, const QString &control, QStringList choices)
{
    LineColumn c = Column(LineColumn::Kind::Choice, heading, key, control);
    c.choices = std::move(choices);
    return c;
}

// An empty totalKey leaves the column without a sum; BindLineTable only totals amount columns with
// a key.
LineColumn AmountColumn(const QString &heading, const QString &key, const QString &control, const QString &totalKey,
                        const QString &totalControl)
{
    LineColumn c = Column(LineColumn::Kind::Amount, heading, key, control);
    c.totalKey = totalKey;
    c.totalControl = totalControl;
    return c;
}

} // namespace tav
