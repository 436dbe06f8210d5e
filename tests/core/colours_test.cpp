/*
 * Turns colour settings into 32-bit ARGB numbers and back, and picks a readable text colour for a
 * fill. Both parseArgb overloads go through the same valid cases and must agree.
 */
#include "core/convert/colours.h"

#include <gtest/gtest.h>

using namespace ovira;

namespace {

TEST(ColoursTest, ParsesWholeNumbersDecimalOrDollarHex)
{
    struct Case {
        const char* text;
        quint32 argb;
    };
    // Signed and unsigned decimals name the same 32 bits: -16776961 + 4294967296 is 4278190335, or
    // 0xFF0000FF. The accepted range therefore runs from -2147483648 to 4294967295, and the
    // invalid list starts one beyond each end.
    const Case cases[] = {
        {"-16776961", 0xFF0000FF},
        {"4278190335", 0xFF0000FF},
        {"$FF0000FF", 0xFF0000FF},
        {"$ff0000ff", 0xFF0000FF},
        {"$09afAF90", 0x09AFAF90},
        {" 255 ", 0xFF},
        {"$FF", 0xFF},
        {"-1", 0xFFFFFFFF},
        {"-2147483648", 0x80000000},
        {"4294967295", 0xFFFFFFFF},
        {"0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseArgb(std::string_view(c.text)), c.argb) << c.text;
        EXPECT_EQ(parseArgb(QString::fromLatin1(c.text)), c.argb) << c.text;
    }
    const char* invalid[] = {"", "$", "12.5", "abc", "$GG", "$-1", "4294967296", "-2147483649", "$1FFFFFFFF", "0xFF",
                             "#FF0000FF", "1e3", "+5", "$ FF",
                             // the usual length, with a byte just beside the digits' ranges
                             "$FF0000F/", "$FF0000F:", "$FF0000F@", "$FF0000FG", "$FF0000F`", "$FF0000Fg", "$FF00 0FF"};
    for (const char* text : invalid)
        EXPECT_EQ(parseArgb(std::string_view(text)), std::nullopt) << text;
}

TEST(ColoursTest, FormatsEightUpperCaseDigitsAlphaFirst)
{
    EXPECT_EQ(formatArgb(0xFF0000FF), "FF0000FF");
    EXPECT_EQ(formatArgb(0xFF), "000000FF");
    EXPECT_EQ(formatArgb(0xFFFFFFFF), "FFFFFFFF");
    // formatArgb writes no "$", and the parser needs it to take the digits as hex, so it is put in
    // front for the round trip.
    const QString dollarHex = u"$" + formatArgb(0x80A0B0C0);
    EXPECT_EQ(parseArgb(dollarHex), 0x80A0B0C0u);
}

TEST(ColoursTest, TextOnAFillIsWhiteWhereTheFillIsDark)
{
    // The channels do not count alike: full blue takes white text, but equally full red takes
    // black.
    const struct {
        quint32 fill;
        quint32 text;
    } cases[] = {{0xFF0000FF, 0xFFFFFFFF}, {0xFF000000, 0xFFFFFFFF}, {0xFF00447D, 0xFFFFFFFF},
                 {0xFFFF0000, 0xFF000000}, {0xFFFFFF00, 0xFF000000}, {0xFFFFFFFF, 0xFF000000}};
    for (const auto& c : cases)
        EXPECT_EQ(textColourOn(c.fill), c.text) << formatArgb(c.fill).toStdString();
}

} // namespace
