// Every quadro table of the entry forms, checked in one place: each builds, its boxes and keys are its own, its
// boxes have types that work, its control sums have rows and its derived boxes compute from boxes of their
// quadro. A table that breaks any of these fails here, whether or not a window test opens its page.
#include "annex/QuadroCatalogue.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace tav;

namespace {

std::string Where(const CataloguedQuadro &q)
{
    return (q.page + QStringLiteral(" quadro ") + q.quadro.number + QStringLiteral(" ") + q.quadro.title).toStdString();
}

} // namespace

TEST(QuadroCatalogue, EveryTableBuilds)
{
    const std::vector<CataloguedQuadro> all = AllQuadros();
    ASSERT_FALSE(all.empty());
    for (const CataloguedQuadro &q : all) {
        SCOPED_TRACE(Where(q));
        EXPECT_NO_THROW(CheckQuadro(q.quadro));
        const QuadroBinding binding = BindQuadro(q.quadro, q.subject);
        EXPECT_FALSE(binding.fields.empty());
        // Every "%1" is bound: a key or section left with it would be written under that text.
        for (const FieldSpec &f : binding.fields) {
            EXPECT_FALSE(f.key.contains(QLatin1String("%1"))) << f.key.toStdString();
            EXPECT_FALSE(f.section.contains(QLatin1String("%1"))) << f.section.toStdString();
            EXPECT_FALSE(f.section.isEmpty()) << f.control.toStdString();
        }
    }
}

// Within one quadro a box number names one row; on one page a control names one field.
TEST(QuadroCatalogue, BoxesAndControlsAreUnique)
{
    QHash<QString, QSet<QString>> controlsOfPage;
    for (const CataloguedQuadro &q : AllQuadros()) {
        SCOPED_TRACE(Where(q));
        QSet<QString> boxes;
        for (const QuadroRow &row : q.quadro.rows) {
            if (row.kind != QuadroRow::Kind::Box || row.box.isEmpty())
                continue;
            EXPECT_FALSE(boxes.contains(row.box)) << "box " << row.box.toStdString();
            boxes.insert(row.box);
        }
        const QuadroBinding binding = BindQuadro(q.quadro, q.subject);
        QSet<QString> &controls = controlsOfPage[q.page];
        QStringList names;
        for (const FieldSpec &f : binding.fields)
            names << f.control;
        for (const SumSpec &s : binding.sums)
            names << s.control;
        for (const QString &name : names) {
            EXPECT_FALSE(controls.contains(name)) << "control " << name.toStdString();
            controls.insert(name);
        }
    }
}

// A document key is typed on one page only: two boxes typed into one key would overwrite each other. A box
// shown read-only keeps a key another page writes.
TEST(QuadroCatalogue, EveryKeyIsTypedInOnePlace)
{
    QHash<QString, std::string> typedAt;
    for (const CataloguedQuadro &q : AllQuadros()) {
        SCOPED_TRACE(Where(q));
        QSet<QString> readOnlyControls;
        for (const QuadroRow &row : q.quadro.rows) {
            if (row.readOnly)
                readOnlyControls.insert(ForSubject(row.controlName(), q.subject));
        }
        const QuadroBinding binding = BindQuadro(q.quadro, q.subject);
        for (const FieldSpec &f : binding.fields) {
            if (readOnlyControls.contains(f.control))
                continue;
            const QString key = f.section + QLatin1Char('/') + f.key;
            EXPECT_FALSE(typedAt.contains(key)) << key.toStdString() << " also on " << typedAt.value(key);
            typedAt.insert(key, Where(q));
        }
        for (const SumSpec &s : binding.sums) {
            const QString key = s.section + QLatin1Char('/') + s.key;
            EXPECT_FALSE(typedAt.contains(key)) << key.toStdString() << " also on " << typedAt.value(key);
            typedAt.insert(key, Where(q));
        }
    }
}

// Derived boxes and control sums are amounts; lists have items; integers a range; a control sum has rows and a
// row only adds to a control sum that exists.
TEST(QuadroCatalogue, TypesSumsAndRulesFit)
{
    for (const CataloguedQuadro &q : AllQuadros()) {
        SCOPED_TRACE(Where(q));
        int summed = 0;
        for (const QuadroRow &row : q.quadro.rows) {
            if (row.kind == QuadroRow::Kind::Heading) {
                EXPECT_TRUE(row.key.isEmpty()) << row.caption.toStdString();
                continue;
            }
            SCOPED_TRACE(row.key.toStdString());
            EXPECT_FALSE(row.key.isEmpty());
            if (row.derivation.derived()) {
                EXPECT_EQ(row.type, EntryType::Amount);
                EXPECT_FALSE(row.derivation.operands.isEmpty());
                EXPECT_FALSE(row.inControlSum && row.derivation.operands.size() > 1 && row.derivation.kind == Derivation::Kind::Sum)
                    << "a total of boxes that would add to the control sum a second time";
            }
            if (row.inControlSum) {
                EXPECT_EQ(row.type, EntryType::Amount);
                ++summed;
            }
            if (row.type == EntryType::Choice || row.type == EntryType::ChoiceText)
                EXPECT_FALSE(row.choices.isEmpty());
            if (row.type == EntryType::Integer)
                EXPECT_LE(row.minimum, row.maximum);
        }
        EXPECT_EQ(q.quadro.controlSum.defined(), summed > 0) << summed << " rows in the control sum";
    }
}
