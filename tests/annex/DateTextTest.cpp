#include "annex/DateText.h"

#include <gtest/gtest.h>

namespace {

// Dates as they are typed in a date field: either form, and nothing that does not exist.
TEST(DateText, TypedDates)
{
    const struct {
        const char *text;
        bool date;      // a date (or empty)
        QDate value;    // null for empty
    } cases[] = {
        {"15-03-1965", true, QDate(1965, 3, 15)},
        {"15031965", true, QDate(1965, 3, 15)},
        {"5/3/1965", true, QDate(1965, 3, 5)},
        {" 15.03.1965 ", true, QDate(1965, 3, 15)},
        {"29-02-1964", true, QDate(1964, 2, 29)},
        {"", true, QDate()},
        {"   ", true, QDate()},
        {"29-02-1965", false, QDate()},
        {"31-04-1965", false, QDate()},
        {"15-13-1965", false, QDate()},
        {"00-01-1965", false, QDate()},
        {"15-03-65", false, QDate()},
        {"1503196", false, QDate()},
        {"5031965", false, QDate()},
        {"15-03-1965x", false, QDate()},
        {"01-01-1899", false, QDate()},   // before the first date a field takes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> read = tav::ReadTypedDate(QString::fromLatin1(c.text));
        ASSERT_EQ(read.has_value(), c.date);
        if (read)
            EXPECT_EQ(*read, c.value);
    }
    EXPECT_EQ(tav::DateFieldText(QDate(1965, 3, 5)), QStringLiteral("05-03-1965"));
    EXPECT_EQ(tav::DateFieldText(QDate()), QString());
}

} // namespace
