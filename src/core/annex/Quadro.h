#pragma once

#include "AnnexFields.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace tav {

// A computed, read-only box: its value follows other boxes of the same quadro (and the same subject column).
struct Derivation {
    enum class Kind {
        None,       // typed by the user
        Sum,        // the sum of the operands
        Rate,       // the first operand times the rate, rounded to cents
        Copy,       // the first operand
        Difference, // the first operand less the others
        Minimum,    // the smallest operand
        Maximum,    // the largest operand
        SumLess,    // the first 'added' operands less the others
        Excess      // the first operand less the others, or 0 when that is below 0
    };
    Kind kind = Kind::None;
    QStringList operands; // row keys of the same quadro ("%1" standing for the subject letter is allowed)
    double rate = 0;
    int added = 0; // SumLess: how many operands add

    bool derived() const { return kind != Kind::None; }
    // The value from the operands' values, in the order of the operands.
    double evaluate(const std::vector<double> &values) const;
};

Derivation SumOf(QStringList keys);
Derivation RateOf(const QString &key, double rate);
Derivation CopyOf(const QString &key);
Derivation DifferenceOf(const QString &key, QStringList subtracted);
Derivation MinimumOf(QStringList keys);
Derivation MaximumOf(QStringList keys);
Derivation SumLessOf(QStringList added, const QStringList &subtracted);
Derivation ExcessOf(const QString &key, QStringList subtracted);

// One row of a quadro: a box of the official form, typed or derived.
//
// In a quadro with subject columns, "%1" in the key, control and section stands for the subject letter and the
// row has one box per column; in a single-column quadro of a per-subject form "%1" is that form's subject.
struct QuadroRow {
    enum class Kind {
        Box,     // a box with its caption
        Heading  // a caption across the grid ("REGIME SIMPLIFICADO", "Receitas")
    };
    Kind kind = Kind::Box;
    QString box;            // the box number shown beside the row; empty: none
    QString caption;
    QString key;            // document key
    EntryType type = EntryType::Amount;
    Derivation derivation;  // derived boxes are read-only and written like typed ones
    bool inControlSum = false; // adds to the quadro's control sum of its column
    DataRule dataRule = DataRule::ByType;
    bool readOnly = false;  // shown and kept, but written by another page
    bool sameLine = false;  // drawn to the right of the previous row (a rate box beside its base: "x 0,20 =")
    QString group;          // rows in a run with the same group share a vertical label
    QString control;        // control name; empty: "C" + key
    QString section;        // empty: the quadro's section
    QVariant defaultValue;  // read default where the type has one
    QStringList choices;    // the items of a Choice or ChoiceText row
    int maxLength = 0;      // texts: the longest text the box takes (0: no limit)
    int minimum = 0, maximum = 99; // integers

    QString controlName() const { return control.isEmpty() ? QStringLiteral("C") + key : control; }
};

// Row makers, so that a quadro table reads as a list of boxes.
QuadroRow AmountBox(const QString &box, const QString &caption, const QString &key, bool inControlSum = false);
QuadroRow DerivedBox(const QString &box, const QString &caption, const QString &key, Derivation derivation);
QuadroRow TextBox(const QString &box, const QString &caption, const QString &key, int maxLength);
QuadroRow IntegerBox(const QString &box, const QString &caption, const QString &key, int minimum, int maximum);
QuadroRow DateBox(const QString &box, const QString &caption, const QString &key);
QuadroRow TickBox(const QString &box, const QString &caption, const QString &key);
QuadroRow ChoiceBox(const QString &box, const QString &caption, const QString &key, QStringList choices);
QuadroRow Heading(const QString &caption);
// A row drawn on the same line as the one before it.
QuadroRow Beside(QuadroRow row);
// A row that never counts for the has-data flag (dates, years, choices).
QuadroRow NotData(QuadroRow row);

// The control sum of a quadro with its box ("Soma de Controlo"): one read-only total per subject column of the
// rows marked inControlSum, stored under the key ("%1" is the subject letter).
struct QuadroControlSum {
    QString box;
    QString caption = QStringLiteral("Soma de Controlo");
    QString section;
    QString key;
    QString control = QStringLiteral("Soma_%1");
    bool countsForData = true;
    bool correctionMarksModified = true;
    bool defined() const { return !key.isEmpty(); }
};

// A quadro of an official form as one table: its heading, its rows and the columns per subject.
struct Quadro {
    QString number;       // "4"; shown before the title
    QString title;
    QString section;      // the document section of its rows ("%1" is the subject letter)
    QString subjects;     // one column per subject letter ("ABCDE"); empty: one column
    std::vector<QuadroRow> rows;
    QuadroControlSum controlSum;
};

// A derived box bound to its operands' controls.
struct DerivedField {
    QString control;
    Derivation derivation;  // operands are control names
};

// What the binder needs of a quadro: its fields (typed and derived), control sums and derived boxes, with
// every "%1" expanded.
struct QuadroBinding {
    std::vector<FieldSpec> fields;
    std::vector<SumSpec> sums;
    std::vector<DerivedField> derived; // in an order in which each box's operands come first
};

// The letter that stands for "%1" in a single-column quadro of a per-subject form (null: the quadro's texts
// hold no "%1").
QuadroBinding BindQuadro(const Quadro &quadro, QChar formSubject = QChar(), int firstSumGroup = 1);

// A quadro table that cannot work: a derived box whose operand is no row of the quadro, or that comes after
// the box (derived boxes are computed in table order), two rows with one control, a control sum without rows.
class QuadroError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
// Throws QuadroError naming the quadro and the row.
void CheckQuadro(const Quadro &quadro);

// The columns of a quadro: its subject letters, or the one "column" of a single-column quadro.
QString QuadroColumns(const Quadro &quadro);
// Expands "%1" to the subject (nothing when the subject is null).
QString ForSubject(QString text, QChar subject);
// The caption of a subject column: "Sujeito A", "Sujeito B", "Dependente 1" .. "Dependente 3".
QString SubjectColumnHeading(QChar subject);

// Computes every derived box from the others: value reads a control's value, store writes a derived one.
void ComputeDerived(const std::vector<DerivedField> &derived, const std::function<double(const QString &)> &value,
                    const std::function<void(const QString &, double)> &store);

} // namespace tav
