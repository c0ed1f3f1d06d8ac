// The decimal number under the server's arithmetic and the report's sums: what a double means,
// text both ways, rounding, and sums that leave the 64-bit fast path.
#include "core/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using korva::Decimal;
using korva::DecimalSum;

TEST(Decimal, ADoubleMeansItsShortestDecimal)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {-0.005, "-0.005"},
        {123456789012345.6, "123456789012345.6"},
        {0.1 + 0.2, "0.30000000000000004"}, // a different double: its own decimal
        {1e-12, "0.000000000001"},
        {1e21, "1000000000000000000000"},
        {-0.0, "0"},
        {std::nan(""), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromDouble(c.value).toString(), c.text) << c.value;
}

TEST(Decimal, TextAndRounding)
{
    EXPECT_EQ(Decimal::parse("-12.50")->toString(), "-12.5");
    EXPECT_EQ(Decimal::parse("1.5e3")->toString(), "1500");
    for (const char* bad : {"", "-", "1,5", "1e", "abc", "1.2.3", "1e9999999", " 1"})
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;

    const Decimal v = *Decimal::parse("-1234.5650");
    EXPECT_EQ(v.rounded(2).toString(), "-1234.57");
    EXPECT_EQ(v.truncated(2).toString(), "-1234.56");
    EXPECT_EQ(v.rounded(-2).toString(), "-1200");
    EXPECT_EQ(v.roundedToDigits(3).toString(), "-1230");
    EXPECT_EQ(Decimal::parse("1e30")->rounded(10).toString(), "1" + std::string(30, '0'));
    EXPECT_EQ(korva::plainText(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(korva::plainText(0.1 + 0.2), "0.3");
    EXPECT_EQ(korva::plainText(-2.5e-7), "-0.00000025");
    EXPECT_EQ(Decimal::parse("-7")->remainder(Decimal::fromInt(3)).toString(), "-1");
    EXPECT_EQ(Decimal::parse("1200.000")->toInt64(), 1200);
    EXPECT_FALSE(Decimal::parse("0.5")->toInt64().has_value());
    EXPECT_FALSE(Decimal::parse("1e20")->toInt64().has_value());
}

TEST(DecimalSum, StaysExactBeyondTheFastPath)
{
    DecimalSum ints;
    ints.add(std::numeric_limits<int64_t>::max());
    ints.add(int64_t{1}); // past 64 bits: goes on in decimal, still whole
    EXPECT_FALSE(ints.integer().has_value());
    EXPECT_EQ(ints.value().toString(), "9223372036854775808");
    ints.subtract(int64_t{1});
    EXPECT_EQ(ints.integer(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ints.count(), 1); // two added, one taken off

    DecimalSum mixed;
    for (double v : {0.1, 1e-12, 0.2, -0.3, -1e-12}) // 1e-12 has more than nine decimals
        mixed.add(v);
    EXPECT_EQ(mixed.toDouble(), 0.0);
    EXPECT_FALSE(mixed.allIntegers());
    mixed.subtract(-0.3);
    EXPECT_EQ(mixed.toDouble(), 0.3);
    EXPECT_EQ(mixed.count(), 4);

    DecimalSum whole;
    whole.add(int64_t{5});
    whole.add(2.0); // a real, even a whole one, makes the sum a real
    EXPECT_FALSE(whole.integer().has_value());
    EXPECT_EQ(whole.toDouble(), 7.0);
}
