/*
 * Turns quadro tables into bindings and computes their derived boxes. CheckQuadro first rejects
 * tables that cannot work. BindQuadro then walks the table once per subject column: it expands
 * "%1" in every control, section and key, gives the column's rows a control-sum group and rewrites
 * each derived box's operand keys into that column's controls. The DerivedField list it returns
 * keeps table order, so ComputeDerived can evaluate it in one pass, feeding each
 * Derivation::evaluate the operand values in operand order. The row and derivation makers only
 * fill a struct, so that tables read as lists.
 */
#include "Quadro.h"

#include "text/Rounding.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace tav {

// Operand values arrive in the order of Derivation::operands. first is 0 for an empty list, so
// Rate, Copy, Difference and Excess never read past the end. Sums and differences go through
// Round2, while Copy, Minimum and Maximum return an operand as it is.
double Derivation::evaluate(const std::vector<double> &values) const
{
    const double first = values.empty() ? 0.0 : values.front();
    switch (kind) {
    case Kind::None:
        return 0;
    case Kind::Sum: {
        double sum = 0;
        for (const double v : values)
            sum += v;
        return Round2(sum);
    }
    // Example: 1234.56 at rate 0.2 gives 246.912, which is returned rounded to cents as 246.91.
    case Kind::Rate:
        return Round2(first * rate);
    case Kind::Copy:
        return first;
    case Kind::Difference: {
        double result = first;
        for (std::size_t i = 1; i < values.size(); ++i)
            result -= values[i];
        return Round2(result);
    }
    case Kind::Minimum:
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    case Kind::Maximum:
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    // The first 'added' values add and the rest subtract: with added 2 and values 100, 50, 30 the
    // result is 100 + 50 - 30 = 120. An added count of 0 subtracts every operand.
    case Kind::SumLess: {
        double result = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
            result += int(i) < added ? values[i] : -values[i];
        return Round2(result);
    }
    // Works like Difference but is floored at 0 after rounding: 100 less 150 gives 0, not -50.
    case Kind::Excess: {
        double result = first;
        for (std::size_t i = 1; i < values.size(); ++i)
            result -= values[i];
        return std::max(Round2(result), 0.0);
    }
    }
    return 0;
}

namespace {

Derivation Make(Derivation::Kind kind, QStringList operands, double rate = 0)
{
    Derivation d;
    d.kind = kind;
    d.operands = std::move(operands);
    d.rate = rate;
    return d;
}

QuadroRow Row(const QString &box, const QString &caption, const QString &key, EntryType type)
{
    QuadroRow row;
    row.box = box;
    row.caption = caption;
    row.key = key;
    row.type = type;
    return row;
}

// Names the quadro in QuadroError messages, as "quadro 4 (title)".
QString QuadroName(const Quadro &quadro)
{
    return QStringLiteral("quadro %1 (%2)").arg(quadro.number, quadro.title);
}

} // namespace

Derivation SumOf(QStringList keys) { return Make(Derivation::Kind::Sum, std::move(keys)); }
Derivation RateOf(const QString &key, double rate) { return Make(Derivation::Kind::Rate, {key}, rate); }
Derivation CopyOf(const QString &key) { return Make(Derivation::Kind::Copy, {key}); }
// The base key is put in front, so evaluate reads it as the first operand and subtracts every
// other.
Derivation DifferenceOf(const QString &key, QStringList subtracted)
{
    subtracted.prepend(key);
    return Make(Derivation::Kind::Difference, std::move(subtracted));
}
Derivation MinimumOf(QStringList keys) { return Make(Derivation::Kind::Minimum, std::move(keys)); }
Derivation MaximumOf(QStringList keys) { return Make(Derivation::Kind::Maximum, std::move(keys)); }
// The added operands come first in the combined list and their count is kept in added, which
// evaluate uses to tell adding operands from subtracting ones.
Derivation SumLessOf(QStringList added, const QStringList &subtracted)
{
    const int count = int(added.size());
    Derivation d = Make(Derivation::Kind::SumLess, added + subtracted);
    d.added = count;
    return d;
}
Derivation ExcessOf(const QString &key, QStringList subtracted)
{
    subtracted.prepend(key);
    return Make(Derivation::Kind::Excess, std::move(subtracted));
}

QuadroRow AmountBox(const QString &box, const QString &caption, const QString &key, bool inControlSum)
{
    QuadroRow row = Row(box, caption, key, EntryType::Amount);
    row.inControlSum = inControlSum;
    return row;
}

QuadroRow DerivedBox(const QString &box, const QString &caption, const QString &key, Derivation derivation)
{
    QuadroRow row = Row(box, caption, key, EntryType::Amount);
    row.derivation = std::move(derivation);
    return row;
}

QuadroRow TextBox(const QString &box, const QString &caption, const QString &key, int maxLength)
{
    QuadroRow row = Row(box, caption, key, EntryType::Text);
    row.maxLength = maxLength;
    return row;
}

QuadroRow IntegerBox(const QString &box, const QString &caption, const QString &key, int minimum, int maximum)
{
    QuadroRow row = Row(box, caption, key, EntryType::Integer);
    row.minimum = minimum;
    row.maximum = maximum;
    return row;
}

QuadroRow DateBox(const QString &box, const QString &caption, const QString &key) { return Row(box, caption, key, EntryType::Date); }
QuadroRow TickBox(const QString &box, const QString &caption, const QString &key) { return Row(box, caption, key, EntryType::Bool); }

QuadroRow ChoiceBox(const QString &box, const QString &caption, const QString &key, QStringList choices)
{
    QuadroRow row = Row(box, caption, key, EntryType::Choice);
    row.choices = std::move(choices);
    return row;
}

QuadroRow Heading(const QString &caption)
{
    QuadroRow row;
    row.kind = QuadroRow::Kind::Heading;
    row.caption = caption;
    return row;
}

QuadroRow Beside(QuadroRow row)
{
    row.sameLine = true;
    return row;
}

QuadroRow NotData(QuadroRow row)
{
    row.dataRule = DataRule::Ignore;
    return row;
}

// Every "%1" is replaced, and a null subject removes it: "Soma_%1" gives "Soma_B" for 'B' and
// "Soma_" for a null subject.
QString ForSubject(QString text, QChar subject)
{
    return text.replace(QLatin1String("%1"), subject.isNull() ? QString() : QString(subject));
}

// A single-column quadro yields one null character, so loops over the columns run exactly once and
// BindQuadro then uses the form's subject.
QString QuadroColumns(const Quadro &quadro) { return quadro.subjects.isEmpty() ? QString(QChar()) : quadro.subjects; }

QString SubjectColumnHeading(QChar subject)
{
    // Lower-case letters are accepted. C, D and E map to Dependente 1, 2 and 3 by their distance
    // from C, and any other letter gets an empty caption.
    const QChar s = subject.toUpper();
    if (s == QLatin1Char('A') || s == QLatin1Char('B'))
        return QStringLiteral("Sujeito ") + s;
    if (s >= QLatin1Char('C') && s <= QLatin1Char('E'))
        return QStringLiteral("Dependente %1").arg(s.unicode() - 'C' + 1);
    return QString();
}

void CheckQuadro(const Quadro &quadro)
{
    QSet<QString> seen;     // rows before the current one
    QSet<QString> controls;
    // All box keys are gathered first, so an operand naming a later box is reported as coming
    // after the box rather than as no box of the quadro.
    QSet<QString> allKeys;
    bool anyInSum = false;
    for (const QuadroRow &row : quadro.rows) {
        if (row.kind == QuadroRow::Kind::Box)
            allKeys.insert(row.key);
    }
    for (const QuadroRow &row : quadro.rows) {
        if (row.kind != QuadroRow::Kind::Box)
            continue;
        const QString where = QuadroName(quadro) + ", box " + row.key;
        if (row.key.isEmpty())
            throw QuadroError((QuadroName(quadro) + ": a box without a key").toStdString());
        // Controls are compared after controlName's default of "C" + key, so a row whose explicit
        // control equals another row's default also clashes.
        if (controls.contains(row.controlName()))
            throw QuadroError((where + ": control " + row.controlName() + " used twice").toStdString());
        controls.insert(row.controlName());
        // Operand checks use the unexpanded keys, "%1" included. An operand equal to the row's own
        // key is not yet in seen and is rejected, which rules out a box derived from itself.
        for (const QString &operand : row.derivation.operands) {
            if (!allKeys.contains(operand))
                throw QuadroError((where + ": operand " + operand + " is no box of the quadro").toStdString());
            if (!seen.contains(operand))
                throw QuadroError((where + ": operand " + operand + " comes after the box").toStdString());
        }
        if (row.derivation.derived() && row.derivation.operands.isEmpty())
            throw QuadroError((where + ": a derived box without operands").toStdString());
        if (row.derivation.derived() && row.type != EntryType::Amount && row.type != EntryType::Float)
            throw QuadroError((where + ": only amounts can be derived").toStdString());
        anyInSum = anyInSum || row.inControlSum;
        seen.insert(row.key);
    }
    // A defined control sum needs at least one row marked inControlSum.
    if (quadro.controlSum.defined() && !anyInSum)
        throw QuadroError((QuadroName(quadro) + ": a control sum without rows").toStdString());
}

QuadroBinding BindQuadro(const Quadro &quadro, QChar formSubject, int firstSumGroup)
{
    CheckQuadro(quadro);
    QuadroBinding binding;
    const QString columns = QuadroColumns(quadro);
    const bool perColumn = !quadro.subjects.isEmpty();
    // One pass per column: a subject-column quadro binds every row once per letter, and a
    // single-column one binds them once with formSubject.
    for (int c = 0; c < columns.size(); ++c) {
        const QChar subject = perColumn ? columns[c] : formSubject;
        // Groups count up per column from firstSumGroup: with subjects "AB" and firstSumGroup 3,
        // column A gets group 3 and B gets group 4. Group 0 marks a field outside any control sum.
        const int group = quadro.controlSum.defined() ? firstSumGroup + c : 0;
        // Reset per column, so operands resolve to the controls of the same subject column.
        // CheckQuadro has made every operand precede its box, so the lookup finds them.
        QHash<QString, QString> controlOfKey;
        for (const QuadroRow &row : quadro.rows) {
            if (row.kind != QuadroRow::Kind::Box)
                continue;
            const QString control = ForSubject(row.controlName(), subject);
            controlOfKey.insert(row.key, control);
            // A row falls back to the quadro's section. The field carries its subject letter only
            // in a subject-column quadro, and it joins the column's group only when marked
            // inControlSum.
            FieldSpec field(control, ForSubject(row.section.isEmpty() ? quadro.section : row.section, subject),
                            ForSubject(row.key, subject), row.type, perColumn ? subject : QChar(),
                            row.inControlSum ? group : 0, row.dataRule, row.defaultValue);
            binding.fields.push_back(field);
            if (row.derivation.derived()) {
                DerivedField derived{control, row.derivation};
                for (QString &operand : derived.derivation.operands)
                    operand = controlOfKey.value(operand);
                binding.derived.push_back(derived);
            }
        }
        // One control-sum box per column, in the same group as the rows it totals.
        if (quadro.controlSum.defined()) {
            const QuadroControlSum &sum = quadro.controlSum;
            SumSpec spec(ForSubject(sum.control, subject), ForSubject(sum.section.isEmpty() ? quadro.section : sum.section, subject),
                         ForSubject(sum.key, subject), group, sum.countsForData);
            spec.correctionMarksModified = sum.correctionMarksModified;
            binding.sums.push_back(spec);
        }
    }
    return binding;
}

void ComputeDerived(const std::vector<DerivedField> &derived, const std::function<double(const QString &)> &value,
                    const std::function<void(const QString &, double)> &store)
{
    // Reused across boxes. Boxes are evaluated in list order, so when a derived box is an operand
    // of a later one, its new value is stored first; the later box sees it if value reads back
    // what store wrote.
    std::vector<double> operands;
    for (const DerivedField &d : derived) {
        operands.clear();
        for (const QString &control : d.derivation.operands)
            operands.push_back(value(control));
        store(d.control, d.derivation.evaluate(operands));
    }
}

} // namespace tav
