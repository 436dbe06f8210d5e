/*
 * Checks both directions of the weather traffic without a network: which fields and addresses the
 * requests are built from, and what is read out of the replies. The request tests set a kind on a
 * thread object and ask for its script path and form, but never start it. The reply tests hand
 * literal JSON to the parsers. The current day or time is passed in wherever it matters, so the
 * expected dates and ages do not move with the clock.
 */
#include "core/weather/weather_replies.h"
#include "core/weather/weather_station_request.h"
#include "tests/support/test_values.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

using ovira::test::names;

TEST(WeatherStationRequest, EachKindSendsItsFieldsInTheServicesOrder)
{
    struct Case {
        WeatherKind kind;
        const char* script;
        QStringList fields;
    };
    const QStringList base{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"ws"_s};
    // Each row lists the five common fields first and then the kind's own, with id at the end.
    // Five of the six kinds differ in fields alone or in script, so both are compared.
    const Case cases[] = {
        {WeatherKind::StationList, "getweatherdash.php", base + QStringList{u"id"_s}},
        {WeatherKind::StationData, "getweerstasie.php", base + QStringList{u"id"_s}},
        {WeatherKind::HourlyData, "getweerstasie.php", base + QStringList{u"beginby"_s, u"hourly"_s, u"id"_s}},
        {WeatherKind::Forecast, "getweerstasie.php", base + QStringList{u"action"_s, u"gebied"_s, u"id"_s}},
        {WeatherKind::SprayFile, "getweerstasie.php",
         base + QStringList{u"action"_s, u"gebied"_s, u"downloadspray"_s, u"id"_s}},
        {WeatherKind::Export, "downloadWeerstasie.php", base + QStringList{u"beginby"_s, u"id"_s}},
    };
    for (const Case& c : cases) {
        TMyThreadWeatherStation thread;
        thread.setKind(c.kind);
        // Only one day's hours name a day; the export's day is always two years back.
        if (c.kind == WeatherKind::HourlyData)
            thread.sBeginBy = u"2026/12/01"_s;
        thread.sWeerGebied = u"Ceres"_s;
        EXPECT_EQ(thread.kind(), c.kind) << c.script;
        EXPECT_EQ(thread.scriptPath(), u"/actcode/apps/"_s + QString::fromLatin1(c.script));
        // The date is an argument, which pins the export's day: 14 December 2026 gives 2024/12/14.
        const FormFields form = thread.form(77, QDate(2026, 12, 14));
        // The names are joined into one string, so a field that is absent, extra or out of order
        // fails the same comparison.
        EXPECT_EQ(names(form).join(u','), c.fields.join(u',')) << c.script;
        EXPECT_EQ(form.value(u"id"_s), u"77"_s);
        if (c.kind == WeatherKind::Export) {
            EXPECT_EQ(form.value(u"beginby"_s), u"2024/12/14"_s);
        }
        if (c.kind == WeatherKind::Forecast) {
            EXPECT_EQ(form.value(u"action"_s), u"voorspelling"_s);
        }
    }
}

TEST(WeatherStationRequest, ForecastMapAddressKeepsAmpersandsAndPlusSignsInsideTheirValues)
{
    const HttpClient client(u"http://127.0.0.1:9/"_s);
    // StrictMode makes QUrl reject a malformed address instead of repairing it, so a raw space in
    // the area would show up as an invalid URL.
    const QUrl url(forecastMapAddress(client, u"demo"_s, u"p&ss+w=rd"_s, u"Smit & Seuns + Kie"_s, 123),
                   QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.path(), u"/actcode/apps/getmapforecast.php"_s);
    const QUrlQuery query(url);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // Left raw, the two ampersands would each cut their value in two and give 6 items instead of
    // 4.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], qMakePair(u"username"_s, u"demo"_s));
    EXPECT_EQ(items[1], qMakePair(u"password"_s, u"p&ss+w=rd"_s));
    EXPECT_EQ(items[2], qMakePair(u"area"_s, u"Smit & Seuns + Kie"_s));
    EXPECT_EQ(items[3], qMakePair(u"id"_s, u"123"_s));
}

TEST(WeatherReplies, StaleAfterSixHours)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
    struct Case {
        const char* ts;
        bool stale;
    };
    // Seen from 12:00, 05:59 is 6 hours and 1 minute old and stale, while 06:00 is exactly 6 hours
    // old and is not. The reading of 23:00 the day before counts as 13 hours old. A time that
    // cannot be read is not called stale.
    for (const Case c : {Case{"2026/12/14 05:59:00", true}, Case{"2026/12/14 06:01:00", false},
                         Case{"2026/12/14 06:00:00", false}, Case{"not yet", false}, Case{"", false},
                         Case{"2026/12/13 23:00:00", true}})
        EXPECT_EQ(isStaleReading(QString::fromLatin1(c.ts), now), c.stale) << c.ts;
}

TEST(WeatherReplies, StationListKeepsReplyOrderAndSkipsWhatCannotBeRead)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
    const auto tiles = parseStationList(R"({"sukses":"true","Stations":{
        "WS9":{"type":"WS","TS":"2026/12/14 11:50:00","displayname":"Bo","displaysummary":"21°C","wsnaam":"WS9"},
        "bad":"text",
        "Navel 1":{"type":"tht","TS":"2026/12/14 01:00:00","displayname":"Navel 1","wsnaam":"T4"}}})",
                                        now);
    ASSERT_TRUE(tiles);
    ASSERT_EQ(tiles->size(), 2);
    // The key is the member's name in the reply, not its displayname "Bo". Sorted by name "Navel
    // 1" would come first, so this also shows that the reply's order is kept.
    EXPECT_EQ((*tiles)[0].key, u"WS9"_s);
    EXPECT_TRUE((*tiles)[0].isStation());
    EXPECT_FALSE((*tiles)[0].stale);
    EXPECT_EQ((*tiles)[1].key, u"Navel 1"_s);
    EXPECT_TRUE((*tiles)[1].stale);

    // Text that is not JSON gives no list, while a readable reply without stations gives an empty
    // one, so a caller can tell the two apart.
    EXPECT_FALSE(parseStationList("Denied", now));
    EXPECT_TRUE(parseStationList(R"({"sukses":"true"})", now)->isEmpty());
    EXPECT_TRUE(parseStationList(R"({"stations":{}})", now)->isEmpty());
}

TEST(WeatherReplies, ForecastLeavesOutIncompleteDaysAndUnreadableColoursButGoesOn)
{
    const ForecastReply reply = parseForecast(R"({
        "daily":{"Mon":{"fireidx":"12","fireicon":"FDI_LOW"},"Tue":{"fireidx":"","fireicon":"FDI_HIGH"},
                 "Wed":{"fireidx":"80","fireicon":"FDI_EXTREME"}},
        "hourly":{
          "10:00":{"sprayicon":"SPRAYSPRAY","sprayspray":"YES","thi":"70","thi_colorbackground":"-16711936",
                   "thi_colortext":"4278190080","temperature":"21"},
          "11:00":{"sprayicon":"SPRAYWINDY","sprayspray":"NO","thi":"71","thi_colorbackground":"green",
                   "thi_colortext":"0"},
          "12:00":{"sprayicon":"","sprayspray":"NO"},
          "13:00":{"sprayicon":"SPRAYTOOHOT","sprayspray":"NO","thi":"82","thi_colorbackground":"4294901760",
                   "thi_colortext":"4294967295"}}})");
    // Tue has no fire index and drops out, which moves Wed to index 1. Of the hours, 11:00 has a
    // colour that is not a number and 12:00 has no values, so 10:00 and 13:00 remain.
    ASSERT_EQ(reply.days.size(), 2);
    EXPECT_EQ(reply.days[1].caption, u"Wed"_s);
    ASSERT_EQ(reply.hours.size(), 2);
    // Colours come as signed or unsigned decimals of the same 32 bits: -16711936 + 4294967296 =
    // 4278255360, which is 0xFF00FF00.
    EXPECT_EQ(reply.hours[0].thiBackground, 0xFF00FF00u);
    EXPECT_EQ(reply.hours[0].thiText, 0xFF000000u);
    EXPECT_EQ(reply.hours[1].caption, u"13:00"_s);
    EXPECT_TRUE(reply.anyDay && reply.anyHour);

    const ForecastReply noHours = parseForecast(R"({"daily":{}})");
    EXPECT_FALSE(noHours.anyDay);
    EXPECT_FALSE(noHours.anyHour);
}

} // namespace
} // namespace ovira
