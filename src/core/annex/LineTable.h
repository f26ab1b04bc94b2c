#pragma once

#include "AnnexFields.h"
#include "Quadro.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tav {

// A quadro of N lines under typed columns (Annex J's income abroad, Annex H's deductions from the tax, Annex E's
// income from shares): each line has one box per column; in a column's key and control "%n" stands for the
// line's name and "%i" for its place (1 for the first line); an amount column may have its total ("TOTAL",
// "Soma de Controlo").
struct LineColumn {
    enum class Kind {
        Text,   // a free text (an entity)
        Code,   // a short code typed or picked from its list (the page opens the list)
        Holder, // whose line it is: a list of holders that also takes a typed taxpayer number
        Choice, // one item of a fixed list, stored as its position (or its text, or as the value map gives)
        Amount, // euros
        Date
    };
    Kind kind = Kind::Text;
    QString heading;   // above the column ("País"); may hold "\n"
    QString over;      // a heading across this and the next columns with the same one ("Rendimentos")
    QString key;       // document key, "%n" the line number ("%n_Ent")
    QString control;   // control name, "%n" the line number ("C_5_%n_Ent")
    int maxLength = 0; // texts and codes (0: no limit)
    QStringList choices;        // Holder, Choice
    bool storedAsText = false;  // Choice: the item's text is stored, not its position
    bool clearOnDelete = true;  // Choice: Delete or Backspace leaves the line without a choice
    int width = 0;              // a fixed width of the box (0: as wide as it needs)
    int listWidth = 0;          // Choice: the width of the list while it is dropped down
    QString pickControl;        // Code: the button beside the box that opens the code's list ("%n"); none: no button
    QString pickTip;            // the button's tool tip
    DataRule dataRule = DataRule::ByType;
    QVariant defaultValue;      // read default where the type has one
    ValueMap map;               // stored <-> shown, when the stored value is not what the box shows
    // An amount column's total, one box below the column: its document key and control (none when empty).
    QString totalKey;
    QString totalControl;

    EntryType type() const;
};

// What a line lacks: the columns that have no data while the trigger column has, and the message that says so.
struct LineRule {
    QString trigger;          // the key pattern of the column whose data makes the line need the others
    QStringList missing;      // key patterns of the columns that lack data, exactly this set
    QString message;
};

// One line: its name ("%n": "20", "A"), the box number shown before it and an optional caption.
struct TableLine {
    QString name;
    QString box;
    QString caption;
};
// Lines named by their numbers first .. first + count - 1, each showing its number (padded with zeros to
// labelWidth) as its box.
std::vector<TableLine> NumberedLines(int first, int count, int labelWidth = 0);

struct LineTable {
    QString number;        // "5"
    QString title;
    QString section;       // the document section of every box
    QString intro;         // a text between the heading and the lines
    std::vector<TableLine> lines;
    bool boxedLabels = true; // the line's box number framed (as the form's box numbers), or a plain label
    int labelColumn = 0;   // the line's box number is drawn before the column of this index
    int blocks = 1;        // the lines drawn in this many blocks side by side
    std::vector<LineColumn> columns;
    QString totalCaption = QStringLiteral("TOTAL");
    QString totalBox;      // the box number of the totals line
    // The totals stored are the sums of the lines themselves, whatever the total boxes show.
    bool totalsFromLines = false;
    std::vector<LineRule> rules;
};

// Expands "%n" to the line's name and "%i" to its place (line 0-based).
QString ForLine(const LineTable &table, QString text, int line);
// The control of a column on a line (0-based).
QString LineControl(const LineTable &table, int line, int column);
// The column of a key pattern (-1: none).
int LineColumnOf(const LineTable &table, const QString &key);

// The fields (line by line, columns in order) and the column totals (control-sum groups from firstSumGroup on,
// one per column with a total) of a line table. Throws QuadroError for a table that cannot work: a total on a
// column that is no amount, a rule naming no column, two columns with one control.
QuadroBinding BindLineTable(const LineTable &table, int firstSumGroup = 1);

// The first line (0-based) that breaks a rule, with the rule's message; line -1 when every line is complete.
// value(line, column) is the shown value of a line's box (line 0-based).
struct LineProblem {
    int line = -1;
    QString message;
};
LineProblem FindIncompleteLine(const LineTable &table, const std::function<QVariant(int line, int column)> &value);

// Row makers for the columns.
LineColumn TextColumn(const QString &heading, const QString &key, const QString &control, int maxLength = 0);
LineColumn CodeColumn(const QString &heading, const QString &key, const QString &control, int maxLength);
LineColumn HolderColumn(const QString &heading, const QString &key, const QString &control, QStringList holders);
LineColumn ChoiceColumn(const QString &heading, const QString &key, const QString &control, QStringList choices);
LineColumn AmountColumn(const QString &heading, const QString &key, const QString &control, const QString &totalKey = QString(),
                        const QString &totalControl = QString());

} // namespace tav
