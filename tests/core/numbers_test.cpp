/*
 * Checks reading numbers from text, rounding them and writing them back. Tables of literals cover
 * the accepted forms, the refused ones and the ties, and a generated set compares parseNumber with
 * std::from_chars bit by bit. Reading and writing meet in the last test, where the text from
 * formatNumber has to parse to the same double.
 */
#include "core/convert/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
        // Each text goes through both the byte and the QString overload, which have to agree.
        EXPECT_EQ(parseNumber(std::string_view(c.text)), c.value) << c.text;
        EXPECT_EQ(parseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

// The usual short decimals are read by a path of their own; every one must come out as the general reader gives it,
// to the last bit, at every length and place of the separator, and whatever does not fit that path still reads.
TEST(NumbersTest, ShortDecimalsReadToTheSameBitsAsLongOnes)
{
    // std::from_chars knows only the point as separator, so a comma is replaced before the
    // reference value is read.
    const auto reference = [](std::string text) {
        std::replace(text.begin(), text.end(), ',', '.');
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    // Picked for the edges: 9007199254740993 is 2^53 + 1, which no double holds exactly, and "-0"
    // must keep its sign bit.
    std::vector<std::string> texts{"0.1",         "0.3",  "-0",      "-0.0",    "1.",   "12,",
                                   "9007199254740993",    "123456789012345.6",  "0.000000000000001",
                                   "999999999999999",     "-999999999999.999",  "0.1234567890123456789"};
    // The fixed seed gives the same 20000 texts on each run, so a failure can be repeated; the
    // unsigned arithmetic is meant to wrap.
    std::uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int digits = 1 + int((seed >> 33) % 16);
        std::string text = (seed >> 20) % 3 == 0 ? "-" : "";
        // Digits come from the top five bits of d, which is stepped separately so that seed itself
        // advances once per text.
        std::uint64_t d = seed;
        for (int k = 0; k < digits; ++k, d = d * 6364136223846793005ULL + 1)
            text += char('0' + (d >> 59) % 10);
        // Ranges from 0 to digits. Both ends mean no separator, so a one-digit text never gets
        // one.
        const int point = int((seed >> 40) % std::uint64_t(digits + 1));
        // A minus sign shifts the place by one: "-123" with point 1 gets its separator at index 2
        // and becomes "-1.23".
        if (point > 0 && point < digits)
            text.insert(size_t(point + (text[0] == '-')), 1, (seed >> 50) % 2 ? '.' : ',');
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::optional<double> read = parseNumber(std::string_view(text));
        ASSERT_TRUE(read) << text;
        const double expected = reference(text);
        // Comparing bytes instead of values also catches a lost sign on zero, since -0.0 == 0.0
        // holds.
        EXPECT_EQ(std::memcmp(&*read, &expected, sizeof expected), 0) << text << " read as " << *read;
    }
}

TEST(NumbersTest, RejectsJunk)
{
    // Text is refused whole, so "12abc" does not read as 12, and 1e999, too large for a double,
    // gives no value instead of infinity.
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
    // The ties are exact in binary, so they really are halves: 0.125 to two places is 12.5
    // hundredths and goes to the even 12. Negative decimals round left of the point: 1250 at -2 is
    // 12.5 hundreds, giving 1200, while 1350 is 13.5 hundreds and gives 1400.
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
    // With -1 decimals the shortest exact text is expected, never with an exponent here. A result
    // of zero loses its minus sign, so -0.001 to two places is "0.00".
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
