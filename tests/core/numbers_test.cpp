#include "core/convert/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ovira;

namespace {

TEST(NumbersTest, ParsesWithDotOrComma)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5}, {"12,5", 12.5}, {" \t-3.25\r\n", -3.25}, {"+4", 4}, {"1e3", 1000},
        {".5", 0.5},    {"0", 0},       {"-0,125", -0.125},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseNumber(std::string_view(c.text)), c.value) << c.text;
        EXPECT_EQ(parseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(NumbersTest, RejectsJunk)
{
    const char* junk[] = {"",    "  ",  "abc", "12abc", "1.2.3", "1,234.5", "nan", "inf",
                          "--1", "+-1", "+",   "0x10",  "1 2",   "1e999",   "12%"};
    for (const char* text : junk) {
        EXPECT_EQ(parseNumber(std::string_view(text)), std::nullopt) << text;
        EXPECT_EQ(parseNumber(QString::fromLatin1(text)), std::nullopt) << text;
    }
    // Digits of other scripts are not numbers to the service.
    EXPECT_EQ(parseNumber(QStringLiteral("\uFF11\uFF12")), std::nullopt);
    EXPECT_EQ(numberOr(u"n/a", 7.5), 7.5);
    EXPECT_EQ(numberOr(u"2,5", 7.5), 2.5);
}

TEST(NumbersTest, RoundsHalfToEven)
{
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    const Case cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},      {-2.5, 0, -2},  {-3.5, 0, -4},    {0.5, 0, 0},
        {-0.5, 0, 0},     {2.4999, 0, 2},   {2.5001, 0, 3}, {-2.6, 0, -3},    {1e17 + 2, 0, 1e17 + 2},
        {0.125, 2, 0.12}, {0.375, 2, 0.38}, {1.25, 1, 1.2}, {1250, -2, 1200}, {1350, -2, 1400},
    };
    for (const Case& c : cases) {
        const double rounded = c.decimals == 0 ? roundHalfEven(c.value) : roundHalfEven(c.value, c.decimals);
        EXPECT_DOUBLE_EQ(rounded, c.rounded) << c.value << " to " << c.decimals;
    }
}

TEST(NumbersTest, FormatsWithDotAndNoLocale)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.1, -1, "0.1"},    {12.5, -1, "12.5"},
        {100, -1, "100"},    {1e20, -1, "100000000000000000000"},
        {-0.0, -1, "0"},     {2.5, 0, "2"},
        {3.5, 0, "4"},       {0.125, 2, "0.12"},
        {-0.001, 2, "0.00"}, {1234.5678, 1, "1234.6"},
        {-2.5, 0, "-2"},     {7, 2, "7.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    // The shortest text reads back as the same double.
    for (const double value : {0.1 + 0.2, 1.0 / 3, 45750.123456789, -1e-7})
        EXPECT_EQ(parseNumber(formatNumber(value)), value);
}

} // namespace
