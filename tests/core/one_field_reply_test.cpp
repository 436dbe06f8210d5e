/*
 * Checks how a reply of two colour lines and seven day lines is read. parseOneFieldReply gives
 * either a reply or nothing, and the tests separate three outcomes: a misshapen colour line turns
 * transparent, a misshapen day line is left out, and a wrong line count or an unreadable colour
 * refuses the whole reply. The tests share kDays as the valid day part.
 */
#include "core/recommendations/one_field_reply.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kDays = "Thu 03,12.5\nFri 04,0\nSat 05,8\nSun 06,0\nMon 07,4.5\nTue 08,0\nWed 09,20";

// Flattens the days to "heading=value" texts, so one comparison checks their order, number and
// content.
QStringList shown(const OneFieldReply& reply)
{
    QStringList out;
    for (const auto& day : reply.days)
        out << day.heading + u'=' + day.value;
    return out;
}

TEST(OneFieldReplyTest, ReadsTheColoursAndTheSevenDays)
{
    // Blank lines around the reply, spaces before a key and CRLF endings do no harm. The colours
    // are decimal ARGB values: 4278190080 is 0xFF000000 and 4294901760 is 0xFFFF0000.
    const auto reply = parseOneFieldReply("\r\n  kleurbo,4278190080\r\nkleuronder,4294901760\r\n" + kDays + "\n\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->topColour, 0xFF000000u);
    EXPECT_EQ(reply->bottomColour, 0xFFFF0000u);
    EXPECT_EQ(shown(*reply), (QStringList{u"Thu 03=12.5"_s, u"Fri 04=0"_s, u"Sat 05=8"_s, u"Sun 06=0"_s,
                                          u"Mon 07=4.5"_s, u"Tue 08=0"_s, u"Wed 09=20"_s}));
}

TEST(OneFieldReplyTest, ColourLinesOfAnotherShapeGiveTransparent)
{
    struct Case {
        QByteArray top, bottom;
        quint32 topColour, bottomColour;
    };
    // A negative number is taken as its 32-bit pattern: -16776961 + 2^32 is 4278190335, or
    // 0xFF0000FF. A leading $ marks hexadecimal.
    const Case cases[] = {
        {"KLEURBO,4278190080", "KleurOnder,255", 0xFF000000u, 0x000000FFu}, // keys without regard to case
        {"kleurbo 4278190080", "kleuronder", 0, 0},                         // no comma
        {"kleuronder,255", "kleurbo,255", 0, 0},                            // keys swapped
        {"kleurbo,255,1", "kleuronder,", 0, 0}, // three pieces; a lone trailing comma is one
        {"kleurbo,-16776961", "kleuronder,$FF00FF00", 0xFF0000FFu, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top.toStdString() + " / " + c.bottom.toStdString());
        const auto reply = parseOneFieldReply(c.top + '\n' + c.bottom + '\n' + kDays);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->topColour, c.topColour);
        EXPECT_EQ(reply->bottomColour, c.bottomColour);
        // A colour that falls back to 0 costs none of the days.
        EXPECT_EQ(reply->days.size(), 7);
    }
}

TEST(OneFieldReplyTest, ADayLineWithoutExactlyTwoPiecesIsLeftOut)
{
    // There are still nine lines here, so the reply is accepted; Friday has three pieces and
    // Sunday one, and only those days go.
    const auto reply = parseOneFieldReply("kleurbo,0\nkleuronder,0\nThu 03,1\nFri 04,2,3\nSat 05,3\nSun 06\n"
                                          "Mon 07,5\nTue 08,\nWed 09,7");
    ASSERT_TRUE(reply);
    // A trailing comma without a value is one piece, so that day goes too.
    EXPECT_EQ(shown(*reply), (QStringList{u"Thu 03=1"_s, u"Sat 05=3"_s, u"Mon 07=5"_s, u"Wed 09=7"_s}));
}

TEST(OneFieldReplyTest, OnlyNineLinesAreUsed)
{
    const QByteArray nine = "kleurbo,1\nkleuronder,2\n" + kDays;
    EXPECT_TRUE(parseOneFieldReply(nine));
    // A colour line of the right shape whose value cannot be read is stricter than a misshapen
    // one: "black", or 99999999999, which exceeds 32 bits, refuses everything.
    const QByteArray unusable[] = {
        "",
        "Denied",
        nine.left(nine.lastIndexOf('\n')),       // eight lines
        nine + "\nThu 10,1",                     // ten lines
        "kleurbo,1\n\nkleuronder,2\n" + kDays,   // an empty line inside counts
        "kleurbo,black\nkleuronder,2\n" + kDays, // a colour that cannot be read
        "kleurbo,1\nkleuronder,99999999999\n" + kDays,
    };
    for (const QByteArray& body : unusable)
        EXPECT_FALSE(parseOneFieldReply(body)) << body.toStdString();
}

} // namespace
