#include "annex/AmountText.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace tav;

namespace {

const QString Euro = QString(QChar(0x20AC));

TEST(AmountText, FormatsEurosAndEscudosWithCommaDecimalsAndPointThousands)
{
    struct Case {
        double value;
        Currency currency;
        QString text;
    } cases[] = {
        {0, Currency::Euro, Euro + " 0,00"},
        {0.05, Currency::Euro, Euro + " 0,05"},
        {1234.56, Currency::Euro, Euro + " 1.234,56"},
        {1000000, Currency::Euro, Euro + " 1.000.000,00"},
        {999.999, Currency::Euro, Euro + " 1.000,00"},
        {-5.5, Currency::Euro, "-" + Euro + " 5,50"},
        {2.345, Currency::Euro, Euro + " 2,35"},
        {0, Currency::Escudo, "0$"},
        {999, Currency::Escudo, "999$"},
        {200482, Currency::Escudo, "200.482$"},
        {247507.4, Currency::Escudo, "247.507$"},
        {1234567, Currency::Escudo, "1.234.567$"},
        {-1500, Currency::Escudo, "-1.500$"},
    };
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        for (const Case &c : cases)
            EXPECT_EQ(FormatAmount(c.value, c.currency), c.text) << c.value << " in " << locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::c());
}

TEST(AmountText, ParsesTypedAndFormattedTexts)
{
    struct Case {
        QString text;
        std::optional<double> value;
    } cases[] = {
        {"", 0.0},
        {Euro + " ", 0.0},
        {"1000", 1000.0},
        {Euro + " 1.234,56", 1234.56},
        {"1234,5", 1234.5},
        {"247.507$", 247507.0},
        {"-12,5", -12.5},
        {"-" + Euro + " 3,00", -3.0},
        {",5", 0.5},
        {"1,2,3", std::nullopt},
        {"12-", std::nullopt},
        {"abc", std::nullopt},
        {"1e5", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> got = ParseAmountText(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text.toStdString();
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << c.text.toStdString();
        }
    }
}

TEST(AmountText, OnlyNumberCharactersAreAllowed)
{
    for (QChar c : QStringLiteral("0123456789,.-"))
        EXPECT_TRUE(AmountCharAllowed(c)) << c.toLatin1();
    for (QChar c : QStringLiteral("aZ $+e/ %"))
        EXPECT_FALSE(AmountCharAllowed(c)) << c.toLatin1();
}

TEST(AmountText, EuroCentsSurviveTheRoundTripThroughEscudos)
{
    EXPECT_EQ(ToEscudos(1000), 200482);
    EXPECT_EQ(ToEscudos(1234.56), 247507);
    EXPECT_DOUBLE_EQ(EscudosToEuros(1000), 4.99);
    EXPECT_DOUBLE_EQ(EscudosToEuros(200482), 1000.0);
    // Half an escudo is less than half a cent: every amount in cents comes back unchanged.
    for (long long cents = -20000; cents <= 2000000; cents += 7) {
        const double euros = double(cents) / 100.0;
        ASSERT_DOUBLE_EQ(EscudosToEuros(ToEscudos(euros)), euros) << cents;
    }
    for (double euros : {99999999.99, 12345678.91, 0.01, 0.02, 0.03})
        EXPECT_DOUBLE_EQ(EscudosToEuros(ToEscudos(euros)), euros);
}

TEST(AmountText, ThousandsSeparatorCanBeChangedForPrinting)
{
    SetThousandsSeparator(QLatin1Char(' '));
    EXPECT_EQ(FormatEscudoAmount(200482), "200 482$");
    EXPECT_EQ(ParseAmountText("200 482$").value_or(-1), 200482);
    SetThousandsSeparator(QLatin1Char('.'));
    EXPECT_EQ(FormatEscudoAmount(200482), "200.482$");
}

} // namespace

// What a field accepts as typed: no more decimals than it shows and nothing beyond the largest amount, so that
// an amount is never rounded or cut without the user seeing it.
TEST(AmountText, TypedAmountsHoldNoMoreThanTheFieldShows)
{
    using tav::Currency;
    using tav::TypedAmountError;
    const struct {
        const char *text;
        Currency currency;
        TypedAmountError error;
        double value;
    } cases[] = {
        {"1.234,56", Currency::Euro, TypedAmountError::None, 1234.56},
        {"\xE2\x82\xAC 15.000,00", Currency::Euro, TypedAmountError::None, 15000},
        {"\xE2\x82\xAC 15.000,0016000", Currency::Euro, TypedAmountError::TooManyDecimals, 0},
        {"10,005", Currency::Euro, TypedAmountError::TooManyDecimals, 0},
        {"999999999,99", Currency::Euro, TypedAmountError::None, 999999999.99},
        {"-999.999.999,99", Currency::Euro, TypedAmountError::None, -999999999.99},
        {"1000000000", Currency::Euro, TypedAmountError::TooLarge, 0},
        {"99999999999999", Currency::Euro, TypedAmountError::TooLarge, 0},
        {"200.481.999.998$", Currency::Escudo, TypedAmountError::None, 200481999998.0},
        {"200482000000", Currency::Escudo, TypedAmountError::TooLarge, 0},
        {"100,5", Currency::Escudo, TypedAmountError::TooManyDecimals, 0},
        {"100,", Currency::Escudo, TypedAmountError::None, 100},
        {"", Currency::Euro, TypedAmountError::None, 0},
        {"-", Currency::Euro, TypedAmountError::None, 0},
        {"1,2,3", Currency::Euro, TypedAmountError::NotANumber, 0},
        {"12-", Currency::Euro, TypedAmountError::NotANumber, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TypedAmountError error = TypedAmountError::NotANumber;
        const std::optional<double> value = tav::ReadTypedAmount(QString::fromUtf8(c.text), c.currency, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(value.has_value(), c.error == TypedAmountError::None);
        if (value)
            EXPECT_DOUBLE_EQ(*value, c.value);
    }
}
