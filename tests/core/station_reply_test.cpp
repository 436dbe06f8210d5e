/*
 * Feeds hand-built station replies to the parsers and checks the chart series, day rows, legends
 * and running texts that come out. A reply is one JSON object whose record names are timestamps,
 * and the time passed in as "now" decides which points fall into the 48-hour series and which
 * years of rain are drawn. The helpers build records relative to that fixed time, so results do
 * not depend on the clock. The hourly table has its own parser, which takes no "now".
 */
#include "core/weather/station_reply.h"

#include "core/convert/dates.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// Noon, 10 June 2026: the 48-hour window and "this year" hang on it.
const QDateTime kStationReplyNow(QDate(2026, 6, 10), QTime(12, 0), Qt::UTC);

// Gives the record name for a time relative to the fixed now; negative hours lie in the past. For
// example, at(-2) is "2026/06/10 10:00:00".
QString at(int hoursFromNow)
{
    return kStationReplyNow.addSecs(3600LL * hoursFromNow).toString(u"yyyy/MM/dd hh:mm:ss"_s);
}

// Joins the text by hand so that the records keep the order given, which matters where a later
// record builds on an earlier one. The members are raw JSON and must bring their own quotes. The
// two status members in front are plain strings, not records.
QByteArray reply(const QList<std::pair<QString, QString>>& records)
{
    QString text = u"{\"sukses\":\"true\",\"load_sukses_days\":\"1\""_s;
    for (const auto& [name, members] : records)
        text += u",\""_s + name + u"\":{"_s + members + u"}"_s;
    return (text + u"}"_s).toUtf8();
}

TEST(StationReply, UnreadableReplyGivesNothing)
{
    EXPECT_FALSE(parseStationReply("not json", kStationReplyNow));
    EXPECT_FALSE(parseStationReply("[1,2]", kStationReplyNow));
    EXPECT_FALSE(parseStationHours("<html>"));
}

TEST(StationReply, ChartPointsFollowTheirRules)
{
    // The hours are chosen around the limits: -49 lies just outside the 48-hour window and -47
    // just inside, while 5 and 30 lie in the future.
    const auto r = parseStationReply(
        reply({{u"2024/02/30 10:00:00"_s, u"\"t\":\"21\",\"tempmin\":\"5\""_s},
               {at(-49), u"\"t\":\"10\",\"h\":\"50\",\"windchill\":\"2\""_s},
               {at(-47), u"\"t\":\"11\",\"h\":\"55\",\"radiation\":\"1.5\",\"windchill\":\"-100\",\"tdew\":\"4\""_s},
               {at(-2), u"\"t\":\"0\",\"h\":\"0\",\"windchill\":\"-99.9\",\"wDisplay\":\"0\",\"r\":\"1.2\""_s},
               {at(5),
                u"\"t\":\"18\",\"h\":\"40\",\"fct\":\"19\",\"radiation\":\"2\",\"tdew\":\"3\",\"wDisplay\":\"7\""_s},
               {at(30), u"\"etol\":\"4\",\"etov\":\"0\",\"etow\":\"5.5\",\"fct\":\"0\""_s}}),
        kStationReplyNow);
    ASSERT_TRUE(r);
    const double nowDays = toDays(kStationReplyNow);
    // The impossible day adds nothing, though its "t" counts as a temperature seen.
    EXPECT_EQ(r->actualTemp.values, (std::vector<double>{10, 11, 18}));
    EXPECT_TRUE(r->temperatureSeen);
    // The window has no upper end for temperature: the 18 from five hours ahead is drawn, while
    // the 10 from 49 hours ago is not.
    EXPECT_EQ(r->temp48.values, (std::vector<double>{11, 18}));
    EXPECT_EQ(r->humidity48.values, (std::vector<double>{55, 0})); // a 0 is drawn here; the future hour adds none
    EXPECT_EQ(r->radiation48.values, (std::vector<double>{1.5}));
    // A wind chill of -100 is left out but -99.9 is drawn, and the 2 is older than the window.
    EXPECT_EQ(r->windChill48.values, (std::vector<double>{-99.9}));
    EXPECT_EQ(r->dewPoint48.values, (std::vector<double>{4}));
    EXPECT_EQ(r->forecastTemp.values, (std::vector<double>{19}));
    // Unlike the 48-hour series, the long humidity series leaves out the 0 and includes the future
    // hour's 40.
    EXPECT_EQ(r->humidity.values, (std::vector<double>{50, 55, 40}));
    EXPECT_EQ(r->wind.values, (std::vector<double>{7}));
    EXPECT_EQ(r->rain.values, (std::vector<double>{1.2}));
    EXPECT_EQ(r->etoLongTerm.values, (std::vector<double>{4}));
    EXPECT_TRUE(r->etoForecast.empty());
    EXPECT_EQ(r->etoStation.values, (std::vector<double>{5.5}));
    // Times are counted in days, so two hours are 2/24; the tolerance of 1e-6 days is less than a
    // tenth of a second.
    EXPECT_NEAR(r->rain.times.front(), nowDays - 2.0 / 24, 1e-6);
    // The last readable temperature is current, also when it is 0 and not drawn.
    EXPECT_EQ(r->currentTemperature, 18);
    // The only "tempmin" belongs to the impossible date, so it makes no day row.
    EXPECT_TRUE(r->days.isEmpty());
}

TEST(StationReply, ZeroTemperatureIsCurrentButNotDrawn)
{
    const auto r = parseStationReply(reply({{at(-1), u"\"t\":\"0\",\"h\":\"0\""_s}}), kStationReplyNow);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->actualTemp.empty());
    EXPECT_EQ(r->currentTemperature, 0);
    EXPECT_EQ(r->currentHumidity, 0);
}

TEST(StationReply, MonthlyRainLiesOverThisYearWithTotalsInTheLegend)
{
    // Index 0 of the rain years is two years ago, 1 is last year and 2 is this year.
    const auto r = parseStationReply(reply({{u"2023/03/01 00:00:00"_s, u"\"reenmaand2\":\"50\""_s},
                                            {u"2024/03/01 00:00:00"_s, u"\"reenmaand2\":\"8\""_s},
                                            {u"2026/01/01 00:00:00"_s, u"\"reenmaand2\":\"10.7\""_s},
                                            {u"2026/02/01 00:00:00"_s, u"\"reenmaand2\":\"20.2\""_s},
                                            {u"2026/03/01 00:00:00"_s, u"\"reenmaand2\":\"0\""_s},
                                            {u"2026/04/01 00:00:00"_s, u"\"reenmaand2\":\"-1\""_s}}),
                                     kStationReplyNow);
    ASSERT_TRUE(r);
    // Three years ago is not drawn; two years ago in March is drawn at March of this year.
    ASSERT_EQ(r->rainYears[0].times.size(), 1u);
    EXPECT_EQ(formatDate(r->rainYears[0].times[0]), u"2026/03/01"_s);
    EXPECT_EQ(r->rainLegends[0], u"2024 (8mm)"_s);
    EXPECT_TRUE(r->rainYears[1].empty());
    // A month of 0 is kept as a point, but the -1 is dropped.
    EXPECT_EQ(r->rainYears[2].values, (std::vector<double>{10.7, 20.2, 0}));
    // 10.7 + 20.2 + 0 is 30.9 and shows as 30, so the legend does not round up. Had the -1 been
    // counted, 29.9 would have shown as 29.
    EXPECT_EQ(r->rainLegends[2], u"2026 (30mm)"_s);
    // The axis ends at a whole number above the wettest month, here 21 for 20.2. With little rain
    // it stays at 10, as the 8 below shows.
    EXPECT_DOUBLE_EQ(r->rainAxisMaximum, 21.0);

    const auto small =
        parseStationReply(reply({{u"2026/01/01 00:00:00"_s, u"\"reenmaand2\":\"8\""_s}}), kStationReplyNow);
    EXPECT_DOUBLE_EQ(small->rainAxisMaximum, 10.0);
}

TEST(StationReply, DayRowsCarryTheirTextsUnitsAndColours)
{
    // Each record with a "tempmin" makes a row, so five records give four rows; the one at 12:00
    // only supplies the wind unit for the rows after it.
    const auto r = parseStationReply(
        reply({{u"2026/06/08 00:00:00"_s,
                u"\"tempmin\":\"4\",\"tempmaks\":\"21\",\"wDisplay\":\"12\",\"wgDisplay\":\"30\",\"rainmaks\":\"0mm\","
                u"\"thi_max\":\"70\",\"thi_colorbackground_max\":\"-16776961\",\"thi_colortext_max\":\"4294967295\""_s},
               {u"2026/06/08 12:00:00"_s, u"\"wUnit\":\"km/h\""_s},
               {u"2026/06/09 00:00:00"_s,
                u"\"tempmin\":\"5\",\"wDisplay\":\"9\",\"rainmaks\":\"0.0mm\",\"thi_max\":\"72\","
                u"\"thi_colorbackground_max\":\"green\",\"etow\":\"6.1\""_s},
               {u"2026/06/09 06:00:00"_s, u"\"tempmin\":\"6\",\"thi_colorbackground_max\":\"255\""_s},
               {u"2026/06/11 00:00:00"_s, u"\"tempmin\":\"7\""_s}}),
        kStationReplyNow);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->days.size(), 4);
    const StationDay& first = r->days[0];
    EXPECT_EQ(first.dateText, u"2026/06/08 Mon"_s);
    EXPECT_EQ(first.wind, u"12---"_s); // no unit read yet
    EXPECT_EQ(first.gust, u"30---"_s);
    EXPECT_TRUE(first.noRain());
    // Colours arrive as decimal ARGB numbers, either signed or unsigned: -16776961 is 0xFF0000FF,
    // and 4294967295, too large for a signed 32-bit number, is 0xFFFFFFFF.
    EXPECT_EQ(first.thi.background, 0xFF0000FFu);
    EXPECT_EQ(first.thi.foreground, 0xFFFFFFFFu);
    // An unreadable colour keeps the row, uncoloured; the next good colour colours again.
    const StationDay& second = r->days[1];
    EXPECT_EQ(second.wind, u"9km/h"_s);
    // Only "0mm" counts as no rain here; "0.0mm" does not.
    EXPECT_FALSE(second.noRain());
    EXPECT_EQ(second.etow, u"6.1"_s);
    EXPECT_EQ(second.thi.text, u"72"_s);
    EXPECT_FALSE(second.thi.background);
    // 255 is taken as it stands, with an alpha byte of 0.
    EXPECT_EQ(r->days[2].thi.background, 0x000000FFu);
    // Two rows fall on 9 June, yet the list names that date once.
    EXPECT_EQ(r->dayList, (QStringList{u"2026/06/08"_s, u"2026/06/09"_s, u"2026/06/11"_s}));
}

TEST(StationReply, RunningTextsKeepTheLastValueAndTheWindDirection)
{
    const auto none = parseStationReply(reply({}), kStationReplyNow);
    EXPECT_EQ(none->wDisplay, u"---"_s);
    EXPECT_EQ(none->windDirection(), 0);
    EXPECT_FALSE(none->temperatureSeen);

    // Each record holds different members, so a value from the first must survive a second that
    // lacks it.
    const auto r = parseStationReply(reply({{at(-2), u"\"w1\":\"225\",\"rain7\":\"12\",\"wUnit\":\"m/s\""_s},
                                            {at(-1), u"\"w2\":\"SW\",\"rain1\":\"0.2\""_s}}),
                                     kStationReplyNow);
    EXPECT_EQ(r->windDirection(), 225);
    EXPECT_EQ(r->rain7, u"12"_s);
    EXPECT_EQ(r->rain1, u"0.2"_s);
    EXPECT_EQ(r->w2, u"SW"_s);
    const auto text = parseStationReply(reply({{at(-1), u"\"w1\":\"SW\""_s}}), kStationReplyNow);
    // A direction that is text gives no value at all, unlike a missing one, which reads as 0
    // above.
    EXPECT_FALSE(text->windDirection());
}

TEST(StationHours, RowsOfRecordsWithATemperature)
{
    // The 01:00 record has humidity but no "t" and makes no row, so index 1 below is the 02:00
    // record.
    const auto hours = parseStationHours(
        R"({"sukses":"true",
            "2026/06/09 00:00:00":{"t":"12","h":"80","wDisplay":"3","deltat":"1.2","radiation":"0","thi":"60",
                                   "thi_colorbackground":"-16711936","thi_colortext":"-16777216"},
            "2026/06/09 01:00:00":{"h":"81"},
            "2026/06/09 02:00:00":{"t":"11","r":"0.4","thi":"61","thi_colorbackground":"x"},
            "2026/06/09 03:00:00":{"t":"10","thi_colorbackground":"-16711936"}})");
    ASSERT_TRUE(hours);
    ASSERT_EQ(hours->size(), 3);
    EXPECT_EQ((*hours)[0].name, u"2026/06/09 00:00:00"_s);
    // The record sends no "r", and the row shows "0" instead of an empty text.
    EXPECT_EQ((*hours)[0].r, u"0"_s);
    EXPECT_EQ((*hours)[0].thi.background, 0xFF00FF00u);
    EXPECT_EQ((*hours)[1].r, u"0.4"_s);
    EXPECT_FALSE((*hours)[1].thi.background); // kept, uncoloured
    // This record sends no text colour of its own, yet its row has opaque black, the same colour
    // the first record sent.
    EXPECT_EQ((*hours)[2].thi.foreground, 0xFF000000u);
}

} // namespace
} // namespace ovira
