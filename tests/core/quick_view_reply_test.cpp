/*
 * Checks how two kinds of dashboard reply are read from raw JSON bytes. A field reply becomes
 * header texts, a marker, series for the top and bottom soil, photo colours and depth readings; a
 * last-readings reply becomes rows of text cells with a red flag per cell. Both parsers hand back
 * an empty optional when the body is no JSON object, so the tests make sure of a value before they
 * look inside. A series keeps its times and values in parallel lists, and a point that is refused
 * is missing from both. The tests share no state, only the helper that parses a field reply.
 */
#include "core/dashboards/quick_view_reply.h"

#include "core/convert/dates.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

using ovira::test::at;

// A refused body fails the test here and shows its text, but the caller still gets a default
// reply. Its own checks then run on and fail too, instead of reading an empty optional.
QuickViewFieldReply parsed(const QByteArray& body)
{
    const std::optional<QuickViewFieldReply> reply = parseQuickViewFieldReply(body);
    EXPECT_TRUE(reply.has_value()) << body.constData();
    return reply.value_or(QuickViewFieldReply{});
}

TEST(QuickViewFieldReply, readsTheHeaderMembersWithoutRegardToCase)
{
    // The member names mix upper and lower case on purpose. The temperature takes its limits and
    // ring from the forecast_ and fc_ members and only its value from tht_temp1.
    const QuickViewFieldReply reply = parsed(R"({"FieldName":"Block 7","authvar":"3","Forecast_Min":"8",
        "forecast_max":"27","tht_temp1":"21.5","FC_PERSENT":"70","tht_vpdmin":"0.2","tht_vpdmax":"3.1",
        "tht_vpd":"1.4","tht_persent":"40","ec_min":"0.4","ec_max":"2.6","ec_last":"1.2","ec_persent":"",
        "probeno":"P1","flow_today":"3"})");
    EXPECT_EQ(reply.fieldName, u"Block 7"_s);
    EXPECT_EQ(reply.marker, 3);
    EXPECT_EQ(reply.temperature.minimum, u"8"_s);
    EXPECT_EQ(reply.temperature.ring, u"70"_s);
    EXPECT_EQ(reply.temperature.value, u"21.5"_s);
    EXPECT_EQ(reply.temperature.maximum, u"27"_s);
    EXPECT_EQ(reply.vpd.value, u"1.4"_s);
    EXPECT_EQ(reply.ec.maximum, u"2.6"_s);
    // QString compares a null string equal to an empty one, so this holds for an empty ec_persent
    // whichever of the two the parser stores.
    EXPECT_EQ(reply.ec.ring, QString());
}

TEST(QuickViewFieldReply, anythingButAnObjectIsRefused)
{
    // The last body is an object cut off after a colon, so a good first character is not enough:
    // the whole text has to parse.
    for (const QByteArray& body : {QByteArray(), QByteArray("[]"), QByteArray("\"text\""), QByteArray("12"),
                                  QByteArray("<html>Denied"), QByteArray("{\"fieldname\":")})
        EXPECT_FALSE(parseQuickViewFieldReply(body).has_value()) << body.constData();
}

TEST(QuickViewFieldReply, markers)
{
    // The marker is a whole number up to 5. One past the end ("6"), a fraction, a negative number
    // and plain text all fall back to 0, the same value an absent authvar gives.
    const struct {
        const char* authvar;
        int marker;
    } cases[] = {{"\"3\"", 3}, {"\"1\"", 1}, {"\"5\"", 5},   {"\"0\"", 0},
                 {"\"6\"", 0}, {"\"x\"", 0}, {"\"2.5\"", 0}, {"\"-1\"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(parsed(QByteArray("{\"authvar\":") + c.authvar + "}").marker, c.marker) << c.authvar;
    EXPECT_EQ(parsed("{}").marker, 0);
}

TEST(QuickViewFieldReply, ringPicturesOnlyForTheTenSteps)
{
    // The ring text goes into the picture name as it stands, so it must match a step exactly:
    // "070" and "70 " mean 70 to a reader but get the plain picture.
    EXPECT_EQ(quickViewRingPicture(u"70"_s), u"quickviewprogress70"_s);
    EXPECT_EQ(quickViewRingPicture(u"0"_s), u"quickviewprogress0"_s);
    EXPECT_EQ(quickViewRingPicture(u"100"_s), u"quickviewprogress100"_s);
    // No picture name is made of anything else the service sends.
    for (const QString& ring : {QString(), u"75"_s, u"070"_s, u"110"_s, u"70 "_s, u"../70"_s, u"-10"_s})
        EXPECT_EQ(quickViewRingPicture(ring), u"quickviewprogress"_s) << ring.toStdString();
}

TEST(QuickViewFieldReply, topSoilLinesFollowTheirRules)
{
    // Both depths are 300, and a bottom soil needs maksdiepte to be greater than skeddiepte, so
    // the "to" value of 5 is left unread.
    const QuickViewFieldReply reply = parsed(R"({"skeddiepte":"300","maksdiepte":"300","grafieke":{
        "2026/03/01 10:00:00":{"tb":"20","tbsim":"22","bb":"12","pvr":"8","stress":"0","verwelp":"70","to":"5"},
        "2026/03/01 11:00:00":{"bb":"12","TB":"21"},
        "2026/03/01 12:00:00":{"bb":"0","pvr":"-1","stress":"40"},
        "no date":{"tb":"1"},
        "2026/03/01 13:00:00":{"tb":"abc","pvr":"0"}}})");
    EXPECT_FALSE(reply.hasBottomSoil());
    // The first value equals bb 12 plus pvr 8; the second stamp has no pvr and stays at 12. The bb
    // of 0 at 12:00 adds no point.
    EXPECT_EQ(reply.top.irrigation.values, (std::vector<double>{20, 12}));
    EXPECT_EQ(reply.top.irrigation.times, (std::vector<double>{at("2026/03/01 10:00:00"), at("2026/03/01 11:00:00")}));
    EXPECT_EQ(reply.top.roomForRain.values, (std::vector<double>{8}));
    // Stress keeps its zero, unlike irrigation and room for rain, where 0 and below add no point.
    EXPECT_EQ(reply.top.stress.values, (std::vector<double>{0, 40}));
    EXPECT_EQ(reply.top.deficit.values, (std::vector<double>{20, 21}));
    EXPECT_EQ(reply.top.simulated.values, (std::vector<double>{22}));
    // One zero point per time stamp with a deficit, however many deficit members it has.
    EXPECT_EQ(reply.top.zero.times, (std::vector<double>{at("2026/03/01 10:00:00"), at("2026/03/01 11:00:00")}));
    // Without a bottom soil its members are not read.
    EXPECT_TRUE(reply.bottom.deficit.empty());
    // Only the "no date" entry counts as skipped. The 13:00 entry has a good stamp but no usable
    // value, so it adds no point and is not counted.
    EXPECT_EQ(reply.skippedEntries, 1);
}

TEST(QuickViewFieldReply, bottomSoilLinesWhenDeeperThanTheTopSoil)
{
    // The depths come after the graph entries here, so the choice to read the bottom soil cannot
    // depend on having met them first.
    const QuickViewFieldReply reply = parsed(R"({"grafieke":{
        "2026/03/01 10:00:00":{"to":"40","tosim":"41","bo":"5","pvronder":"3","stressonder":"60","verwelponder":"90"},
        "2026/03/01 11:00:00":{"to":"42","bo":"0","pvronder":"0"}},
        "skeddiepte":"300","maksdiepte":"600.5",
        "photos":{"2026/03/01 09:00:00":{"kleurbo":"66CC71","kleuronder":"2980B9"},
                  "2026/03/01 09:30:00":{"KLEURBO":"66CC71","kleuronder":"nonsense"}}})");
    ASSERT_TRUE(reply.hasBottomSoil());
    EXPECT_EQ(reply.bottom.deficit.values, (std::vector<double>{40, 42}));
    // The bottom irrigation stays at bo 5 although pvronder is 3 at the same stamp; the top soil's
    // 20 from 12 and 8 has no counterpart here.
    EXPECT_EQ(reply.bottom.irrigation.values, (std::vector<double>{5}));
    EXPECT_EQ(reply.bottom.roomForRain.values, (std::vector<double>{3}));
    EXPECT_EQ(reply.bottom.zero.size(), 2u);
    // Colours as six hex digits; a missing (other-case) or broken colour takes the series' orange.
    EXPECT_EQ(reply.top.photos.colours, (std::vector<quint32>{0xFF66CC71, 0xFFFFA500}));
    EXPECT_EQ(reply.bottom.photos.colours, (std::vector<quint32>{0xFF2980B9, 0xFFFFA500}));
    // Photos have no measured value, so their points sit on the zero line.
    EXPECT_EQ(reply.top.photos.values, (std::vector<double>{0, 0}));
}

TEST(QuickViewFieldReply, depthValuesAndTheirSharedScale)
{
    // "27,5" shows that a decimal comma is accepted, and the later "d3" shows that the first
    // spelling of a repeated depth wins: 27.5 stays and 99 is dropped. D1 is stored at index 0.
    const QuickViewFieldReply reply = parsed(R"({"grafieke":{
        "2026/03/01 10:00:00":{"D1":"18","D3":"27,5","d3":"99","D6":"43"},
        "2026/03/01 11:00:00":{"D2":"30"},
        "2026/03/01 12:00:00":{"D7":"1000","X":"x"}}})");
    EXPECT_EQ(reply.depths[2].values, (std::vector<double>{27.5}));
    EXPECT_EQ(reply.depths[1].values, (std::vector<double>{30}));
    // One zero point per time stamp that carries a value, not one per value.
    EXPECT_EQ(reply.depthZero.size(), 3u);
    // The 1000 under D7 earns its stamp a zero point but stays out of the scale, whose maximum is
    // the 43 from D6. The range of 25 gives a step of 5.
    const std::optional<DepthScale> scale = quickViewDepthScale(reply);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->minimum, 18);
    EXPECT_EQ(scale->maximum, 43);
    EXPECT_EQ(scale->step, 5);

    const std::optional<DepthScale> narrow =
        quickViewDepthScale(parsed(R"({"grafieke":{"2026/03/01 10:00:00":{"D1":"20","D2":"22"}}})"));
    ASSERT_TRUE(narrow);
    // A range of only 2 gives a step of 0, so code that counts up or divides by the step has to
    // handle zero.
    EXPECT_EQ(narrow->step, 0);
    EXPECT_FALSE(quickViewDepthScale(parsed(R"({"grafieke":{"2026/03/01 10:00:00":{"tb":"20"}}})")));
}

TEST(LastReadingsReply, cellsRedCellsAndAge)
{
    // The raw string needs its own delimiter because ages such as "(2h)" contain a bracket
    // followed by a quote, which would end a plain raw string early.
    const std::optional<LastReadingsReply> reply = parseLastReadingsReply(R"js({
        "2026/03/01 10:00:00":{"AGE":"(2h)","M1":"21.0","m2":"22.0","M3":"0.0","T1":"99.0","Rain":"1","rain2":"0",
                               "Volts":"3.49"},
        "2026/03/01 09:00:00":{"age":"(1970/01/01h)","M3":"0","M4":"0.00","volts":"3.5"},
        "2026/03/01 08:00:00":"no reading",
        "2026/03/01 07:00:00":{"volts":"n/a","T6":"-5.0","M6":"130.0"}})js");
    ASSERT_TRUE(reply);
    // The "no reading" entry makes no row, so index 2 is the 07:00 entry. Rows keep the order of
    // the reply.
    ASSERT_EQ(reply->rows.size(), 3u);
    const LastReadingRow& first = reply->rows[0];
    EXPECT_EQ(first.cells[0], u"2026/03/01 10:00:00"_s);
    EXPECT_EQ(first.cells[1], u"(2h)"_s);
    // Cell 0 is the time and cell 1 the age; M1 to M6 follow in cells 2 to 7, T1 to T6 in 8 to 13,
    // and the volts are in 16.
    EXPECT_EQ(first.cells[3], u"22.0"_s);
    EXPECT_EQ(first.cells[14], u"1"_s);
    EXPECT_EQ(first.cells[16], u"3.49"_s);
    EXPECT_TRUE(first.red[4]);   // M3 "0.0"
    EXPECT_TRUE(first.red[8]);   // T1 "99.0"
    EXPECT_TRUE(first.red[16]);  // volts below 3.5
    EXPECT_FALSE(first.red[2]);

    const LastReadingRow& second = reply->rows[1];
    EXPECT_EQ(second.cells[1], u"---"_s);
    // The zero test goes by the text and not the number: "0.0" is red in the first row, while "0"
    // and "0.00" are not. Volts turn red below 3.5, not at it.
    EXPECT_FALSE(second.anyRed()) << "0, 0.00 and 3.5 stay black";
    EXPECT_EQ(second.cells[5], u"0.00"_s);
    EXPECT_EQ(second.cells[6], QString()); // missing M5

    const LastReadingRow& third = reply->rows[2];
    EXPECT_FALSE(third.red[16]) << "volts that are no number stay black";
    EXPECT_TRUE(third.red[7]);
    EXPECT_TRUE(third.red[13]);
    EXPECT_TRUE(reply->anyRed());
}

TEST(LastReadingsReply, emptyObjectAndNonObjects)
{
    // An empty object is a good reply with no rows, which callers can tell from a body that could
    // not be read.
    const std::optional<LastReadingsReply> empty = parseLastReadingsReply("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_FALSE(empty->anyRed());
    for (const QByteArray& body : {QByteArray(), QByteArray("[]"), QByteArray("Denied")})
        EXPECT_FALSE(parseLastReadingsReply(body).has_value()) << body.constData();
}

} // namespace
} // namespace ovira
