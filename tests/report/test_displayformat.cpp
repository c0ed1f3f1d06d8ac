// Display formats against the Brazilian separators, as a table of cases with the bad inputs.
#include "report/displayformat.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace korva::report;
using namespace Qt::StringLiterals;

namespace {

struct NumberCase
{
    double value;
    const char* format;
    const char* expected;
};

// Names the case in test listings by its value and format.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.value << " as " << c.format;
}

class NumberFormat : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberFormat, PrintsWithBrazilianSeparators)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.format), NumberLocale::brazilian()),
              QString::fromUtf8(c.expected))
        << c.value << " with " << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormat,
    ::testing::Values(
        // The amount format of the reports: negative in parentheses, no minus sign.
        NumberCase{1234.5, "#,0.00;(#,0.00)", "1.234,50"},
        NumberCase{-1234.5, "#,0.00;(#,0.00)", "(1.234,50)"},
        NumberCase{0.0, "#,0.00;(#,0.00)", "0,00"}, NumberCase{-0.004, "#,0.00;(#,0.00)", "0,00"},
        NumberCase{1234567.891, "#,0.00;(#,0.00)", "1.234.567,89"},
        NumberCase{0.125, "#,0.00;(#,0.00)", "0,13"},
        NumberCase{-0.125, "#,0.00;(#,0.00)", "(0,13)"}, NumberCase{999.996, "#,0.00", "1.000,00"},
        // Counts: grouping only, and a literal prefix.
        NumberCase{1234567, ",0", "1.234.567"}, NumberCase{-1500, ",0", "-1.500"},
        NumberCase{7, "Total:,0", "Total:7"}, NumberCase{1500, "Total:,0", "Total:1.500"},
        NumberCase{12.6, "0", "13"}, NumberCase{5, "000", "005"}, NumberCase{0.5, "#.##", ",5"},
        NumberCase{3, "'R$ '#,0.00", "R$ 3,00"},
        // The decimal value decides, not the double just below or above it.
        NumberCase{2.675, "#,0.00;(#,0.00)", "2,68"}, NumberCase{-0.005, "#,0.00;(#,0.00)", "(0,01)"},
        NumberCase{1.005, "0.00", "1,01"}, NumberCase{-1.005, "0.00", "-1,01"},
        NumberCase{0.1 + 0.2 - 0.3, "#,0.00;(#,0.00)", "0,00"},
        NumberCase{-5.551115123125783e-17, "#,0.00;(#,0.00)", "0,00"},
        NumberCase{1e20, "#,0", "100.000.000.000.000.000.000"},
        NumberCase{0.1 + 0.2, "", "0,3"},
        // Zero section and odd formats.
        NumberCase{0, "#,0.00;(#,0.00);zero", "zero"}, NumberCase{12, "abc", "abc"},
        NumberCase{2.5, "", "2,5"}, NumberCase{std::nan(""), "#,0.00", ""}));

TEST(DisplayFormat, ValuesOfEveryKind)
{
    const NumberLocale br = NumberLocale::brazilian();
    const QDateTime printed(QDate(2024, 12, 13), QTime(14, 5, 9));
    EXPECT_EQ(formatValue(printed, u"dd/mm/yyyy hh:nn"_s, br), u"13/12/2024 14:05"_s);
    EXPECT_EQ(formatValue(QDate(2024, 2, 1), {}, br), u"01/02/2024"_s);
    EXPECT_EQ(formatValue(QDateTime(QDate(2024, 2, 1), QTime(0, 0)), {}, br), u"01/02/2024"_s);
    EXPECT_EQ(formatValue(-1234.5, u"#,0.00;(#,0.00)"_s, br), u"(1.234,50)"_s);
    EXPECT_EQ(formatValue(42, {}, br), u"42"_s);
    EXPECT_EQ(formatValue(u"texto"_s, u"#,0.00"_s, br), u"texto"_s);
    EXPECT_EQ(formatValue(QVariant(), u"#,0.00"_s, br), QString());
    EXPECT_EQ(formatValue(QVariant(QMetaType::fromType<double>()), u"#,0.00"_s, br), QString());
    // A platform date-time held as a number prints as a date when the format asks for one.
    EXPECT_EQ(formatValue(45639.5, u"dd/mm/yyyy hh:nn"_s, br), u"13/12/2024 12:00"_s);
}

} // namespace
