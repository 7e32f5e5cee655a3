/*
 * Checks cent and thousandth rounding, how Money reads doubles into exact fixed units,
 * DisplayFormat's number patterns, and its day.month.year dates.
 */
#include "data/DisplayFormat.h"
#include "data/Money.h"

#include <gtest/gtest.h>

struct CentCase {
    double value;
    double expected;
};

class CentRounding : public testing::TestWithParam<CentCase> {};

// Half cents go by the stored binary value of the amount.
TEST_P(CentRounding, RoundsByStoredValue) {
    const CentCase c = GetParam();
    EXPECT_EQ(centRound(c.value), Money::fromDouble(c.expected)) << c.value;
}

// 2.675 and 1.005 round down while 10.005 and 1234.565 round up, because each follows its nearest
// double rather than its decimal text; negative values mirror positive ones.
INSTANTIATE_TEST_SUITE_P(Examples, CentRounding,
                         testing::Values(CentCase{2.675, 2.67}, CentCase{1234.565, 1234.57},
                                         CentCase{0.005, 0.00}, CentCase{10.005, 10.01},
                                         CentCase{1.005, 1.00}, CentCase{0.125, 0.12},
                                         CentCase{0.135, 0.14}, CentCase{-2.675, -2.67},
                                         CentCase{1920.0, 1920.0}));

// Units are ten-thousandths: 1.23456 is 12345.6 units and becomes 12346, and 0.1 plus 0.2 adds
// 1000 and 2000 units to exactly 3000.
TEST(Money, ReadsDoublesHalfToEvenInTenThousandths) {
    EXPECT_EQ(Money::fromDouble(1.23456).units(), 12346);
    EXPECT_EQ(Money::fromDouble(150.5).units(), 1505000);
    EXPECT_EQ(Money::fromVariant(QVariant()).units(), 0);
    EXPECT_EQ((Money::fromDouble(0.1) + Money::fromDouble(0.2)), Money::fromDouble(0.3));
}

TEST(Money, ThousandthRounding) {
    // 2.005 times 0.805 is 1.614025, which comes back as 1.614.
    EXPECT_DOUBLE_EQ(thousandthRound(2.005L * 0.805L), 1.614);
    EXPECT_DOUBLE_EQ(thousandthRound(1.6), 1.6);
    EXPECT_DOUBLE_EQ(thousandthRound(0.0005), 0.0);
}

struct FormatCase {
    double value;
    const char* format;
    const char* expected;
};

class NumberFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormats, Formats) {
    const FormatCase c = GetParam();
    EXPECT_EQ(DisplayFormat::formatNumber(c.value, c.format), QString::fromUtf8(c.expected));
}

// ",0" groups thousands with a no-break space. A part after ";" formats negatives without their
// sign, so -1234.5 becomes "(1 234.50)". 999.999 carries into a new group as "1 000.00".
INSTANTIATE_TEST_SUITE_P(
    DisplayFormats, NumberFormats,
    testing::Values(FormatCase{1234567.891, ",0.00", "1\u00A0234\u00A0567.89"},
                    FormatCase{-1234.5, ",0.00", "-1\u00A0234.50"},
                    FormatCase{-1234.5, ",0.00;(,0.00)", "(1\u00A0234.50)"},
                    FormatCase{1234.5, ",0.00;(,0.00)", "1\u00A0234.50"},
                    FormatCase{-12345, ",0;(,0)", "(12\u00A0345)"},
                    FormatCase{4.8, ",0.000;(,0.000)", "4.800"},
                    FormatCase{1920, "0.00", "1920.00"},
                    FormatCase{5.6, "0.000", "5.600"},
                    FormatCase{999.999, ",0.00", "1\u00A0000.00"},
                    FormatCase{0, ",0.00", "0.00"}));

TEST(DisplayFormat, DatesAreDayMonthYear) {
    EXPECT_EQ(DisplayFormat::formatDate(QDate(2026, 3, 1)), "01.03.2026");
    EXPECT_EQ(DisplayFormat::parseDate("31.12.2026"), QDate(2026, 12, 31));
    // An impossible day such as 31 February gives an invalid date rather than a rolled-over one.
    EXPECT_FALSE(DisplayFormat::parseDate("31.02.2026").isValid());
}
